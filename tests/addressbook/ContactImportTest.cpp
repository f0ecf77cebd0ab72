#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "addressbook/ContactBook.h"
#include "addressbook/ContactImport.h"
#include "tests/support/TempDir.h"
#include "text/GbkCodec.h"

namespace tallux {
namespace {

using Rows = std::vector<std::vector<CellValue>>;
using R = ContactImportRow::Result;

const std::vector<std::u16string> kHeadings = {u"编码", u"姓名", u"电话", u"单位",     u"地址",     u"国家",
                                               u"省州", u"城市", u"邮编", u"电子邮箱", u"短信电话", u"备注"};

// A sheet from rows of texts; an empty text is an empty cell.
Rows Sheet(std::initializer_list<std::vector<std::u16string>> rows) {
    Rows sheet;
    for (const auto& texts : rows) {
        std::vector<CellValue>& row = sheet.emplace_back();
        for (const std::u16string& text : texts)
            row.push_back(text.empty() ? CellValue::Empty() : CellValue::OfText(text));
    }
    return sheet;
}

// A data row under kHeadings: code, name, phone, address.
std::vector<std::u16string> Row(std::u16string code, std::u16string name, std::u16string phone,
                                std::u16string address = u"上海市浦东新区世纪大道100号") {
    return {std::move(code), std::move(name), std::move(phone), u"", std::move(address)};
}

class ContactImportTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(store.Open(dir.File("rsdata.dat")), 0); }

    ContactImportSummary Import(const Rows& rows, ContactImportOptions options = {}) {
        reported.clear();
        commits = 0;
        return ImportContacts(store, rows, options, [this](std::span<const ContactImportRow> some) {
            ++commits;
            reported.insert(reported.end(), some.begin(), some.end());
        });
    }

    std::string Outcomes() const {
        std::string text;
        for (const ContactImportRow& row : reported) {
            text += std::to_string(row.row) + ":";
            text += row.result == R::Added ? "added " + row.code : row.result == R::Skipped ? row.reason : "rejected";
            text += ";";
        }
        return text;
    }

    test::TempDir dir;
    ContactStore store;
    ContactBook book{store};
    std::vector<ContactImportRow> reported;
    int commits = 0;
};

TEST_F(ContactImportTest, ASheetWithoutTheThreeBasicColumnsAddsNothing) {
    for (const std::u16string missing : {u"姓名", u"电话", u"地址"}) {
        std::vector<std::u16string> headings;
        for (const std::u16string& heading : kHeadings)
            if (heading != missing) headings.push_back(heading);
        ContactImportSummary summary = Import(Sheet({headings, Row(u"zs", u"张三", u"1")}));
        EXPECT_EQ(summary.message, kMissingContactColumnsMessage);
        EXPECT_EQ(summary.added, 0);
        EXPECT_EQ(ContactImportReport(summary), kMissingContactColumnsMessage);
    }
    EXPECT_EQ(store.Count(), 0);
}

TEST_F(ContactImportTest, RowsAreReadToTheEndAndDuplicatesOrIncompleteRowsSkipped) {
    ContactValues stored;
    stored[ContactField::Name] = u"老王";
    stored[ContactField::Code] = u"lw";
    stored[ContactField::Phone] = u"100";
    stored[ContactField::Address] = u"北京市朝阳区";
    ASSERT_TRUE(book.Save(stored, -1).saved);

    Rows sheet = Sheet({
        {u" 姓名 ", u"编码", u"电话", u"地址", u"无关", u"备注"},   // headings in any order, trimmed
        {u"张三", u"ZS", u"1", u"上海市浦东新区1号"},               // 2 code in lower case
        {u"老王", u"", u"2", u"上海市浦东新区2号"},                 // 3 name stored
        {u"李四", u"lw", u"3", u"上海市浦东新区3号"},               // 4 code stored
        {u"王芳", u"", u"4", u"上海市浦东新区4号"},                 // 5 generated
        {u"吴飞", u"", u"5", u"上海市浦东新区5号"},                 // 6 generated beside row 5's
        {u"张三", u"zs2", u"6", u"上海市浦东新区6号"},              // 7 name of row 2
        {u"赵六", u"zs", u"7", u"上海市浦东新区7号"},               // 8 code of row 2
        {u"", u"", u"8", u"上海市浦东新区8号"},                     // 9 no name
        {},                                                         // 10 blank
        {u"", u"", u"", u"", u"x"},                                 // 11 only an unknown column
        {},                                                         // 12
        {u"孙七", u"", u"", u"上海市浦东新区13号"},                 // 13 no phone
        {},                                                         // 14
        {u"周八", u"", u"9", u"上海市浦东新区15号", u"", u"备注"},  // 15 past an empty name after row 10
    });
    ContactImportSummary summary = Import(sheet);
    EXPECT_EQ(Outcomes(),
              "2:added zs;3:name exists;4:code exists;5:added wf;6:added wf0;7:name exists;8:code exists;"
              "9:incomplete;13:incomplete;15:added zb;");
    EXPECT_EQ(summary.added, 4);
    EXPECT_EQ(summary.skipped, 6);
    EXPECT_FALSE(summary.stoppedAtRow);
    EXPECT_TRUE(summary.message.empty());
    EXPECT_EQ(ContactImportReport(summary), "本次导入共成功写入4条名录。\r\n另有 6 行已有或不完整，没有导入。");
    EXPECT_EQ(SkippedRowsText(reported).rfind("第 3 行: 姓名已存在\r\n第 4 行: 编码已存在\r\n", 0), 0u);
    ASSERT_EQ(store.Count(), 5);
    EXPECT_EQ(FieldText(*store.At(4), ContactField::Remark), Utf8ToGbk("备注"));
    EXPECT_EQ(commits, 1) << "one chunk";
}

