#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "print/SpreadsheetDocument.h"

namespace tallux {

// What tallux-sheet-reader (print/sheet-reader/) and the client say to each
// other. The program reads one .xls workbook with FreeXL in a process of its
// own, so that whatever a damaged or hostile file does to FreeXL stays in that
// process; the client decodes the answer, which is therefore untrusted input
// like the file itself.
//
// The exit status says how the read went (SheetReaderExit); with Rows, stdout
// holds the sheet in this form, every integer little-endian:
//
//   "TSR1"                      4 bytes, the form and its version
//   u32 rows                    then per row:
//     u32 cells                 then per cell one kind byte and its payload:
//       0 empty                 nothing
//       1 text                  u32 units, then that many UTF-16 units (u16)
//       2 number, 4 date        the IEEE 754 double as u64
//       3 boolean               one byte, 0 or 1
//
// and nothing after the last row. The rows keep SheetReader's promises: each
// row ends at a used cell, and the rows and their cells (one per row and one
// per cell it holds) stay within the cell budget. An answer that breaks any of
// this is refused as a whole. Failures carry no text: the client shows its own
// message for each status, never words chosen by the program.
enum class SheetReaderExit : int {
    Rows = 0,
    Usage = 2,  // wrong arguments
    OpenFailed = 10,
    Damaged = 11,
    Protected = 12,
    NoSheet = 13,
    TooManyCells = 14,
    NoMemory = 15,
};

// The status as one the program gives, nullopt for any other (a sanitizer's
// or the shell's, say).
std::optional<SheetReaderExit> SheetReaderExitOf(int status);

using SheetCells = std::vector<std::vector<CellValue>>;

// The budget a sheet spends: one per row, one per cell a row holds.
std::size_t SheetCellCount(const SheetCells& rows);

std::string EncodeSheetAnswer(const SheetCells& rows);

// The rows of an answer, or nullopt when it is malformed, cut short, holds
// something after its last row, has a row ending in an empty cell or spends
// more than mostCells.
std::optional<SheetCells> DecodeSheetAnswer(std::string_view answer, std::size_t mostCells);

// "YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS" (or "T" between), "HH:MM:SS" as days
// since 1899-12-30; nullopt for anything else. The date cells of both
// workbook formats come as such texts.
std::optional<double> DaysOfDateText(std::string_view text);

}  // namespace tallux
