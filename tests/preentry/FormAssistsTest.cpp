#include "preentry/FormAssists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/ExpressKinds.h"
#include "preentry/PreEntryList.h"
#include "query/PriceQuery.h"
#include "query/PriceQuerySend.h"
#include "store/ContactStore.h"
#include "tests/net/LoopbackPorts.h"
#include "tests/net/ScriptedPeer.h"
#include "tests/net/TransactionTestSupport.h"
#include "tests/store/StoreTestRecords.h"
#include "tests/support/GbkText.h"
#include "tests/support/TempDir.h"

namespace tallux {
namespace {

using test::G;

ContactRecord Contact(const char* code, const char* name, const char* phone) {
    return test::FilledContact(code, G(name), phone);
}

class ContactsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(store_.Open((dir_.Path() / "rsdata.dat").string()), 0);
        for (ContactRecord contact : {Contact("wl", "王磊", "13800000001"), Contact("lf", "李芳", "13800000002"),
                                      Contact("zs", "张三", "02088880000")})
            ASSERT_GT(store_.Append(contact), 0);
    }

    std::vector<std::string> Names(const std::vector<ContactRecord>& rows) {
        std::vector<std::string> names;
        for (const ContactRecord& row : rows) names.emplace_back(row.name.view());
        return names;
    }

    test::TempDir dir_;
    ContactStore store_;
};

TEST_F(ContactsTest, NameFieldsLookUpCodesAndNamesPhoneFieldsPhones) {
    struct Case {
        std::u16string typed;
        bool byPhone;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {u"", false, {}},
        {u"lf", false, {G("李芳")}},
        {u"李", false, {G("李芳")}},
        {u"三", false, {G("张三")}},  // no prefix: the names that contain it
        {u"138000", true, {G("王磊"), G("李芳")}},
        {u"020", true, {G("张三")}},
        {u"999", true, {}},
        {u"王磊", true, {}},  // a phone field looks at phones only
    };
    for (const Case& c : cases) {
        const std::vector<ContactRecord> rows = SuggestContacts(store_, c.typed, c.byPhone);
        std::vector<std::string> names = Names(rows);
        if (c.names.size() < names.size()) names.resize(c.names.size());  // consecutive entries may follow
        EXPECT_EQ(names, c.names) << std::string(c.typed.begin(), c.typed.end());
        if (c.names.empty()) {
            EXPECT_TRUE(rows.empty());
        }
    }
}

TEST_F(ContactsTest, ATakenRowIsReadAgainByItsId) {
    const std::vector<ContactRecord> rows = SuggestContacts(store_, u"lf", false);
    ASSERT_FALSE(rows.empty());
    ContactRecord* stored = store_.At(store_.IndexOfId(rows[0].id));
    stored->phone = "13811112222";
    std::optional<ContactRecord> now = CurrentContact(store_, rows[0]);
    ASSERT_TRUE(now);
    EXPECT_EQ(now->phone.view(), "13811112222");
    ASSERT_EQ(store_.RemoveAt(store_.IndexOfId(rows[0].id)), 1);
    EXPECT_FALSE(CurrentContact(store_, rows[0]));
}

TEST(FormAssists, AContactFillsTheTenFieldsOfItsPartyOnly) {
    const ContactRecord contact = Contact("wl", "王磊", "13800000001");
    for (FormParty party : {FormParty::Receiver, FormParty::Sender}) {
        PreEntryValues values;
        values.remark = u"kept";
        FillPartyFromContact(contact, party, values);
        const bool receiver = party == FormParty::Receiver;
        const PreEntryValues& v = values;
        const std::vector<std::u16string> filled = {
            receiver ? v.receiverAddress : v.senderAddress,   receiver ? v.receiverCity : v.senderCity,
            receiver ? v.receiverCountry : v.senderCountry,   receiver ? v.receiverEmail : v.senderEmail,
            receiver ? v.receiverName : v.senderName,         receiver ? v.receiverPhone : v.senderPhone,
            receiver ? v.receiverPostcode : v.senderPostcode, receiver ? v.receiverProvince : v.senderProvince,
            receiver ? v.receiverSms : v.senderSms,           receiver ? v.receiverCompany : v.senderCompany,
        };
        const std::vector<std::u16string> expected = {u"天河路1号",   u"广州",        u"中国",   u"x@example.com",
                                                      u"王磊",        u"13800000001", u"510000", u"广东",
                                                      u"13900000000", u"宏达贸易"};
        EXPECT_EQ(filled, expected);
        EXPECT_TRUE((receiver ? v.senderName : v.receiverName).empty());
        EXPECT_EQ(v.remark, u"kept");
    }
}

