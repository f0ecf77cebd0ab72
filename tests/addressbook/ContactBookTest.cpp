#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

#include "addressbook/ContactBook.h"
#include "tests/support/TempDir.h"
#include "text/GbkCodec.h"

namespace tallux {
namespace {

using F = ContactField;

// A contact as typed into the form: the given fields, the rest empty.
ContactValues Typed(std::initializer_list<std::pair<F, std::u16string>> fields) {
    ContactValues values;
    for (const auto& [field, text] : fields) values[field] = text;
    return values;
}

ContactValues Valid(std::u16string name, std::u16string phone, std::u16string code = {}) {
    return Typed({{F::Code, std::move(code)},
                  {F::Name, std::move(name)},
                  {F::Phone, std::move(phone)},
                  {F::Address, u"北京市朝阳区建国路1号"}});
}

class ContactBookTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(store.Open(dir.File("rsdata.dat")), 0); }

    int Saved(ContactValues values, int id = -1) {
        ContactSaveOutcome outcome = book.Save(values, id);
        EXPECT_TRUE(outcome.saved) << outcome.message;
        return outcome.record.id;
    }

    test::TempDir dir;
    ContactStore store;
    ContactBook book{store};
};

TEST_F(ContactBookTest, ASaveChecksInTheFormsOrderAndNamesTheField) {
    Saved(Valid(u"张三", u"13800000001", u"zs"));
    struct Case {
        const char* what;
        ContactValues values;
        std::string message;
        std::string caption;
        F focus;
    } cases[] = {
        {"no name", Valid(u"", u"1"), "[姓名]不得短于 1 字符。", "数据错误", F::Name},
        {"a name of 31 bytes", Valid(u"一二三四五六七八九十一二三四五六", u"1"), "[姓名]长度不得超过 30 字符。",
         "数据错误", F::Name},
        {"a name taken", Valid(u"张三", u"2"), ContactBook::kNameExists, "", F::Name},
        {"a code taken, in any case", Valid(u"李四", u"2", u"ZS"), ContactBook::kCodeExists, "", F::Code},
        {"a code of 12 bytes", Valid(u"李四", u"2", u"abcdefghijkl"), "[编码]长度不得超过 11 字符。", "数据错误",
         F::Code},
        {"a phone taken", Valid(u"李四", u"13800000001"), ContactBook::kPhoneExists, "", F::Phone},
        {"a short address", Typed({{F::Name, u"李四"}, {F::Phone, u"2"}, {F::Address, u"北京"}}),
         "[详细地址]不得短于 5 字符。", "数据错误", F::Address},
        {"a long postcode",
         Typed(
             {{F::Name, u"李四"}, {F::Phone, u"2"}, {F::Address, u"北京市海淀区"}, {F::Postcode, u"1234567890123456"}}),
         "[邮编]长度不得超过 15 字符。", "数据错误", F::Postcode},
        {"the company before the postcode",
         Typed({{F::Name, u"李四"},
                {F::Phone, u"2"},
                {F::Address, u"北京市海淀区"},
                {F::Company, std::u16string(64, u'公')},
                {F::Postcode, u"1234567890123456"}}),
         "[单位名称]长度不得超过 126 字符。", "数据错误", F::Company},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        ContactSaveOutcome outcome = book.Save(c.values, -1);
        EXPECT_FALSE(outcome.saved);
        EXPECT_EQ(outcome.message, c.message);
        EXPECT_EQ(outcome.caption, c.caption);
        EXPECT_EQ(outcome.focus, c.focus);
    }
    EXPECT_EQ(store.Count(), 1) << "nothing refused was stored";
}

