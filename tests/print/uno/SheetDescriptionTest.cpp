// The readable sheet descriptions of the demo templates: what each
// directive does to a workbook, and where a broken one is reported.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "print/RecordingEngine.h"
#include "print/uno/make-templates/SheetDescription.h"
#include "tests/support/TempDir.h"

namespace tallux {
namespace {

using testing::ElementsAre;

// The engine's entries for the described sheet.
std::vector<std::string> Applied(const SheetDescription& sheet) {
    RecordingEngine engine;
    auto document = engine.Open("sheet.xls", false);
    EXPECT_EQ(ApplySheet(sheet, *document), "");
    engine.operations.erase(engine.operations.begin());  // the Open
    return engine.operations;
}

TEST(SheetDescription, DirectivesBecomeCallsInFileOrderAfterThePage) {
    test::TempDir dir;
    test::WriteWholeFile(dir.File("part.layout"), "text B1 \"from the part\"\n");
    SheetParse parsed = ParseSheetText(R"(# a label
sheet "标签"
columns A:B 4   # two columns
rows 2 40
font A1:K17 "Noto Sans CJK SC" 9
font A3 "3 of 9 Barcode" 24 bold
align A1:K1 center middle wrap
align B2 right bottom
border A1:K17 0.5 grid
border A1:K17 1
merge A1:G1
text A5 "收件人"
text A6 "say \"hi\"\nback\\slash"
include "part.layout"
margins 3 3 4 4
page 100x148
)",
                                       "x.sheet", dir.Path());
    ASSERT_TRUE(parsed.sheet) << parsed.error;
    EXPECT_THAT(
        Applied(*parsed.sheet),
        ElementsAre("RenameSheet \"标签\"", "Page 100x148 3,3,4,4", "ColumnWidth A 4", "ColumnWidth B 4",
                    "RowHeight 2 40", "Font A1:K17 \"Noto Sans CJK SC\" 9", "Font A3:A3 \"3 of 9 Barcode\" 24 bold",
                    "Align A1:K1 center center wrap", "Align B2:B2 right bottom", "Borders A1:K17 0.5 inner",
                    "Borders A1:K17 1 outline", "Merge A1:G1", "SetText A5 \"收件人\"",
                    "SetText A6 \"say \"hi\"\nback\\slash\"", "SetText B1 \"from the part\""));
    EXPECT_EQ(parsed.sheet->steps.back().origin, "part.layout:1");
    EXPECT_EQ(parsed.sheet->steps.front().origin, "x.sheet:3");
}

TEST(SheetDescription, ARepeatLaysTheCellDirectivesOutOnItsGrid) {
    SheetParse parsed = ParseSheetText(R"(page 210x297
margins 5 5 5 5
rows 1 20
repeat 2x2 7 13
merge A1:C1
text A2 "收件人"
repeat 1x1 0 0
text Z9 "once"
)",
                                       "grid.sheet", ".");
    ASSERT_TRUE(parsed.sheet) << parsed.error;
    EXPECT_THAT(Applied(*parsed.sheet),
                ElementsAre("Page 210x297 5,5,5,5", "RowHeight 1 20", "Merge A1:C1", "Merge H1:J1", "Merge A14:C14",
                            "Merge H14:J14", "SetText A2 \"收件人\"", "SetText H2 \"收件人\"", "SetText A15 \"收件人\"",
                            "SetText H15 \"收件人\"", "SetText Z9 \"once\""));
}

TEST(SheetDescription, APageAloneKeepsTheDefaultMarginsAndMarginsAloneTheDefaultPaper) {
    SheetParse paper = ParseSheetText("page 250x176\n", "a.sheet", ".");
    ASSERT_TRUE(paper.sheet && paper.sheet->page);
    EXPECT_EQ(*paper.sheet->page, (PageSetup{250, 176, 20, 20, 20, 20}));
    SheetParse margins = ParseSheetText("margins 1 2 3 4\n", "b.sheet", ".");
    ASSERT_TRUE(margins.sheet && margins.sheet->page);
    EXPECT_EQ(*margins.sheet->page, (PageSetup{210, 297, 1, 2, 3, 4}));
    SheetParse neither = ParseSheetText("# nothing\n\n", "c.sheet", ".");
    ASSERT_TRUE(neither.sheet);
    EXPECT_FALSE(neither.sheet->page);
}

