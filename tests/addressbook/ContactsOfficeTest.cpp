// tallux-cli contacts with .xls files written by the office: the empty
// import sheet read back, and an exported address book imported into an
// empty program directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "print/ExcelWorkbook.h"
#include "print/SheetReader.h"
#include "tests/addressbook/ContactsCliFixture.h"
#include "tests/support/CliRun.h"
#include "tests/support/TempDir.h"

namespace tallux {
namespace {

namespace fs = std::filesystem;
using test::CliResult;

using ContactsOffice = test::ContactsCliFixture;

TEST_F(ContactsOffice, TheHeaderSheetHasElevenHeadings) {
    ASSERT_EQ(Run(home, "demo").status, 0);
    const std::string file = dir.File("名录格式.xls");
    const CliResult result = Run(home, "contacts export '" + file + "' --header-only");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "{\"file\":\"" + file + "\",\"rows\":0}\n");
    const SheetReadResult sheet = ReadSheet(file);
    ASSERT_TRUE(sheet.sheet) << sheet.message;
    ASSERT_EQ(sheet.sheet->rows.size(), 1u);
    std::u16string headings;
    for (const CellValue& cell : sheet.sheet->rows[0]) headings += ExcelWorkbook::CellText(cell) + u"|";
    EXPECT_EQ(headings, u"编码|姓名|电话|单位|地址|国家|省州|城市|邮编|电子邮箱|短信电话|");
}

TEST_F(ContactsOffice, AnXlsExportImportsIntoAnEmptyHomeAsTheSameContacts) {
    ASSERT_EQ(Run(home, "demo").status, 0);
    const std::string list = dir.File("list.csv");
    test::WriteWholeFile(list, "姓名,电话,地址,邮编\r\n零零七,007,伦敦贝克街221号,02134\r\n");
    ASSERT_EQ(Run(home, "contacts import '" + list + "'").status, 0);
    const std::string file = dir.File("contacts.xls");
    const CliResult result = Run(home, "contacts export '" + file + "'");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "{\"file\":\"" + file + "\",\"rows\":4}\n");

    const CliResult again = Run(other, "contacts import '" + file + "'");
    ASSERT_EQ(again.status, 0) << again.err;
    const std::string listed = Run(other, "contacts list").out;
    EXPECT_EQ(WithoutIds(listed), WithoutIds(Run(home, "contacts list").out));
    EXPECT_NE(listed.find("\"phone\":\"007\""), std::string::npos) << "texts that look like numbers stay text";
}

}  // namespace
}  // namespace tallux
