#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "net/LoginSession.h"
#include "query/PriceQuery.h"
#include "tests/net/TransactionTestSupport.h"
#include "tests/support/GbkText.h"
#include "text/FixedPoint.h"
#include "text/GbkCodec.h"

namespace tallux {
namespace {

using test::G;

KindList Kinds() {
    KindList kinds;
    kinds.Append("GNTK", G("国内特快专递"));
    kinds.Append("GJTK", G("国际特快专递"));
    kinds.Append("XB", G("国际小包"));
    return kinds;
}

// "code:kind:freight:days:remark" per row.
std::vector<std::string> Rows(const PriceQueryReply& reply) {
    std::vector<std::string> rows;
    for (const PriceQueryRow& row : reply.rows)
        rows.push_back(std::to_string(row.number) + ":" + row.code + ":" + Utf16ToUtf8(row.kind) + ":" +
                       Utf16ToUtf8(row.freightText) + ":" + Utf16ToUtf8(row.days) + ":" + Utf16ToUtf8(row.remark));
    return rows;
}

TEST(PriceQuery, RepliesGiveRowsWithoutGapsAndStopWhereALineStops) {
    const KindList kinds = Kinds();
    using V = std::vector<std::string>;
    const struct {
        const char* what;
        std::string answer;
        std::int32_t code;
        V rows;
    } cases[] = {
        {"two kinds", G("2\nGNTK\t16\t2.500\t1\t2\t首重\t续重\nGJTK\t440.5\t2.500\t3\t5\t \u3000说明\r\n"), 2,
         V{"1:GNTK:国内特快专递:16.00:1 - 2 天:首重\r\n续重", "2:GJTK:国际特快专递:440.50:3 - 5 天:说明"}},
        {"an unknown code adds no row and leaves no gap", "3\nGNTK\t1\tx\t0\t0\t\nZZZ\t2\tx\t1\t1\t\nXB\t3\tx\t2\t0\n",
         3, V{"1:GNTK:国内特快专递:1.00::", "2:XB:国际小包:3.00:2 - 0 天:"}},
        {"no results", "0\nGNTK\t16\tx\t1\t2\t\n", 0, V{}},
        {"a refusal", "-15\n", -15, V{}},
        {"a line without a TAB ends the reading", "2\nGNTK\t1\tx\t1\t1\t\nnothing\nGJTK\t2\tx\t1\t1\t\n", 2,
         V{"1:GNTK:国内特快专递:1.00:1 - 1 天:"}},
        {"a last line without its line feed is not read", "2\nGNTK\t1\tx\t1\t1\t\nGJTK\t2\tx\t1\t1\t", 2,
         V{"1:GNTK:国内特快专递:1.00:1 - 1 天:"}},
        {"a line that stops after the freight", "2\nGNTK\t7.5\nGJTK\t2\tx\t1\t1\t\n", 2,
         V{"1:GNTK:国内特快专递:7.50::"}},
        {"a line that stops after the minimum days", "2\nGNTK\t7\tx\t3\nGJTK\t2\tx\t1\t1\t\n", 2,
         V{"1:GNTK:国内特快专递:7.00:3 - 0 天:"}},
        {"a remark of blanks only", "1\nGNTK\t7\tx\t0\t0\t \t \r\n", 1, V{"1:GNTK:国内特快专递:7.00::"}},
        {"a remark ending in a character whose trail byte is A1", "1\nGNTK\t7\tx\t0\t0\t" + G("啊") + "\xA1\n", 1,
         V{"1:GNTK:国内特快专递:7.00::" + Utf16ToUtf8(GbkToUtf16(G("啊") + "\xA1"))}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PriceQueryReply reply = ParsePriceQueryReply(c.answer, kinds);
        EXPECT_EQ(reply.code, c.code);
        EXPECT_EQ(Rows(reply), c.rows);
    }
}

TEST(PriceQuery, TheDetailShowsTheRemarkOnLinesOfItsOwn) {
    const PriceQueryReply reply = ParsePriceQueryReply(G("1\nGJTK\t440\tx\t3\t5\t报价含燃油\t不含关税\n"), Kinds());
    ASSERT_EQ(reply.rows.size(), 1u);
    EXPECT_EQ(Utf16ToUtf8(PriceDetailText(reply.rows[0])),
              "类别:国际特快专递\r\n运费:440.00\r\n时效:3 - 5 天\r\n--- 备注 ---\r\n报价含燃油\r\n不含关税");
    EXPECT_EQ(Utf16ToUtf8(PriceQueryCaption(u"美国", 2.5, 1)), "客户报价查询结果[美国,2.500kg,包裹]");
}

TEST(PriceQuery, RequestsSendGramsAndTheDestinationOrSayWhyNot) {
    ServerAddress server("127.0.0.1", 1);
    const SessionValues session = test::TestSession();
    const TransactionContext context = test::TestContext(server, session);
    const PriceQueryRequest half = BuildPriceQueryRequest(context, G("美国"), 0.5, 1, kPriceQueryFromDialog);
    ASSERT_TRUE(half.body) << half.message;
    EXPECT_EQ(*half.body,
              "<WER>3</WER><WCID>8001</WCID><AC>acc01</AC><OP>9</OP><ID>1</ID><NUMBER>500</NUMBER>"
              "<LCID>2052</LCID><RAND>4711</RAND><DATA>" +
                  G("美国") + "\n\x07</DATA>\n\x07");
    EXPECT_NE(BuildPriceQueryRequest(context, "US", 2.5, 0, kPriceQueryFromForm).body->find("<WER>1</WER>"),
              std::string::npos);

    const struct {
        const char* what;
        std::string destination;
        double kg;
        int itemType;
        std::string message;
    } refused[] = {
        {"no weight", "US", 0, 1, kWeightNeededMessage},
        {"a weight of a gram", "US", 0.001, 1, kWeightNeededMessage},
        {"no number", "US", std::numeric_limits<double>::quiet_NaN(), 1, kWeightNeededMessage},
        {"grams beyond int32", "US", 3e6, 1, kFixedOutOfRange},
        {"no destination", "", 1, 1, "[目的地]不得短于 1 字符。"},
        {"a line feed in the destination", "U\nS", 1, 1, "目的地含有不能发送的字符。"},
        {"an item type of 3", "US", 1, 3, "物品类型错误。"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        const PriceQueryRequest request = BuildPriceQueryRequest(context, c.destination, c.kg, c.itemType, 3);
        EXPECT_FALSE(request.body);
        EXPECT_EQ(request.message, c.message);
    }
}

TEST(PriceQuery, ThePricePageAddressKeepsEachValueWhole) {
    const struct {
        const char* what;
        std::string host;
        std::uint16_t port;
        std::string site;
        int itemType;
        double kg;
        std::string destination;
        std::string url;
    } cases[] = {
        {"another port is named, GBK bytes encoded", "127.0.0.1", 8080, "8001", 1, 2.5, G("广东"),
         "http://127.0.0.1:8080/cgi-bin/DIzur.dll?EmsPriceQuery&w=8001&itype=1&fweight=2.500&cdes=%B9%E3%B6%AB"},
        {"port 80 is left out", "prices.example", 80, "8001", 0, 0.5, "US",
         "http://prices.example/cgi-bin/DIzur.dll?EmsPriceQuery&w=8001&itype=0&fweight=0.500&cdes=US"},
        {"an ampersand stays in the destination", "h", 81, "8001", 2, 1, "A&itype=0",
         "http://h:81/cgi-bin/DIzur.dll?EmsPriceQuery&w=8001&itype=2&fweight=1.000&cdes=A%26itype%3D0"},
        {"a hash and a blank reach the page", "h", 80, "80 01#x", 1, 12.3456, "New York #5",
         "http://h/cgi-bin/DIzur.dll?EmsPriceQuery&w=80%2001%23x&itype=1&fweight=12.346&cdes=New%20York%20%235"},
        {"unreserved marks and a percent sign", "h", 80, "8001", 1, 0.0015, "a-b.c_d~e%f+g",
         "http://h/cgi-bin/DIzur.dll?EmsPriceQuery&w=8001&itype=1&fweight=0.002&cdes=a-b.c_d~e%25f%2Bg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PriceQueryPageUrl(c.host, c.port, c.site, c.itemType, c.kg, c.destination), c.url);
    }
}

}  // namespace
}  // namespace tallux