TEST_F(ContactBookTest, AnEmptyCodeIsGeneratedAndEveryCodeStoredInLowerCase) {
    ContactValues values = Valid(u"  王芳 ", u"139");
    ContactSaveOutcome outcome = book.Save(values, -1);
    ASSERT_TRUE(outcome.saved) << outcome.message;
    EXPECT_TRUE(outcome.added);
    EXPECT_EQ(values[F::Code], u"wf") << "the form shows the generated code";
    EXPECT_EQ(values[F::Name], u"王芳") << "and the trimmed texts";
    EXPECT_EQ(outcome.record.code.view(), "wf");

    ContactValues second = Valid(u"吴飞", u"137");
    ASSERT_TRUE(book.Save(second, -1).saved);
    EXPECT_EQ(second[F::Code], u"wf0");

    ContactValues upper = Valid(u"Lucy", u"136", u"LUCY");
    ASSERT_TRUE(book.Save(upper, -1).saved);
    EXPECT_EQ(upper[F::Code], u"lucy");
    EXPECT_TRUE(store.CodeExists("lucy", -1)) << "the indexes are current";
}

TEST_F(ContactBookTest, AnEditedContactKeepsItsIdAndMaySaveUnchanged) {
    const int id = Saved(Valid(u"张三", u"13800000001", u"zs"));
    Saved(Valid(u"李四", u"13800000002", u"ls"));
    ContactValues again = ValuesOf(*book.Find(id));
    ContactSaveOutcome unchanged = book.Save(again, id);
    ASSERT_TRUE(unchanged.saved) << unchanged.message;
    EXPECT_FALSE(unchanged.added);

    again[F::City] = u"北京";
    ASSERT_TRUE(book.Save(again, id).saved);
    EXPECT_EQ(store.Count(), 2);
    EXPECT_EQ(FieldText(*book.Find(id), F::City), Utf8ToGbk("北京"));
    EXPECT_EQ(store.At(0)->id, id) << "replaced in place";

    ContactValues clash = again;
    clash[F::Name] = u"李四";
    EXPECT_EQ(book.Save(clash, id).message, ContactBook::kNameExists);
}

TEST_F(ContactBookTest, TwoContactsWithoutPhoneCannotBothBeSaved) {
    Saved(Typed({{F::Name, u"张三"}, {F::Address, u"北京市朝阳区"}}));
    ContactValues second = Typed({{F::Name, u"李四"}, {F::Address, u"北京市海淀区"}});
    EXPECT_EQ(book.Save(second, -1).message, ContactBook::kPhoneExists);
}

TEST_F(ContactBookTest, EnterInNameOrPhoneFindsTheContact) {
    const int id = Saved(Valid(u"张三", u"13800000001", u"zs"));
    std::string message;
    std::u16string name = u" 张三 ";
    ASSERT_TRUE(book.LookUpName(name, message));
    EXPECT_EQ(book.LookUpName(name, message)->id, id);
    std::u16string phone = u"13800000001";
    EXPECT_EQ(book.LookUpPhone(phone, message)->id, id);
    std::u16string nobody = u"王五";
    EXPECT_FALSE(book.LookUpName(nobody, message));
    EXPECT_TRUE(message.empty());
    std::u16string empty;
    EXPECT_FALSE(book.LookUpName(empty, message));
    EXPECT_EQ(message, "[姓名]不得短于 1 字符。");
}

TEST_F(ContactBookTest, RemovedContactsAreGoneFromTheLookUps) {
    const int first = Saved(Valid(u"张三", u"1", u"zs"));
    const int second = Saved(Valid(u"李四", u"2", u"ls"));
    Saved(Valid(u"王五", u"3", u"ww"));
    EXPECT_EQ(book.Remove({first, second, 999}), 2);
    EXPECT_EQ(store.Count(), 1);
    EXPECT_FALSE(book.Find(first));
    EXPECT_FALSE(store.CodeExists("ls", -1));
    std::string message;
    std::u16string name = u"李四";
    EXPECT_FALSE(book.LookUpName(name, message));
    ContactValues again = Valid(u"李四", u"2", u"ls");
    EXPECT_TRUE(book.Save(again, -1).saved) << "name, code and phone are free again";
}

}  // namespace
}  // namespace tallux
