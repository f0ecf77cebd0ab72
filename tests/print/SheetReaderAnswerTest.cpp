#include "print/SheetReaderAnswer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "tests/print/SheetTestRows.h"

namespace tallux {
namespace {

using namespace std::string_literals;
using test::D;
using test::E;
using test::N;
using test::Rows;
using test::T;

// Every kind, empty rows and cells between used ones, a text with a
// character outside the BMP and a lone surrogate.
Rows Sample() {
    return {
        {T(u"名称"), E, N(-7.25), CellValue::OfBoolean(true)},
        {},
        {},
        {E, E, D(2023, 12, 31, 8.5), T(u"𠀀\xD800 end"), CellValue::OfBoolean(false), T(u"")},
        {N(std::numeric_limits<double>::infinity())},
    };
}

TEST(SheetReaderAnswer, RowsComeBackAsTheyWent) {
    const std::string answer = EncodeSheetAnswer(Sample());
    const std::optional<Rows> rows = DecodeSheetAnswer(answer, 1000);
    ASSERT_TRUE(rows);
    EXPECT_EQ(*rows, Sample()) << test::Show(*rows);
    EXPECT_EQ(EncodeSheetAnswer(*rows), answer);
    EXPECT_EQ(DecodeSheetAnswer(EncodeSheetAnswer({}), 0), Rows{});
    // NaN is no value equal to itself: its bits come back.
    const std::optional<Rows> nan = DecodeSheetAnswer(EncodeSheetAnswer({{N(std::nan(""))}}), 10);
    ASSERT_TRUE(nan);
    EXPECT_TRUE(std::isnan((*nan)[0][0].number));
}

TEST(SheetReaderAnswer, TheFormByteForByte) {
    const std::string expected =
        "TSR1"
        "\x03\0\0\0"  // three rows
        "\x02\0\0\0"
        "\x01\x01\0\0\0"
        "A\0"
        "\x03\x01"s  // "A", true
        "\0\0\0\0"s  // an empty row
        "\x02\0\0\0"
        "\0"
        "\x02"
        "\0\0\0\0\0\0\xF0\x3F"s;  // empty, 1.0
    EXPECT_EQ(EncodeSheetAnswer({{T(u"A"), CellValue::OfBoolean(true)}, {}, {E, N(1)}}), expected);
    EXPECT_TRUE(DecodeSheetAnswer(expected, 7));
}

TEST(SheetReaderAnswer, RefusesWhatBreaksTheForm) {
    const std::string good = EncodeSheetAnswer(Sample());
    // Whatever the cut, a shorter answer is refused.
    for (std::size_t size = 0; size < good.size(); ++size)
        EXPECT_FALSE(DecodeSheetAnswer(good.substr(0, size), 1000)) << "cut at " << size;

    const std::size_t budget = 5 + 4 + 6 + 1;  // the rows, then the cells of each
    ASSERT_EQ(SheetCellCount(Sample()), budget);
    struct Case {
        const char* name;
        std::string answer;
        std::size_t mostCells;
    } cases[] = {
        {"another tag", "TSR2" + good.substr(4), 1000},
        {"a byte after the last row", good + "\0"s, 1000},
        {"unknown kind", "TSR1\x01\0\0\0\x01\0\0\0\x05"s, 1000},
        {"boolean 2", "TSR1\x01\0\0\0\x01\0\0\0\x03\x02"s, 1000},
        {"row ending in an empty cell", "TSR1\x01\0\0\0\x02\0\0\0\x02"s + std::string(8, '\0') + "\0"s, 1000},
        {"more rows than bytes", "TSR1\xFF\xFF\xFF\xFF"s + std::string(64, '\0'), 1000'000'000'000},
        {"more cells than bytes", "TSR1\x01\0\0\0\xFF\xFF\xFF\x7F\0\0"s, 1000'000'000'000},
        {"a text longer than the answer", "TSR1\x01\0\0\0\x01\0\0\0\x01\xFF\xFF\xFF\xFF\x41\0"s, 1000},
        {"an odd byte of text", "TSR1\x01\0\0\0\x01\0\0\0\x01\x01\0\0\0\x41"s, 1000},
        {"over the cell budget", good, budget - 1},
        {"rows alone over the budget", EncodeSheetAnswer(Rows(5)), 4},
    };
    for (const Case& c : cases) EXPECT_FALSE(DecodeSheetAnswer(c.answer, c.mostCells)) << c.name;
    EXPECT_TRUE(DecodeSheetAnswer(good, budget)) << "exactly the budget";
}

TEST(SheetReaderAnswer, OnlyTheReadersOwnStatusesCount) {
    for (const SheetReaderExit status : {SheetReaderExit::Rows, SheetReaderExit::Usage, SheetReaderExit::OpenFailed,
                                         SheetReaderExit::Damaged, SheetReaderExit::Protected, SheetReaderExit::NoSheet,
                                         SheetReaderExit::TooManyCells, SheetReaderExit::NoMemory})
        EXPECT_EQ(SheetReaderExitOf(static_cast<int>(status)), status);
    // A sanitizer's report, the shell's "not found", and what lies between.
    for (const int other : {1, 3, 9, 16, 23, 127, 255}) EXPECT_EQ(SheetReaderExitOf(other), std::nullopt) << other;
}

}  // namespace
}  // namespace tallux
