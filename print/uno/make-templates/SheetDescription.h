#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "print/SpreadsheetDocument.h"

namespace tallux {

// The first sheet of a demo template's workbook as its readable source
// (a ".sheet" file) describes it: the paper, the grid and the static
// captions the print routines never write. The workbook itself is made from
// it by an office, so the source is what people read, review and change.
//
// The source is UTF-8 text, one directive a line; a "#" outside quotes
// starts a comment, blank lines are ignored. Texts are in double quotes
// with \" \\ and \n escapes. A cell is written "B3", a range "A1:K4" (or
// one cell); columns "A:K" or "C"; rows "1:40" or "3". Sizes are in
// millimetres for the paper, points for fonts, rows and lines, and
// characters of the default font's digits for columns.
//
//   sheet "标签"                     name of the sheet
//   page 100x148                     paper width x height (wider: landscape)
//   margins 3 3 4 4                  left right top bottom
//   columns A:K 4                    column widths
//   rows 1:12 14                     row heights
//   font A1:K20 "Noto Sans CJK SC" 9 [bold]
//   align A1:K1 center middle wrap   any of left center right, top middle
//                                    bottom, wrap
//   border A1:K20 0.5 [grid]         around the range; grid: inside too
//   merge A1:G1
//   text A2 "收件人"
//   repeat 2x2 12 21                 the later cell directives (font,
//                                    align, border, merge, text) apply to
//                                    a grid of 2 across and 2 down, each
//                                    12 columns and 21 rows from the last;
//                                    "repeat 1x1 0 0" ends it
//   include "国内面单.layout"        that file's directives, here (a file
//                                    of the same folder; no deeper than 4)
//
// Page and margins take effect first whatever their place; the other
// directives in file order.
struct SheetDescription {
    struct CellRange {
        int row1 = 1, column1 = 1, row2 = 1, column2 = 1;
        bool operator==(const CellRange&) const = default;
    };
    struct ColumnWidth {
        int first, last, characters;
    };
    struct RowHeight {
        int first, last;
        double points;
    };
    struct Font {
        CellRange range;
        CellFont font;
    };
    struct Align {
        CellRange range;
        CellAlignment alignment;
    };
    struct Border {
        CellRange range;
        double points;
        bool grid;
    };
    struct Merge {
        CellRange range;
    };
    struct Text {
        int row, column;
        std::u16string text;
    };
    struct Step {
        std::variant<ColumnWidth, RowHeight, Font, Align, Border, Merge, Text> action;
        std::string origin;  // "<file>:<line>", for messages
    };

    std::u16string sheetName;  // empty: the sheet keeps its name
    std::optional<PageSetup> page;
    // With a repeat, one step for each place of its grid.
    std::vector<Step> steps;
};

// A parsed description, or the first problem as "<file>:<line>: <what>".
struct SheetParse {
    std::optional<SheetDescription> sheet;
    std::string error;
};

// Reads file (and what it includes, from its folder).
SheetParse ParseSheetFile(const std::filesystem::path& file);
// The same from text; fileName is only for messages, includes come from
// folder.
SheetParse ParseSheetText(std::string_view text, const std::string& fileName, const std::filesystem::path& folder);

// Makes the sheet of document what sheet describes: the sheet's name, the
// page, then every step in order. Empty when all went well, else the
// origin of the step that failed and what it was.
std::string ApplySheet(const SheetDescription& sheet, SpreadsheetDocument& document);

}  // namespace tallux
