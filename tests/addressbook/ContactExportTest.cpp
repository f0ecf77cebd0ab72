#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "addressbook/ContactBook.h"
#include "addressbook/ContactExport.h"
#include "addressbook/ContactImport.h"
#include "print/RecordingEngine.h"
#include "print/SheetReader.h"
#include "tests/support/TempDir.h"
#include "text/GbkCodec.h"

namespace tallux {
namespace {

using F = ContactField;

class ContactExportTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(store.Open(dir.File("rsdata.dat")), 0); }

    void Add(std::u16string name, std::u16string phone, std::u16string address, std::u16string remark = {}) {
        ContactValues values;
        values[F::Name] = std::move(name);
        values[F::Phone] = std::move(phone);
        values[F::Address] = std::move(address);
        values[F::Remark] = std::move(remark);
        values[F::City] = u"上海";
        ContactSaveOutcome outcome = book.Save(values, -1);
        ASSERT_TRUE(outcome.saved) << outcome.message;
    }

    test::TempDir dir;
    ContactStore store;
    ContactBook book{store};
    RecordingEngine engine;
};

TEST_F(ContactExportTest, TheHeaderSheetHasElevenHeadingsUnderTheirWidths) {
    const std::string file = dir.File("名录格式.xls");
    ContactExportResult result = WriteContactHeaderSheet(engine, nullptr, file);
    ASSERT_TRUE(result.Ok()) << result.message;
    const RecordingEngine::Sheet& sheet = engine.workbooks.at(file);
    EXPECT_EQ(sheet.name, u"名录格式");
    std::vector<std::u16string> headings;
    for (const auto& [cell, value] : sheet.cells) {
        EXPECT_EQ(cell.first, 1);
        headings.push_back(value.text);
    }
    EXPECT_EQ(headings, (std::vector<std::u16string>{u"编码", u"姓名", u"电话", u"单位", u"地址", u"国家", u"省州",
                                                     u"城市", u"邮编", u"电子邮箱", u"短信电话"}));
    // ⌈pixels ÷ 8⌉: 80 → 10, 110 → 14, 200 → 25, 90 → 12.
    EXPECT_EQ(sheet.columnWidths.at(1), 10);
    EXPECT_EQ(sheet.columnWidths.at(3), 14);
    EXPECT_EQ(sheet.columnWidths.at(4), 25);
    EXPECT_EQ(sheet.columnWidths.at(11), 12);
    EXPECT_FALSE(sheet.columnWidths.count(12));
}

TEST_F(ContactExportTest, AnXlsExportKeepsEveryValueAsText) {
    Add(u"张三", u"007", u"上海市浦东新区1号");
    const std::string file = dir.File("contacts.xls");
    ContactExportResult result = ExportContacts(AllContacts(store), &engine, nullptr, file);
    ASSERT_TRUE(result.Ok()) << result.message;
    EXPECT_EQ(result.rows, 1);
    const RecordingEngine::Sheet& sheet = engine.workbooks.at(file);
    EXPECT_EQ(sheet.cells.at({1, 12}).text, u"备注");
    EXPECT_EQ(sheet.cells.at({2, 3}), CellValue::OfText(u"007"));
    EXPECT_EQ(sheet.cells.at({2, 1}).text, u"zs");
    EXPECT_FALSE(ExportContacts(AllContacts(store), nullptr, nullptr, file).Ok()) << "no engine, no .xls";
    EXPECT_FALSE(ExportContacts(AllContacts(store), &engine, nullptr, dir.File("contacts.txt")).Ok());
}

TEST_F(ContactExportTest, ACsvExportImportsIntoAnEmptyBookAsTheSameContacts) {
    Add(u"张三", u"13800000001", u"上海市浦东新区1号", u"说 \"你好\", <b>再见</b> & 谢谢");
    Add(u"Zoë Müller", u"+49 30 1234", u"Unter den Linden 1, Berlin");
    Add(u"王芳", u"=1+2", u"北京市朝阳区建国路8号");
    const std::string file = dir.File("contacts.csv");
    ContactExportResult result = ExportContacts(AllContacts(store), nullptr, nullptr, file);
    ASSERT_TRUE(result.Ok()) << result.message;
    EXPECT_EQ(result.rows, 3);

    SheetReadResult sheet = ReadSheet(file);
    ASSERT_TRUE(sheet.sheet) << sheet.message;
    test::TempDir other;
    ContactStore empty;
    ASSERT_EQ(empty.Open(other.File("rsdata.dat")), 0);
    ContactImportSummary summary = ImportContacts(empty, sheet.sheet->rows, {}, {});
    EXPECT_EQ(summary.added, 3) << summary.message;
    ASSERT_EQ(empty.Count(), store.Count());
    for (int i = 0; i < store.Count(); ++i) {
        for (const ContactFieldInfo& info : ContactFieldTable())
            EXPECT_EQ(FieldText(*empty.At(i), info.field), FieldText(*store.At(i), info.field))
                << info.heading << " of contact " << i;
    }
}

}  // namespace
}  // namespace tallux
