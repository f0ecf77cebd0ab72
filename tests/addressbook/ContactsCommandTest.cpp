// tallux-cli contacts on a program directory made here: import, list and
// export, and an export imported into an empty address book.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/addressbook/ContactsCliFixture.h"
#include "tests/support/CliRun.h"
#include "tests/support/TempDir.h"

namespace tallux {
namespace {

namespace fs = std::filesystem;
using test::CliResult;

constexpr const char* kContactList =
    "\xEF\xBB\xBF姓名,电话,地址,编码,备注\r\n"
    "张三,138,\"上海市浦东新区, 1号\",,\"他说 \"\"你好\"\"\"\r\n"
    "李四,139,北京市朝阳区2号,LS,\r\n"
    "张三,140,重复的名字,,\r\n"
    ",,\r\n"
    "王五,,缺电话的地址,,\r\n"
    "一二三四五六七八九十一二三四五六,1,上海市浦东新区,,\r\n"
    "赵六,9,上海市浦东新区,,\r\n";

using ContactsCommand = test::ContactsCliFixture;

TEST_F(ContactsCommand, ImportReportsEveryRowAndStopsAtTheFailedCheck) {
    const std::string list = dir.File("名录.csv");
    test::WriteWholeFile(list, kContactList);

    CliResult dry = Run(home, "contacts import '" + list + "' --dry-run");
    EXPECT_EQ(dry.status, 1);
    EXPECT_EQ(Run(home, "contacts list").out, "") << "a dry run stores nothing";

    CliResult imported = Run(home, "contacts import '" + list + "'");
    EXPECT_EQ(imported.status, 1);
    EXPECT_EQ(imported.out,
              "{\"row\":2,\"result\":\"added\",\"id\":1,\"code\":\"zs\"}\n"
              "{\"row\":3,\"result\":\"added\",\"id\":2,\"code\":\"ls\"}\n"
              "{\"row\":4,\"result\":\"skipped\",\"reason\":\"name exists\"}\n"
              "{\"row\":6,\"result\":\"skipped\",\"reason\":\"incomplete\"}\n"
              "{\"row\":7,\"result\":\"rejected\",\"message\":\"[姓名]长度不得超过 30 字符。\"}\n"
              "{\"summary\":true,\"added\":2,\"skipped\":2,\"stoppedAtRow\":7}\n");
    EXPECT_EQ(dry.out, imported.out) << "the dry run names the same rows and ids";
    EXPECT_EQ(imported.err, "tallux-cli: [姓名]长度不得超过 30 字符。\n");

    CliResult listed = Run(home, "contacts list");
    EXPECT_EQ(listed.status, 0);
    EXPECT_EQ(
        listed.out,
        "{\"id\":1,\"code\":\"zs\",\"name\":\"张三\",\"phone\":\"138\",\"company\":\"\",\"address\":\"上海市浦东新区, "
        "1号\",\"country\":\"\",\"province\":\"\",\"city\":\"\",\"postcode\":\"\",\"email\":\"\",\"sms\":\"\","
        "\"remark\":\"他说 \\\"你好\\\"\"}\n"
        "{\"id\":2,\"code\":\"ls\",\"name\":\"李四\",\"phone\":\"139\",\"company\":\"\",\"address\":"
        "\"北京市朝阳区2号\","
        "\"country\":\"\",\"province\":\"\",\"city\":\"\",\"postcode\":\"\",\"email\":\"\",\"sms\":\"\","
        "\"remark\":\"\"}\n");
}

TEST_F(ContactsCommand, AnExportImportsIntoAnEmptyHomeAsTheSameContacts) {
    ASSERT_EQ(Run(home, "demo").status, 0);
    const std::string list = dir.File("名录.csv");
    test::WriteWholeFile(list, kContactList);
    Run(home, "contacts import '" + list + "'");
    const std::string exported = dir.File("exported.csv");
    CliResult result = Run(home, "contacts export '" + exported + "'");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "{\"file\":\"" + exported + "\",\"rows\":5}\n");

    CliResult again = Run(other, "contacts import '" + exported + "'");
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_NE(again.out.find("\"added\":5,\"skipped\":0,\"stoppedAtRow\":null"), std::string::npos) << again.out;
    EXPECT_EQ(WithoutIds(Run(other, "contacts list").out), WithoutIds(Run(home, "contacts list").out));
}

TEST_F(ContactsCommand, UsageAndUnreadableFiles) {
    const struct {
        std::string arguments;
        int status;
        std::string err;
    } cases[] = {
        {"contacts", 2, ""},
        {"contacts list extra", 2, ""},
        {"contacts import", 2, ""},
        {"contacts import a.csv --header-only", 2, ""},
        {"contacts export a.csv --dry-run", 2, ""},
        {"contacts merge a.csv", 2, ""},
        {"contacts import '" + dir.File("missing.csv") + "'", 1, "tallux-cli: 文件打开错误。\n"},
        {"contacts import '" + dir.File("list.txt") + "'", 1,
         "tallux-cli: 不能导入这种文件，只能导入 .xls、.xlsx 或 .csv 文件。\n"},
        {"contacts export '" + dir.File("list.txt") + "'", 1, "tallux-cli: 只能导出为 .xls 或 .csv 文件。\n"},
    };
    test::WriteWholeFile(dir.File("list.txt"), "姓名,电话,地址\n");
    for (const auto& c : cases) {
        const CliResult result = Run(home, c.arguments);
        EXPECT_EQ(result.status, c.status) << c.arguments << ": " << result.err;
        if (!c.err.empty()) {
            EXPECT_EQ(result.err, c.err) << c.arguments;
        }
    }
}

}  // namespace
}  // namespace tallux