TEST(SheetDescription, ABrokenLineIsNamedWithItsFileAndLine) {
    test::TempDir dir;
    test::WriteWholeFile(dir.File("bad.layout"), "text A1 \"ok\"\nmerge A1\n");
    test::WriteWholeFile(dir.File("loop.layout"), "include \"loop.layout\"\n");
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"fnt A1 \"x\" 9", "s.sheet:1: unknown directive \"fnt\""},
        {"\ntext A1 \"open", "s.sheet:2: a text without its closing quote"},
        {"text A1 \"a\\tb\"", "s.sheet:1: an unknown escape in a text (\\\" \\\\ \\n are known)"},
        {"text A1", "s.sheet:1: expected text CELL \"TEXT\""},
        {"text a1 \"x\"", "s.sheet:1: no cell (text CELL \"TEXT\")"},
        {"text A0 \"x\"", "s.sheet:1: no cell (text CELL \"TEXT\")"},
        {"text IW1 \"x\"", "s.sheet:1: no cell (text CELL \"TEXT\")"},  // past the 256 columns of .xls
        {"text A65537 \"x\"", "s.sheet:1: no cell (text CELL \"TEXT\")"},
        {"text A1 x", "s.sheet:1: the text in quotes (text CELL \"TEXT\")"},
        {"font B2:A1 \"x\" 9", "s.sheet:1: no range (font RANGE \"FACE\" POINTS [bold])"},
        {"font A1 \"x\" 9 italic", "s.sheet:1: only bold may follow the size (font RANGE \"FACE\" POINTS [bold])"},
        {"font A1 \"x\" nan", "s.sheet:1: a size of 1 to 409 points (font RANGE \"FACE\" POINTS [bold])"},
        {"font A1 \"x\" 9,5", "s.sheet:1: a size of 1 to 409 points (font RANGE \"FACE\" POINTS [bold])"},
        {"align A1 justify",
         "s.sheet:1: unknown alignment \"justify\" (align RANGE [left|center|right] [top|middle|bottom] [wrap])"},
        {"border A1:B2 0 grid", "s.sheet:1: lines of 0.1 to 10 points (border RANGE POINTS [grid])"},
        {"merge A1", "s.sheet:1: a range of two cells or more (merge RANGE)"},
        {"columns K:A 4", "s.sheet:1: no columns such as A:K (columns A:K CHARACTERS)"},
        {"columns A 0", "s.sheet:1: a width of 1 to 255 characters (columns A:K CHARACTERS)"},
        {"rows 1:40 0", "s.sheet:1: a height of 1 to 400 points (rows 1:40 POINTS)"},
        {"page 100x", "s.sheet:1: a paper of 10 to 2000 mm each way (page WIDTHxHEIGHT)"},
        {"margins 1 2 3", "s.sheet:1: expected margins LEFT RIGHT TOP BOTTOM"},
        {"repeat 3x1 200 0\ntext A1 \"x\"", "s.sheet:2: repeated past the sheet's end (text CELL \"TEXT\")"},
        {"repeat 1.5x2 1 1", "s.sheet:1: a grid of 1 to 100 each way (repeat ACROSSxDOWN COLUMNS ROWS)"},
        {"sheet \"\\n\xff\"", "s.sheet:1: no valid UTF-8 name (sheet \"NAME\")"},
        {"include \"bad.layout\"", "bad.layout:2: a range of two cells or more (merge RANGE)"},
        {"include \"missing.layout\"", "s.sheet:1: cannot read "},
        {"include \"../bad.layout\"", "s.sheet:1: an include names a file of the same folder"},
        {"include \"loop.layout\"", "loop.layout:1: includes nested deeper than 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SheetParse parsed = ParseSheetText(c.text, "s.sheet", dir.Path());
        EXPECT_FALSE(parsed.sheet);
        EXPECT_EQ(parsed.error.substr(0, std::string(c.error).size()), c.error);
    }
}

TEST(SheetDescription, AFailedCallNamesItsLine) {
    SheetParse parsed = ParseSheetText("page 100x148\ntext A1 \"x\"\nmerge A1:B2\n", "f.sheet", ".");
    ASSERT_TRUE(parsed.sheet);
    RecordingEngine engine;
    auto document = engine.Open("f.xls", false);
    document->Close();
    EXPECT_EQ(ApplySheet(*parsed.sheet, *document), "the page");
    parsed.sheet->page.reset();
    EXPECT_EQ(ApplySheet(*parsed.sheet, *document), "f.sheet:2: text A1");
}

}  // namespace
}  // namespace tallux
