// tallux-cli header-sheet through the office, read back without it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "print/ExcelWorkbook.h"
#include "print/SheetReader.h"
#include "tests/support/CliRun.h"
#include "tests/support/TempDir.h"

namespace tallux {
namespace {

namespace fs = std::filesystem;

TEST(HeaderSheetCommand, WritesTheFormsSheetAndReplacesItOnlyWhenForced) {
    test::TempDir dir;
    const fs::path home = dir.Path() / "home";
    auto run = [&](const std::string& arguments) {
        return test::RunCommandLine(std::string(TALLUX_CLI) + " --home '" + home.string() + "' " + arguments, dir);
    };
    ASSERT_EQ(run("demo").status, 0);
    const test::CliResult written = run("header-sheet");
    ASSERT_EQ(written.status, 0) << written.err;
    const fs::path file = home / "DATA_TEMP" / "预录单格式.xls";
    EXPECT_EQ(written.out, "{\"path\":\"" + file.string() + "\",\"columns\":63}\n");

    const SheetReadResult sheet = ReadSheet(file);
    ASSERT_TRUE(sheet.sheet) << sheet.message;
    ASSERT_EQ(sheet.sheet->rows.size(), 1u);
    const std::vector<CellValue>& headings = sheet.sheet->rows[0];
    ASSERT_EQ(headings.size(), 63u);
    EXPECT_EQ(ExcelWorkbook::CellText(headings[31]), u"物品税率");  // AF1
    EXPECT_EQ(ExcelWorkbook::CellText(headings[62]), u"业务日期");  // BK1

    const test::CliResult again = run("header-sheet");
    EXPECT_EQ(again.status, 1);
    EXPECT_NE(again.err.find("--force"), std::string::npos) << again.err;
    const std::string elsewhere = dir.File("sheet.xls");
    EXPECT_EQ(run("header-sheet --force").status, 0);
    EXPECT_EQ(run("header-sheet --out '" + elsewhere + "'").status, 0);
    EXPECT_TRUE(fs::exists(elsewhere));
    EXPECT_EQ(run("header-sheet --bogus").status, 2);
}

}  // namespace
}  // namespace tallux
