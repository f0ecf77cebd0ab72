#pragma once

#include <filesystem>
#include <span>
#include <string>

#include "print/ExcelWorkbook.h"

namespace tallux {

// One column heading of a sheet that lists records, with its column's width.
struct SheetHeading {
    const char* text;  // UTF-8
    int width;         // pixels
};

// Opens a new workbook at file (replaced only when prompts agree) whose one
// sheet is named sheetName, with the headings in row 1 from column A on as
// text, each column as wide as its heading's pixels. Returns the message to
// show (UTF-8) when that failed, else an empty text; book stays open for
// the rows.
std::string OpenWithHeadings(ExcelWorkbook& book, const std::filesystem::path& file, std::u16string_view sheetName,
                             std::span<const SheetHeading> headings);

// The empty sheet of an import format: OpenWithHeadings, then saved. An
// empty text when the file was saved, else the message to show.
std::string WriteHeadingSheet(SpreadsheetEngine& engine, ExcelWorkbook::Prompts* prompts,
                              const std::filesystem::path& file, std::u16string_view sheetName,
                              std::span<const SheetHeading> headings);

}  // namespace tallux