TEST(FormAssists, SmsTakesAPhoneOf8To22Characters) {
    struct Case {
        std::u16string phone;
        bool copied;
    };
    const Case cases[] = {{u"1234567", false},
                          {u"12345678", true},
                          {u"13800138000", true},
                          {std::u16string(22, u'1'), true},
                          {std::u16string(23, u'1'), false},
                          {u"", false}};
    for (const Case& c : cases) {
        PreEntryValues values;
        values.senderPhone = c.phone;
        values.senderSms = u"old";
        EXPECT_EQ(CopyPhoneToSms(FormParty::Sender, values), c.copied);
        EXPECT_EQ(values.senderSms, c.copied ? c.phone : u"old");
        EXPECT_TRUE(values.receiverSms.empty());
    }
}

TEST(FormAssists, FilterChecksChooseTheRows) {
    EXPECT_EQ(RowFilterOfChecks(true, false), kShowUnmarked);
    EXPECT_EQ(RowFilterOfChecks(false, true), kShowMarked);
    EXPECT_EQ(RowFilterOfChecks(true, true), kShowAll);
    EXPECT_EQ(RowFilterOfChecks(false, false), kShowAll);
}

// Answers that come back, and that do not.
TEST(FormAssists, FeeAndPriceQuestionsSayWhatCameOfThem) {
    KindList kinds;
    kinds.Append("GNTK", G("国内特快专递"));
    const SessionValues session = test::TestSession();
    {
        test::ScriptedPeer peer("HTTP/1.0 200 OK\r\n\r\n16.00\n" + G("首重1000克12.00元") + "\n");
        ServerAddress server("127.0.0.1", peer.Port());
        std::u16string kind = u" 国内特快专递 ";
        std::u16string destination = u"广东";
        const FeeReply reply = AskFee(test::TestContext(server, session), kinds, kind, destination, 2.5, 1);
        ASSERT_TRUE(reply.hundredths);
        EXPECT_EQ(*reply.hundredths, 1600);
        EXPECT_EQ(reply.detail, u"首重1000克12.00元");
        EXPECT_EQ(kind, u"国内特快专递");
        EXPECT_NE(peer.Request().find(G("广东") + "\nGNTK\n"), std::string::npos);
    }
    {
        test::ScriptedPeer peer("HTTP/1.0 200 OK\r\n\r\n0\n");
        ServerAddress server("127.0.0.1", peer.Port());
        std::u16string destination = u" 美国";
        const PriceQueryAnswer answer =
            SendPriceQuery(test::TestContext(server, session), destination, 0.5, 0, kPriceQueryFromDialog);
        EXPECT_EQ(destination, u"美国");
        EXPECT_FALSE(answer.reply);
        EXPECT_EQ(answer.message, "没有查询结果。");
        EXPECT_NE(peer.Request().find("<NUMBER>500</NUMBER>"), std::string::npos) << peer.Request();
    }
    {
        ServerAddress server("127.0.0.1", test::UnusedLoopbackPort());
        std::u16string kind = u"国内特快专递";
        std::u16string destination = u"广东";
        EXPECT_EQ(AskFee(test::TestContext(server, session), kinds, kind, destination, 1, 1).message,
                  kNoConnectionMessage);
        std::u16string country = u"美国";
        EXPECT_EQ(SendPriceQuery(test::TestContext(server, session), country, 1, 1, kPriceQueryFromForm).message,
                  kNoConnectionMessage);
        // Checked before anything is sent.
        std::u16string tooLong(32, u'国');
        EXPECT_NE(SendPriceQuery(test::TestContext(server, session), tooLong, 1, 1, kPriceQueryFromForm).message,
                  kNoConnectionMessage);
        std::u16string unknown = u"不存在";
        EXPECT_EQ(AskFee(test::TestContext(server, session), kinds, unknown, destination, 1, 1).message,
                  kUnknownKindMessage);
    }
}

}  // namespace
}  // namespace tallux
