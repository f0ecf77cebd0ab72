#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "print/CivilDays.h"
#include "print/ExcelWorkbook.h"
#include "print/SheetReader.h"
#include "text/GbkCodec.h"

// Rows of cell values written briefly, and their comparison with what a
// sheet read gave, for the tests of the sheet readers.
namespace tallux::test {

using Rows = std::vector<std::vector<CellValue>>;

// Workbooks made once and committed.
inline const std::filesystem::path kSheetFixtures = TALLUX_SHEET_FIXTURES;

inline CellValue T(std::u16string text) { return CellValue::OfText(std::move(text)); }
inline CellValue N(double number) { return CellValue::OfNumber(number); }
inline CellValue D(int year, unsigned month, unsigned day, double hours = 0) {
    return CellValue::OfDate(static_cast<double>(DaysFromCivil(year, month, day) - DaysFromCivil(1899, 12, 30)) +
                             hours / 24);
}
inline const CellValue E = CellValue::Empty();

// The texts of the rows, for readable failures.
inline std::string Show(const Rows& rows) {
    std::string shown;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        shown += std::to_string(r + 1) + ":";
        for (const CellValue& cell : rows[r])
            shown +=
                " [" + std::to_string(static_cast<int>(cell.kind)) + "]" + Utf16ToUtf8(ExcelWorkbook::CellText(cell));
        shown += "\n";
    }
    return shown;
}

inline void ExpectRows(const SheetReadResult& result, const Rows& expected, const std::string& reader) {
    ASSERT_TRUE(result.sheet) << result.message;
    EXPECT_EQ(result.sheet->reader, reader);
    EXPECT_EQ(result.sheet->rows, expected) << Show(result.sheet->rows);
}

}  // namespace tallux::test