TEST_F(ContactImportTest, AFailedCheckStopsAtItsRowAndKeepsTheRowsBefore) {
    struct Case {
        const char* what;
        std::vector<std::u16string> row;
        std::string message;
    } cases[] = {
        {"a name of 16 Chinese characters", Row(u"", u"一二三四五六七八九十一二三四五六", u"1"),
         "[姓名]长度不得超过 30 字符。"},
        {"a code of 12 bytes", Row(u"abcdefghijkl", u"李四", u"1"), "[编码]长度不得超过 11 字符。"},
        {"a remark of 300 characters",
         {u"", u"李四", u"1", u"", u"上海市浦东新区1号", u"", u"", u"", u"", u"", u"", std::u16string(300, u'x')},
         "[备注]长度不得超过 254 字符。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir fresh;
        ContactStore clean;
        ASSERT_EQ(clean.Open(fresh.File("rsdata.dat")), 0);
        std::vector<ContactImportRow> rows;
        ContactImportSummary summary = ImportContacts(
            clean, Sheet({kHeadings, Row(u"zs", u"张三", u"100"), c.row, Row(u"ww", u"王五", u"200")}), {},
            [&rows](std::span<const ContactImportRow> some) { rows.insert(rows.end(), some.begin(), some.end()); });
        EXPECT_EQ(summary.stoppedAtRow, 3);
        EXPECT_EQ(summary.added, 1);
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[1].result, R::Rejected);
        EXPECT_EQ(rows[1].message, c.message);
        EXPECT_EQ(ContactImportReport(summary), c.message + "\r\n第 3 行起未导入。\r\n本次导入共成功写入1条名录。");
        ASSERT_EQ(clean.Count(), 1);
        EXPECT_TRUE(clean.CodeExists("zs", -1)) << "the indexes are current after a stop";
    }
}

TEST_F(ContactImportTest, NumbersInTheSheetAreReadAsTheirText) {
    Rows sheet = Sheet({kHeadings});
    sheet.push_back({CellValue::Empty(), CellValue::OfText(u"张三"), CellValue::OfNumber(13800138000.0),
                     CellValue::Empty(), CellValue::OfText(u"上海市浦东新区1号"), CellValue::Empty(),
                     CellValue::Empty(), CellValue::Empty(), CellValue::OfNumber(200120)});
    ASSERT_EQ(Import(sheet).added, 1);
    EXPECT_EQ(store.At(0)->phone.view(), "13800138000");
    EXPECT_EQ(store.At(0)->postcode.view(), "200120");
}

TEST_F(ContactImportTest, ChunksAreReportedAsTheyCommitAndLookUpsStayRightAfterDeletes) {
    Rows sheet = Sheet({kHeadings});
    for (int i = 0; i < 1200; ++i) {
        const std::u16string n = Utf8ToUtf16(std::to_string(i));
        sheet.push_back(Sheet({Row(u"c" + n, u"name" + n, u"phone" + n)})[0]);
    }
    ContactImportOptions options;
    options.chunkRows = 500;
    ContactImportSummary summary = Import(sheet, options);
    EXPECT_EQ(summary.added, 1200);
    EXPECT_EQ(commits, 3);
    ASSERT_EQ(store.Count(), 1200);
    EXPECT_EQ(reported.back().id, store.At(1199)->id);
    EXPECT_EQ(FieldText(*store.At(1199), ContactField::Code), "c1199");

    // Delete from the list, then every look-up sees the file as it is now.
    EXPECT_EQ(book.Remove({store.At(0)->id, store.At(600)->id}), 2);
    std::string message;
    for (const char* name : {"name1199", "name601", "name1"}) {
        std::u16string text = Utf8ToUtf16(name);
        auto found = book.LookUpName(text, message);
        ASSERT_TRUE(found) << name;
        EXPECT_EQ(found->name.view(), name);
    }
    std::u16string gone = u"name600";
    EXPECT_FALSE(book.LookUpName(gone, message));
    EXPECT_FALSE(store.CodeExists("c0", -1));
    EXPECT_TRUE(store.CodeExists("c599", -1));
    EXPECT_EQ(store.SuggestByCodeOrName("c1199")[0]->name.view(), "name1199");
}

TEST_F(ContactImportTest, ADryRunStoresNothingAndNamesTheIdsRowsWouldGet) {
    ContactImportOptions options;
    options.dryRun = true;
    ContactImportSummary summary =
        Import(Sheet({kHeadings, Row(u"", u"张三", u"1"), Row(u"", u"张珊", u"2")}), options);
    EXPECT_EQ(summary.added, 2);
    EXPECT_EQ(Outcomes(), "2:added zs;3:added zs0;");
    EXPECT_EQ(reported[0].id, 1);
    EXPECT_EQ(reported[1].id, 2);
    EXPECT_EQ(store.Count(), 0);
}

}  // namespace
}  // namespace tallux
