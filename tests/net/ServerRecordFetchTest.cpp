#include "net/ServerRecordFetch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/ResultCodes.h"
#include "tests/net/ScriptedPeer.h"
#include "tests/net/TransactionTestSupport.h"
#include "tests/support/GbkText.h"

namespace tallux {
namespace {

std::string Element(const std::string& tag, const std::string& value) {
    return "\x07<" + tag + ">" + value + "</" + tag + ">\x07";
}

// An operation 7 answer with every tag a waybill reads, and some it does not.
std::string RecordAnswer() {
    std::string a = "1\n" + Element("RID", "601");
    a += Element("SNAME", "S1") + Element("SUNIT", "S2") + Element("SADDR", "S3") + Element("SPHONE", "0755-1");
    a += Element("SCITY", "S5") + Element("SPOST", "518000") + Element("SPROVINCE", "S7") + Element("SCOUNTRY", "S8");
    a += Element("RNAME", "O'Neil") + Element("RUNIT", "R2") + Element("RADDR", "line 1\nline 2");
    a += Element("RPHONE", "+1 416") + Element("RCITY", "R5") + Element("RPOST", "M5V") + Element("RPROVINCE", "R7");
    a += Element("RCOUNTRY", "Canada") + Element("WEIGHT", "1.500") + Element("WEIGHTB", "1.400");
    a += Element("DATE", "2024.05.09 15:00:00") + Element("ADDRFROM", test::G("深圳"));
    a += Element("DES", test::G("加拿大")) + Element("GOODS", "Tea") + Element("PACK", "box");
    a += Element("TRANSNOTE", "dry") + Element("DVALUE", "8000") + Element("IVALUE", "500") + Element("ITEM", "3");
    a += Element("AMOUNT", "260.00") + Element("PAYWAY", "2") + Element("MONEY", "CAD") + Element("GOODST", "12.5");
    a += Element("NUM", "EE600000601CN") + Element("NO", "T-9") + Element("RNO", "REF") + Element("MARK", "GIFT");
    a += Element("CNO", "C-1") + Element("DEPART", "D1") + Element("SEMAIL", "s@x") + Element("REMAIL", "r@x");
    a += Element("RSMS", "1390") + Element("PAYDIR", "CC") + Element("SSMS", "1380") + Element("QUANTITY", "4");
    a += Element("GPRICE", "2000") + Element("ITEMTYPE", "1") + Element("GOODSA", test::G("茶"));
    a += Element("GCODEA", "A") + Element("GCODEB", "B") + Element("GCODEC", "C") + Element("GCUSTOM", "2.10");
    a += Element("GCRATE", "0.0600") + Element("EMSKIND", test::G("国际特快专递"));
    // Operation 11 sends these; a server record has none of them to print.
    a += Element("LANGUAGE", "2") + Element("MEMO", "memo") + Element("BY1", "spare") + Element("GOODSC", "9");
    a += Element("GOODSITEM_DETAIL", "3\t15.00\tGreen tea\t0.00\t0.0000\t" + test::G("绿茶") +
                                         "\t090210\t\t\n"
                                         "1\t35.00\tSilk scarf\t2.10\t0.0600\t\t621420\tb\tc\n");
    return a;
}

class ServerRecordFetchTest : public ::testing::Test {
protected:
    SessionValues session = test::TestSession();
    ShipmentRecord record{};
    std::vector<GoodsLineRecord> goods;

