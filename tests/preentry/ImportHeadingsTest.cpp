#include <gtest/gtest.h>

#include <string>

#include "preentry/ImportHeadings.h"
#include "print/RecordingEngine.h"
#include "tests/support/TempDir.h"
#include "text/GbkCodec.h"

namespace tallux {
namespace {

TEST(ImportHeadings, SixtyFiveInIndexOrder) {
    const auto headings = ImportHeadings();
    ASSERT_EQ(headings.size(), kImportHeadingCount);
    const struct {
        std::size_t index;
        std::string text;
        int width;
    } cases[] = {{0, "运单号", 110},   {17, "收件地址", 200},    {32, "物品包装", 70},
                 {33, "托运备注", 90}, {39, "代收货款返回", 90}, {64, "业务日期", 90}};
    for (const auto& c : cases) {
        EXPECT_EQ(headings[c.index].text, c.text) << c.index;
        EXPECT_EQ(headings[c.index].width, c.width) << c.index;
    }
}

TEST(ImportHeadings, TheFormsEmptySheetLeavesOutPackingAndConsignmentRemark) {
    test::TempDir dir;
    RecordingEngine engine;
    const std::string file = dir.File("预录单格式.xls");
    ASSERT_EQ(WritePreEntryHeaderSheet(engine, nullptr, file), "");
    const RecordingEngine::Sheet& sheet = engine.workbooks.at(file);
    EXPECT_EQ(sheet.name, u"预录单格式");
    EXPECT_EQ(sheet.cells.size(), 63u);
    // Columns by their letters: A, AD … AG, BK.
    const struct {
        int column;
        const char16_t* text;
        int characters;  // ⌈pixels ÷ 8⌉
    } columns[] = {{1, u"运单号", 14},   {30, u"物品丙码", 10}, {31, u"物品关税", 9},
                   {32, u"物品税率", 9}, {33, u"声明价值", 9},  {63, u"业务日期", 12}};
    for (const auto& c : columns) {
        EXPECT_EQ(sheet.cells.at({1, c.column}).text, c.text) << ExcelWorkbook::CellReference(1, c.column);
        EXPECT_EQ(sheet.columnWidths.at(c.column), c.characters) << c.column;
    }
    for (const auto& [cell, value] : sheet.cells) {
        EXPECT_NE(value.text, u"物品包装");
        EXPECT_NE(value.text, u"托运备注");
    }
}

}  // namespace
}  // namespace tallux
