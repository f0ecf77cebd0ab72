#include "server/ServerRecordAnswer.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "server/DemoData.h"
#include "server/PreEntryAnswer.h"
#include "server/SqliteStatement.h"
#include "server/TransactionHandler.h"
#include "tests/support/TempDir.h"
#include "text/GbkCodec.h"

namespace tallux::server {
namespace {

constexpr std::int64_t kNow = 1700000000;

std::string Query(std::string_view irid) { return " FROM varno.dbo.client_rec WHERE irid=" + std::string(irid); }

// The payload of a record answer taken apart strictly: nothing but
// 0x07 "<TAG>" value "</TAG>" 0x07 elements, each tag once. None when any
// byte is out of place.
std::optional<std::map<std::string, std::string>> Elements(std::string_view payload) {
    std::map<std::string, std::string> elements;
    while (!payload.empty()) {
        if (!payload.starts_with("\x07<")) return std::nullopt;
        std::size_t close = payload.find('>');
        if (close == std::string_view::npos) return std::nullopt;
        std::string tag(payload.substr(2, close - 2));
        std::string end = "</" + tag + ">\x07";
        std::size_t at = payload.find(end, close + 1);
        if (at == std::string_view::npos) return std::nullopt;
        if (!elements.emplace(tag, payload.substr(close + 1, at - close - 1)).second) return std::nullopt;
        payload.remove_prefix(at + end.size());
    }
    return elements;
}

class ServerRecordAnswerTest : public ::testing::Test {
protected:
    void SetUp() override {
        db.emplace(dir.File("server.db"));
        WriteDemoData(*db, kNow);
    }

    // The answer's elements; fails the test unless it is "1\n" and well formed.
    std::map<std::string, std::string> Found(std::string_view data) {
        std::string answer = ServerRecordAnswer(*db, demo, data);
        EXPECT_EQ(answer.substr(0, 2), "1\n") << data;
        auto elements = Elements(std::string_view(answer).substr(std::min<std::size_t>(2, answer.size())));
        EXPECT_TRUE(elements) << answer;
        return elements.value_or(std::map<std::string, std::string>{});
    }

