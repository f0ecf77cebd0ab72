// The recording engine's entries and memory for the look of a sheet: fonts,
// alignment, borders, row heights and the page.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "print/RecordingEngine.h"
#include "tests/support/TempDir.h"

namespace tallux {
namespace {

using testing::ElementsAre;

class RecordingEngineLook : public testing::Test {
protected:
    test::TempDir dir;
    RecordingEngine engine;
    std::string file = dir.File("look.xls");
};

TEST_F(RecordingEngineLook, EachCallIsWrittenDown) {
    struct Case {
        std::function<bool(SpreadsheetDocument&)> call;
        const char* entry;
        bool succeeds;
    } cases[] = {
        {[](auto& d) {
             return d.SetFont(1, 1, 2, 3, {u"3 of 9 Barcode", 24, false});
         },
         "Font A1:C2 \"3 of 9 Barcode\" 24", true},
        {[](auto& d) {
             return d.SetFont(4, 27, 4, 27, {u"黑体", 10.5, true});
         },
         "Font AA4:AA4 \"黑体\" 10.5 bold", true},
        {[](auto& d) {
             return d.SetAlignment(1, 1, 1, 11, {HorizontalAlignment::Center, VerticalAlignment::Top, true});
         },
         "Align A1:K1 center top wrap", true},
        {[](auto& d) { return d.SetAlignment(2, 2, 3, 3, {}); }, "Align B2:C3 standard standard", true},
        {[](auto& d) { return d.SetBorders(1, 1, 17, 11, 0.5, true); }, "Borders A1:K17 0.5 inner", true},
        {[](auto& d) { return d.SetBorders(1, 1, 17, 11, 1, false); }, "Borders A1:K17 1 outline", true},
        {[](auto& d) { return d.SetRowHeight(3, 12.5); }, "RowHeight 3 12.5", true},
        {[](auto& d) {
             return d.SetPage({100, 148, 2, 2, 3, 4});
         },
         "Page 100x148 2,2,3,4", true},
        // A range the other way round, a row before the first.
        {[](auto& d) {
             return d.SetFont(2, 1, 1, 1, {u"x", 9, false});
         },
         "Font A2:A1 \"x\" 9", false},
        {[](auto& d) { return d.SetBorders(1, 3, 1, 2, 1, false); }, "Borders C1:B1 1 outline", false},
        {[](auto& d) { return d.SetRowHeight(0, 12); }, "RowHeight 0 12", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        engine.operations.clear();
        auto document = engine.Open(file, false);
        EXPECT_EQ(c.call(*document), c.succeeds);
        EXPECT_THAT(engine.operations, ElementsAre("Open " + file, c.entry));
    }
}

TEST_F(RecordingEngineLook, TheLookIsSavedWithTheWorkbookAndReadBack) {
    {
        auto document = engine.Open(file, false);
        ASSERT_TRUE(document->SetFont(1, 1, 2, 2, {u"Noto Sans CJK SC", 9, false}));
        ASSERT_TRUE(document->SetFont(2, 2, 2, 2, {u"3 of 9 Barcode", 24, false}));
        ASSERT_TRUE(document->SetRowHeight(2, 40));
        ASSERT_TRUE(document->SetPage({210, 148, 5, 5, 5, 5}));
        ASSERT_TRUE(document->Save());
    }
    auto document = engine.Open(file, true);
    EXPECT_EQ(document->Font(1, 2), (CellFont{u"Noto Sans CJK SC", 9, false}));
    EXPECT_EQ(document->Font(2, 2), (CellFont{u"3 of 9 Barcode", 24, false}));
    EXPECT_EQ(document->Font(3, 3), CellFont());  // never set
    EXPECT_EQ(document->RowHeight(2), 40);
    EXPECT_EQ(document->RowHeight(3), engine.rowPoints);
    ASSERT_TRUE(document->Page());
    EXPECT_EQ(*document->Page(), (PageSetup{210, 148, 5, 5, 5, 5}));
    EXPECT_TRUE(document->Page()->Landscape());
    const RecordingEngine::Sheet& saved = engine.workbooks.at(file);
    EXPECT_EQ(saved.fonts.size(), 4u);
    EXPECT_EQ(saved.rowHeights.at(2), 40);

    document->Close();
    EXPECT_EQ(document->Font(1, 1), std::nullopt);
    EXPECT_EQ(document->RowHeight(1), std::nullopt);
    EXPECT_EQ(document->Page(), std::nullopt);
    EXPECT_FALSE(document->SetRowHeight(1, 20));
}

TEST_F(RecordingEngineLook, RowHeightsMoveTheCellsBelow) {
    engine.rowPoints = 15;
    auto document = engine.Open(file, false);
    ASSERT_TRUE(document->SetRowHeight(2, 40));
    ASSERT_TRUE(document->SetRowHeight(4, 10));
    EXPECT_EQ(document->CellPosition(2, 1)->top, 15);
    EXPECT_EQ(document->CellPosition(3, 1)->top, 55);
    EXPECT_EQ(document->CellPosition(5, 2)->top, 80);
    EXPECT_EQ(document->CellPosition(5, 2)->left, engine.columnPoints);
}

}  // namespace
}  // namespace tallux
