#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "net/TransactionPost.h"
#include "store/GoodsLineRecord.h"
#include "store/PieceWeightRecord.h"
#include "store/ShipmentRecord.h"

namespace tallux {

// The server hands out one shipment in two ways: a pre-entry (operation 11)
// and a record of its own system (operation 7). Both answers carry the
// shipment as elements 0x07 "<TAG>" value "</TAG>" 0x07 in any order, the
// goods lines (and for 11 the pieces) as tab-separated lines inside one
// element, and fail the same way. Their readers share this unit, so a tag
// reads the same way into the same field whichever operation brought it.

// The value of one element, written as 0x07 "<TAG>" value "</TAG>" 0x07;
// empty when the tag is absent or never closed.
std::string_view PreEntryTagValue(std::string_view answer, std::string_view tag);

// Whether answer holds at least one complete element of any tag.
bool HasTaggedElement(std::string_view answer);

// Typed reads of an answer's elements; an absent tag reads as 0 or "".
class TaggedAnswer {
public:
    explicit TaggedAnswer(std::string_view text) : text_(text) {}

    std::string_view Value(std::string_view tag) const { return PreEntryTagValue(text_, tag); }
    std::int32_t Int(std::string_view tag) const;
    std::uint8_t Byte(std::string_view tag) const { return static_cast<std::uint8_t>(Int(tag)); }
    double Real(std::string_view tag) const;
    // Texts longer than their field are cut to it.
    template <std::size_t N>
    void Text(std::string_view tag, FixedText<N>& field) const {
        field.assign(Value(tag));
    }

private:
    std::string_view text_;
};

// The tags both answers carry, each into its field of record: the texts,
// numbers, amounts and date a waybill shows (DATE is year, month and day at
// positions 0, 5 and 8). Fields of other tags are left alone.
void ReadSharedShipmentTags(const TaggedAnswer& answer, ShipmentRecord& record);

// GOODSITEM_DETAIL: lines of quantity, unit price, description, duty, duty
// rate, alias, codes A, B and C, numbered 1, 2, ... under parentId. Reading
// stops at a line shorter than 4 bytes or with missing fields.
std::vector<GoodsLineRecord> ReadGoodsDetail(std::string_view detail, std::int32_t parentId);

// WEIGHT_DETAIL: lines of length, width, height, grams, volumetric percent,
// quantity, unit price, description, duty, duty rate, alias, codes A, B and
// C; reading stops at a line shorter than 11 bytes or with missing fields.
std::vector<PieceWeightRecord> ReadPieceDetail(std::string_view detail, std::int32_t parentId);

enum class RecordFetchStatus {
    Found,
    NotFound,         // the server has no such record
    TransportFailed,  // code is the transport result
    ServerFailed,     // code is the negative result code
};

struct RecordFetchResult {
    RecordFetchStatus status = RecordFetchStatus::TransportFailed;
    int code = 0;
    std::string message;  // what to show (UTF-8); empty when found
    bool Found() const { return status == RecordFetchStatus::Found; }
};

// How a record fetch ends by its answer's result code alone: a transport
// failure "与服务器通讯失败。返回值：%d", a negative code "查询失败。返回值：%d",
// 0 NotFound with notFoundMessage, above 0 Found (the caller still reads
// the payload).
RecordFetchResult RecordFetchOutcome(const TransactionAnswer& answer, std::string_view notFoundMessage);

}  // namespace tallux