    RecordFetchResult Fetch(const std::string& reply, std::int32_t irid = 601, std::string* body = nullptr) {
        test::ScriptedPeer peer(reply);
        ServerAddress server("127.0.0.1", peer.Port());
        RecordFetchResult result = FetchServerRecord(test::TestContext(server, session), irid, record, goods);
        if (body) *body = test::RequestBody(peer.Request());
        return result;
    }
};

TEST_F(ServerRecordFetchTest, SendsOperation7AndReadsWhatTheWaybillPrints) {
    goods.assign(5, GoodsLineRecord{});  // stale lines of an earlier fetch must go
    std::string body;
    RecordFetchResult result = Fetch(test::HttpOk(RecordAnswer()), 601, &body);
    EXPECT_EQ(body,
              "<WER>2</WER><WCID>8001</WCID><AC>acc01</AC><OP>7</OP><ID>601</ID><NUMBER>1</NUMBER>"
              "<LCID>2052</LCID><RAND>4711</RAND><DATA> FROM varno.dbo.client_rec WHERE irid=601\x07</DATA>\n");
    ASSERT_TRUE(result.Found());
    EXPECT_TRUE(result.message.empty());
    EXPECT_EQ(record.id, 601);
    EXPECT_EQ(record.senderName.view(), "S1");
    EXPECT_EQ(record.senderCompany.view(), "S2");
    EXPECT_EQ(record.senderAddress.view(), "S3");
    EXPECT_EQ(record.senderPhone.view(), "0755-1");
    EXPECT_EQ(record.senderCity.view(), "S5");
    EXPECT_EQ(record.senderPostcode.view(), "518000");
    EXPECT_EQ(record.senderProvince.view(), "S7");
    EXPECT_EQ(record.senderCountry.view(), "S8");
    EXPECT_EQ(record.senderEmail.view(), "s@x");
    EXPECT_EQ(record.senderSms.view(), "1380");
    EXPECT_EQ(record.receiverName.view(), "O'Neil");
    EXPECT_EQ(record.receiverCompany.view(), "R2");
    EXPECT_EQ(record.receiverAddress.view(), "line 1\nline 2");
    EXPECT_EQ(record.receiverPhone.view(), "+1 416");
    EXPECT_EQ(record.receiverCity.view(), "R5");
    EXPECT_EQ(record.receiverPostcode.view(), "M5V");
    EXPECT_EQ(record.receiverProvince.view(), "R7");
    EXPECT_EQ(record.receiverCountry.view(), "Canada");
    EXPECT_EQ(record.receiverEmail.view(), "r@x");
    EXPECT_EQ(record.receiverSms.view(), "1390");
    EXPECT_DOUBLE_EQ(record.weight, 1.5);
    EXPECT_DOUBLE_EQ(record.actualWeight, 1.4);
    EXPECT_EQ(record.businessYear, 2024);
    EXPECT_EQ(record.businessMonth, 5);
    EXPECT_EQ(record.businessDay, 9);
    EXPECT_EQ(record.origin.view(), test::G("深圳"));
    EXPECT_EQ(record.destination.view(), test::G("加拿大"));
    EXPECT_EQ(record.expressKind.view(), test::G("国际特快专递"));
    EXPECT_EQ(record.goodsDescription.view(), "Tea");
    EXPECT_EQ(record.packing.view(), "box");
    EXPECT_EQ(record.consignmentRemark.view(), "dry");
    EXPECT_EQ(record.declaredValue, 8000);
    EXPECT_EQ(record.insuredValue, 500);
    EXPECT_EQ(record.pieces, 3);
    EXPECT_DOUBLE_EQ(record.fee, 260.0);
    EXPECT_EQ(record.payment, 2);
    EXPECT_EQ(record.currency.view(), "CAD");
    EXPECT_DOUBLE_EQ(record.codGoodsAmount, 12.5);
    EXPECT_EQ(record.waybillNumber.view(), "EE600000601CN");
    EXPECT_EQ(record.transferNumber.view(), "T-9");
    EXPECT_EQ(record.referenceNumber.view(), "REF");
    EXPECT_EQ(record.labelText.view(), "GIFT");
    EXPECT_EQ(record.customsNumber.view(), "C-1");
    EXPECT_EQ(record.department.view(), "D1");
    EXPECT_EQ(record.settlementInstruction.view(), "CC");
    EXPECT_EQ(record.goodsQuantity, 4);
    EXPECT_EQ(record.goodsUnitPrice, 2000);
    EXPECT_EQ(record.itemType, 1);
    EXPECT_EQ(record.goodsAlias.view(), test::G("茶"));
    EXPECT_EQ(record.goodsCodeA.view(), "A");
    EXPECT_EQ(record.goodsCodeB.view(), "B");
    EXPECT_EQ(record.goodsCodeC.view(), "C");
    EXPECT_DOUBLE_EQ(record.duty, 2.1);
    EXPECT_DOUBLE_EQ(record.dutyRate, 0.06);
    // Not among the tags a server record's waybill reads.
    EXPECT_EQ(record.receiverLanguage, 0);
    EXPECT_TRUE(record.remark.empty());
    EXPECT_TRUE(record.spare1.empty());
    EXPECT_DOUBLE_EQ(record.codSettledAmount, 0.0);

    ASSERT_EQ(goods.size(), 2u);
    EXPECT_EQ(record.goodsLineCount, 2);
    EXPECT_EQ(goods[0].id, 1);
    EXPECT_EQ(goods[0].parentId, 601);
    EXPECT_EQ(goods[0].quantity, 3);
    EXPECT_DOUBLE_EQ(goods[0].unitPrice, 15.0);
    EXPECT_EQ(goods[0].description.view(), "Green tea");
    EXPECT_EQ(goods[0].alias.view(), test::G("绿茶"));
    EXPECT_EQ(goods[0].codeA.view(), "090210");
    EXPECT_EQ(goods[1].id, 2);
    EXPECT_DOUBLE_EQ(goods[1].duty, 2.1);
    EXPECT_DOUBLE_EQ(goods[1].dutyRate, 0.06);
    EXPECT_EQ(goods[1].codeC.view(), "c");
}

TEST_F(ServerRecordFetchTest, AnswersWithoutARecordChangeNothing) {
    struct Case {
        const char* what;
        std::string reply;
        RecordFetchStatus status;
        int code;
        std::string message;
    } cases[] = {
        {"count 0", test::HttpOk("0\n" + Element("NUM", "X")), RecordFetchStatus::NotFound, 0, "没有符合条件的记录。"},
        {"no field section", test::HttpOk("1\n"), RecordFetchStatus::NotFound, 1, "没有符合条件的记录。"},
        {"only text", test::HttpOk("1\nEE600000601CN\n"), RecordFetchStatus::NotFound, 1, "没有符合条件的记录。"},
        {"element never closed", test::HttpOk("1\n\x07<NUM>EE600000601CN"), RecordFetchStatus::NotFound, 1,
         "没有符合条件的记录。"},
        {"another record's id", test::HttpOk("1\n" + Element("RID", "602") + Element("NUM", "X")),
         RecordFetchStatus::NotFound, 1, "没有符合条件的记录。"},
        {"negative", test::HttpOk("-108\n"), RecordFetchStatus::ServerFailed, -108, "查询失败。返回值：-108"},
        {"empty answer", test::HttpOk(""), RecordFetchStatus::TransportFailed, 0, "与服务器通讯失败。返回值：0"},
        {"bad status", "HTTP/1.0 404 Not Found\r\n\r\n", RecordFetchStatus::TransportFailed, -6,
         "与服务器通讯失败。返回值：-6"},
    };
    for (const Case& c : cases) {
        record = ShipmentRecord{};
        record.id = 99;
        record.waybillNumber.assign("KEEP");
        goods.assign(1, GoodsLineRecord{});
        RecordFetchResult result = Fetch(c.reply);
        EXPECT_EQ(result.status, c.status) << c.what;
        EXPECT_EQ(result.code, c.code) << c.what;
        EXPECT_EQ(result.message, c.message) << c.what;
        EXPECT_EQ(record.id, 99) << c.what;
        EXPECT_EQ(record.waybillNumber.view(), "KEEP") << c.what;
        EXPECT_EQ(goods.size(), 1u) << c.what;
    }
}

TEST_F(ServerRecordFetchTest, PartialAnswersReadAsFarAsTheyGo) {
    struct Case {
        const char* what;
        std::string payload;
        std::string number;
        std::size_t goodsLines;
    } cases[] = {
        {"one tag, no id, no goods", Element("NUM", "N1"), "N1", 0},
        {"its own id", Element("RID", "601") + Element("NUM", "N2"), "N2", 0},
        {"goods stop at a short line",
         Element("NUM", "N3") + Element("GOODSITEM_DETAIL", "1\t2\tx\t0\t0\t\t\t\t\n7\t1\n1\t2\ty\t0\t0\t\t\t\t\n"),
         "N3", 1},
        {"an element after a broken one", "\x07<NO>T1" + Element("NUM", "N4"), "N4", 0},
        {"a number wider than its field", Element("NUM", std::string(40, '9')), std::string(31, '9'), 0},
    };
    for (const Case& c : cases) {
        goods.assign(3, GoodsLineRecord{});
        ASSERT_TRUE(Fetch(test::HttpOk("1\n" + c.payload)).Found()) << c.what;
        EXPECT_EQ(record.id, 601) << c.what;
        EXPECT_EQ(record.waybillNumber.view(), c.number) << c.what;
        EXPECT_EQ(goods.size(), c.goodsLines) << c.what;
        EXPECT_EQ(record.goodsLineCount, static_cast<std::int32_t>(c.goodsLines)) << c.what;
        EXPECT_DOUBLE_EQ(record.weight, 0.0) << c.what;
    }
}

TEST(ServerRecordQuery, NamesTheRecord) {
    EXPECT_EQ(ServerRecordQuery(7), " FROM varno.dbo.client_rec WHERE irid=7");
    EXPECT_EQ(ServerRecordQuery(2147483647), " FROM varno.dbo.client_rec WHERE irid=2147483647");
}

}  // namespace
}  // namespace tallux
