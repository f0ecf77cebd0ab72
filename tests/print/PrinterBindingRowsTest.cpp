#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "print/PrinterAssociations.h"
#include "print/PrinterBindingRows.h"
#include "tests/support/TemplateFiles.h"

namespace tallux {
namespace {

using test::TempDir;
using test::WriteTemplateFiles;

PrinterAssociationTable TableOf(const std::vector<PrinterAssociation>& entries) {
    PrinterAssociationTable table;
    for (const PrinterAssociation& entry : entries) table.AddOrReplace(entry);
    return table;
}

// A folder with two templates of each kind, file names in mixed case.
struct Folder {
    TempDir dir;
    Folder() {
        for (const char* stem : {"TAB_默认面单", "tab_b", "LBL_默认标签", "lbl_a4", "IVC_默认形式发票", "IVC_X"})
            WriteTemplateFiles(dir.Path(), stem);
        test::WriteWholeFile(dir.File("LBL_NODEF.xls"), "a workbook without its definition");
        test::WriteWholeFile(dir.File("README.xls"), "no template");
    }
};

TEST(PrinterBindingRows, OneRowPerTemplateInTheOrderOfTheUpperCasedFileNames) {
    Folder folder;
    const PrinterAssociationTable table = TableOf({
        {-2, "快件标签", "A4", "激光"},    // the template's own
        {-1, "渠道面单", "b", "针式"},     // its name stored in another case
        {3, "形式发票", "", "发票机"},     // every invoice
        {-1, "渠道面单", "GONE", "激光"},  // a template no longer in the folder
    });
    const std::vector<PrinterBindingRow> expected = {
        {-3, "形式发票", "X", "发票机", true}, {-3, "形式发票", "默认形式发票", "发票机", true},
        {-2, "快件标签", "A4", "激光", false}, {-2, "快件标签", "默认标签", "", false},
        {-1, "渠道面单", "B", "针式", false},  {-1, "渠道面单", "默认面单", "", false},
    };
    EXPECT_EQ(PrinterBindingRows(folder.dir.Path(), table), expected);
    EXPECT_TRUE(PrinterBindingRows(folder.dir.Path() / "missing", table).empty());
}

TEST(PrinterBindingRows, FindsARowIgnoringAsciiCase) {
    Folder folder;
    const std::vector<PrinterBindingRow> rows = PrinterBindingRows(folder.dir.Path(), {});
    EXPECT_EQ(FindBindingRow(rows, -2, "a4"), 2);
    EXPECT_EQ(FindBindingRow(rows, -1, "默认面单"), 5);
    EXPECT_EQ(FindBindingRow(rows, -1, "A4"), -1) << "the kind counts";
    EXPECT_EQ(FindBindingRow(rows, -2, "A"), -1);
}

TEST(PrinterBindingRows, OkMakesTheTableFromTheRowsAndKeepsTheKindBindings) {
    const PrinterAssociation kindWide{2, "快件标签", "", "标签机"};
    const PrinterAssociation ownA4{-2, "快件标签", "A4", "激光"};
    const std::string tooLong(256, 'P');
    struct Change {
        std::size_t row;
        std::string printer;
    };
    struct Case {
        const char* what;
        std::vector<PrinterAssociation> before;
        std::vector<Change> chosen;
        std::vector<PrinterAssociation> after;
        std::vector<std::size_t> refused;
    };
    const Case cases[] = {
        {"no change: the same table", {kindWide, ownA4}, {}, {kindWide, ownA4}, {}},
        {"a binding of a template no longer listed goes", {ownA4, {-1, "渠道面单", "GONE", "针式"}}, {}, {ownA4}, {}},
        {"chosen printers bind in row order, after the kind bindings",
         {ownA4, kindWide},
         {{5, "针式"}, {0, "激光"}},
         {kindWide, {-3, "形式发票", "X", "激光"}, ownA4, {-1, "渠道面单", "默认面单", "针式"}},
         {}},
        {"a row emptied binds nothing", {ownA4}, {{2, ""}}, {}, {}},
        {"an inherited printer chosen again becomes the row's own",
         {kindWide},
         {{3, "标签机"}},
         {kindWide, {-2, "快件标签", "默认标签", "标签机"}},
         {}},
        {"a name too long for its field binds nothing",
         {},
         {{4, tooLong}, {5, "针式"}},
         {{-1, "渠道面单", "默认面单", "针式"}},
         {4}},
        {"entries of no kind are not kept",
         {{0, "", "", "零"}, {7, "", "", "七"}, {1, "渠道面单", "", "针式"}},
         {},
         {{1, "渠道面单", "", "针式"}},
         {}},
    };
    Folder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PrinterAssociationTable before = TableOf(c.before);
        std::vector<PrinterBindingRow> rows = PrinterBindingRows(folder.dir.Path(), before);
        for (const Change& change : c.chosen) ChoosePrinter(rows[change.row], change.printer);
        const BindingTable made = TableFromBindingRows(rows, before);
        EXPECT_EQ(made.table.Entries(), c.after);
        EXPECT_EQ(made.refusedRows, c.refused);
    }
}

TEST(PrinterBindingRows, ChoosingMakesThePrinterTheRowsOwn) {
    PrinterBindingRow row{-2, "快件标签", "A4", "标签机", true};
    ChoosePrinter(row, "激光");
    EXPECT_EQ(row, (PrinterBindingRow{-2, "快件标签", "A4", "激光", false}));
    ChoosePrinter(row, "");
    EXPECT_EQ(row.printer, "");
    EXPECT_FALSE(row.inherited);
}

}  // namespace
}  // namespace tallux