    test::TempDir dir;
    std::optional<ServerDatabase> db;
    TransactionCaller demo{"8001", "demo", 1001, 0, true};
};

TEST_F(ServerRecordAnswerTest, SendsTheCallersRecordWithItsGoodsLines) {
    std::map<std::string, std::string> e = Found(Query("601"));
    std::set<std::string> tags;
    for (const auto& [tag, value] : e) tags.insert(tag);
    EXPECT_EQ(tags,
              (std::set<std::string>{"RID",     "WEIGHTB", "ITEMTYPE",  "PAYWAY",    "ITEM",     "QUANTITY",
                                     "GPRICE",  "DVALUE",  "IVALUE",    "WEIGHT",    "AMOUNT",   "GOODST",
                                     "GCUSTOM", "GCRATE",  "DATE",      "EMSKIND",   "ADDRFROM", "DES",
                                     "NUM",     "RNO",     "NO",        "CNO",       "DEPART",   "MARK",
                                     "GOODS",   "PACK",    "TRANSNOTE", "MONEY",     "PAYDIR",   "SNAME",
                                     "SUNIT",   "SADDR",   "SPHONE",    "SPOST",     "SCOUNTRY", "SPROVINCE",
                                     "SCITY",   "SEMAIL",  "SSMS",      "RNAME",     "RUNIT",    "RADDR",
                                     "RPHONE",  "RPOST",   "RCOUNTRY",  "RPROVINCE", "RCITY",    "REMAIL",
                                     "RSMS",    "GOODSA",  "GCODEA",    "GCODEB",    "GCODEC",   "GOODSITEM_DETAIL"}));
    EXPECT_EQ(e["RID"], "601");
    EXPECT_EQ(e["NUM"], "EE600000601CN");
    EXPECT_EQ(e["EMSKIND"], Utf8ToGbk("国际特快专递")) << "the kind's name, not its code";
    EXPECT_EQ(e["DES"], Utf8ToGbk("加拿大"));
    EXPECT_EQ(e["DATE"], "2024.05.09 15:00:00");
    EXPECT_EQ(e["WEIGHT"], "1.500");
    EXPECT_EQ(e["WEIGHTB"], "1.400");
    EXPECT_EQ(e["PAYWAY"], "2");
    EXPECT_EQ(e["AMOUNT"], "260.00");
    EXPECT_EQ(e["DVALUE"], "8000");
    EXPECT_EQ(e["RADDR"], "200 Queen Street West\nToronto");
    EXPECT_EQ(e["SNAME"], Utf8ToGbk("张三"));
    EXPECT_EQ(e["GOODSITEM_DETAIL"], "3\t15.00\tGreen tea\t0.00\t0.0000\t" + Utf8ToGbk("绿茶") +
                                         "\t090210\t\t\n"
                                         "1\t35.00\tSilk scarf\t2.10\t0.0600\t" +
                                         Utf8ToGbk("丝巾") + "\t621420\t\t\n");
}

TEST_F(ServerRecordAnswerTest, ARecordIdIsNotAPreEntryId) {
    // 501 names a pre-entry and a record of the demo customer: two shipments.
    std::map<std::string, std::string> record = Found(Query("501"));
    EXPECT_EQ(record["NUM"], "EK20000501CN");
    EXPECT_EQ(record["ITEM"], "3");
    EXPECT_EQ(record["GOODSITEM_DETAIL"], Utf8ToGbk("8\t40.00\t衬衫\t0.00\t0.0000\t\t\t\t\n"
                                                    "4\t52.50\t长裤\t0.00\t0.0000\t\t\t\t\n"));
    std::string preEntry = PreEntryAnswer(*db, demo, 501);
    EXPECT_EQ(preEntry.find("EK20000501CN"), std::string::npos);
    EXPECT_NE(preEntry.find(Utf8ToGbk("美国")), std::string::npos);
}

TEST_F(ServerRecordAnswerTest, OnlyTheOneQueryOfTheCallersCustomer) {
    ExecSql(db->Handle(),
            "INSERT INTO client_rec(irid, icid, cnum) VALUES (700, 1002, 'OTHER');"
            "INSERT INTO client_rec(irid, icid, cnum, cdes) VALUES (701, 1001, 'MINE', 'A' || char(7) || 'B');");
    struct Case {
        const char* name;
        std::string data;
        std::string start;
    } cases[] = {
        {"own record", Query("701"), "1\n"},
        {"leading zero", Query("0701"), "1\n"},
        {"another customer's record", Query("700"), "0\n"},
        {"no such record", Query("999"), "0\n"},
        {"or 1=1", Query("700 OR 1=1"), "-108\n"},
        {"or after the digits", Query("1 OR icid=1002"), "-108\n"},
        {"union", Query("1 UNION SELECT * FROM accounts"), "-108\n"},
        {"no digits", Query(""), "-108\n"},
        {"sign", Query("+701"), "-108\n"},
        {"negative", Query("-701"), "-108\n"},
        {"beyond int32", Query("2147483648"), "-108\n"},
        {"trailing blank", Query("701 "), "-108\n"},
        {"second bell", Query("701\x07"), "-108\n"},
        {"other table", " FROM varno.dbo.rec_pre_input WHERE iid=501", "-108\n"},
        {"lower case", " from varno.dbo.client_rec where irid=701", "-108\n"},
        {"empty", "", "-108\n"},
    };
    for (const Case& c : cases) {
        std::string answer = ServerRecordAnswer(*db, demo, c.data);
        if (c.start == "1\n") {
            EXPECT_EQ(answer.substr(0, 2), "1\n") << c.name;
        } else {
            EXPECT_EQ(answer, c.start) << c.name;
        }
    }
    // A stored 0x07 cannot end an element early.
    EXPECT_EQ(Found(Query("701"))["DES"], "A B");
    EXPECT_EQ(Found(Query("701"))["GOODSITEM_DETAIL"], "");
}

TEST_F(ServerRecordAnswerTest, TheHandlerServesVersion2Only) {
    TransactionHandler handler(*db, {}, [] { return kNow; });
    std::int32_t demoSession = db->CreateSession(*db->FindAccount("8001", "demo"), kNow);
    std::int32_t directSession = db->CreateSession(*db->FindAccount("8001", "direct"), kNow);
    auto ask = [&](int version, std::string_view account, std::int32_t session, std::string_view data) {
        return handler.Handle("<WER>" + std::to_string(version) + "</WER><WCID>8001</WCID><AC>" + std::string(account) +
                              "</AC><OP>7</OP><ID>601</ID><NUMBER>1</NUMBER>" + "<LCID>2052</LCID><RAND>" +
                              std::to_string(session) + "</RAND><DATA>" + std::string(data) + "\x07</DATA>\n");
    };
    EXPECT_EQ(ask(2, "demo", demoSession, Query("601")).substr(0, 2), "1\n");
    EXPECT_EQ(ask(1, "demo", demoSession, Query("601")), "-100\n");
    EXPECT_EQ(ask(3, "demo", demoSession, Query("601")), "-100\n");
    EXPECT_EQ(ask(2, "demo", demoSession, Query("601 OR 1=1")), "-108\n");
    EXPECT_EQ(ask(2, "direct", directSession, Query("601")), "0\n");
}

}  // namespace
}  // namespace tallux::server
