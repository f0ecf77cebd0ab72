#pragma once

#include "fuzz/FuzzSupport.h"
#include "print/SheetReader.h"

namespace tallux::fuzz {

// What every sheet read must keep, whatever the bytes: a sheet or a
// message, never both; a sheet within the cell budget (one per row and one
// per cell a row holds), each row ending at a used cell, from the reader
// asked for.
inline void CheckSheetRead(const SheetReadResult& result, const SheetReadOptions& options, const char* reader) {
    Check(result.sheet.has_value() != !result.message.empty(), "a sheet and a message, or neither");
    if (!result.sheet) return;
    Check(result.sheet->reader == reader, "another reader ran");
    std::size_t cells = 0;
    for (const std::vector<CellValue>& row : result.sheet->rows) {
        cells += 1 + row.size();
        Check(row.empty() || row.back().kind != CellValue::Kind::Empty, "a row ending in an empty cell");
    }
    Check(cells <= options.mostCells, "a sheet over the cell budget");
}

// Small budgets, so that every input is read quickly.
inline SheetReadOptions FuzzSheetOptions() {
    SheetReadOptions options;
    options.mostCells = 100'000;
    options.mostPartBytes = 4 << 20;
    return options;
}

}  // namespace tallux::fuzz
