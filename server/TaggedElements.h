#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "server/SqliteStatement.h"

struct sqlite3;

namespace tallux::server {

// The record answers (operations 7 and 11) send one shipment row as
// elements 0x07 "<TAG>" value "</TAG>" 0x07 and its goods lines as
// tab-separated lines inside one element. They share how a column becomes
// an element and the tags both carry, so the client reads either the same
// way. Stored texts came from clients: a 0x07 would end an element early and
// tabs or line feeds would split a detail line, so they are sent as blanks.

enum class ElementKind { Int, Real2, Real3, Real4, Text };

struct ElementColumn {
    const char* tag;
    const char* column;  // an expression over the row's table, aliased r
    ElementKind kind;
};

// The tags both record answers carry, over columns that rec_pre_input and
// client_rec name alike. EMSKIND sends the kind's name: uploads store its
// code (the list queries filter by it); a text that is no code of the site
// (bound as ?3) goes out as it is.
std::span<const ElementColumn> SharedShipmentElements();

// "SELECT <columns of each list in order> FROM " + from.
std::string SelectElements(std::initializer_list<std::span<const ElementColumn>> lists, std::string_view from);

// Appends the elements of each list from the current row of row, whose
// columns are the lists' in order (SelectElements).
void AppendRowElements(std::string& out, const SqliteStatement& row,
                       std::initializer_list<std::span<const ElementColumn>> lists);

void AppendElement(std::string& out, std::string_view tag, std::string_view value);

// One detail line per row of sql (its key bound as ?1), fields joined by
// tabs in the order of kinds, each line ending in a line feed.
std::string DetailLines(sqlite3* db, std::string_view sql, std::int32_t key, const std::vector<ElementKind>& kinds);

// The GOODSITEM_DETAIL lines of one record from table (rec_pre_input_goods
// or client_rec_goods) whose keyColumn is key, in position order.
std::string GoodsDetailLines(sqlite3* db, std::string_view table, std::string_view keyColumn, std::int32_t key);

}  // namespace tallux::server
