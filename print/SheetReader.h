#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "print/SpreadsheetDocument.h"

namespace tallux {

// The first sheet of an imported file as rows of cell values, read without
// the spreadsheet engine: cell by cell through the engine an import of ten
// thousand rows takes minutes, and the engine's bulk read gives dates as
// bare numbers. .xls is read by FreeXL in a process of its own
// (tallux-sheet-reader, print/SheetReaderAnswer.h), .xlsx as its zip of XML
// parts (libzip, expat), .csv by the import's own splitter and cleaning
// (text/CsvText.h, text/ImportText.h).
//
// What a caller may rely on: rows[i] is sheet row i + 1 (for CSV the
// (i + 1)-th line that holds something, the header being line 1); a row
// holds its cells from column 1 up to its last used one, missing cells in
// between are Empty; rows run to the last used row of the sheet whatever
// empty rows lie between, empty rows are empty vectors. Values keep their
// kind: texts, numbers, dates (by the cell's format; days since
// 1899-12-30) and booleans (.xls gives booleans as the numbers 1 and 0,
// which read as the same text); ExcelWorkbook::CellText gives their text.
// Every CSV cell is cleaned and is a text.
//
// A file from outside is never trusted: an .xlsx part is read only up to
// mostPartBytes unpacked, XML nests at most 64 deep and may not declare a
// document type (no entities, internal or external), and no sheet gives
// more than mostCells cells (counting the empty ones a row holds before its
// last used cell, and one per row). FreeXL does not survive every damaged
// file, so it never runs in the caller's process: the reader program gets
// the file as its stdin, at most xlsDeadline to answer and mostPartBytes of
// answer, and limits its own memory and processor time; its answer is
// checked like a file from outside. A reader that crashes on a file reports
// the file as damaged. Failures come back as the message the operator sees,
// never as a partial sheet.

enum class SheetFormat { Xls, Xlsx, Csv };

struct SheetReadOptions {
    // The code page of a CSV file; nullopt chooses automatically (a
    // byte-order mark, else UTF-8 when the bytes are valid UTF-8, else GBK).
    std::optional<int> csvCodePage;
    std::size_t mostCells = 4'000'000;
    std::uint64_t mostPartBytes = 256ull << 20;
    // The .xls reader program; empty: the one the environment variable
    // TALLUX_SHEET_READER names, else tallux-sheet-reader beside the running
    // executable.
    std::filesystem::path xlsReader;
    std::chrono::milliseconds xlsDeadline{30'000};
};

struct SheetRows {
    std::vector<std::vector<CellValue>> rows;
    std::string reader;  // "xls", "xlsx" or "csv"
};

struct SheetReadResult {
    std::optional<SheetRows> sheet;
    std::string message;  // what to show (UTF-8) when there is no sheet
};

// The format of a file by its extension, ASCII case ignored: ".xls",
// ".xlsx", ".csv"; nullopt for any other.
std::optional<SheetFormat> SheetFormatOf(const std::filesystem::path& file);

// Reads the first sheet of file, the reader chosen by its extension.
// Messages: "文件打开错误。" when the file cannot be opened or is no regular
// file, "不能导入这种文件，只能导入 .xls、.xlsx 或 .csv 文件。" for another
// extension, and a damaged-file message per format; for .xls also
// "读取 Excel 文件超时，已停止读取。" and "无法读取 Excel 文件(不能启动读取程序
// tallux-sheet-reader)。" or "(读取程序异常结束)" when the program is missing or
// gives no proper answer.
SheetReadResult ReadSheet(const std::filesystem::path& file, const SheetReadOptions& options = {});

// The same from bytes in memory (an .xls through an in-memory file).
SheetReadResult ReadSheetBytes(std::string_view bytes, SheetFormat format, const SheetReadOptions& options = {});

}  // namespace tallux
