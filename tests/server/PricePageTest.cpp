// EmsPriceQuery: the price page a client opens in the browser when it is
// not logged in.

#include "server/PricePage.h"

#include <gtest/gtest.h>

#include "server/PriceQueryAnswer.h"
#include "server/SqliteStatement.h"
#include "tests/server/DemoPages.h"
#include "tests/support/GbkText.h"

namespace tallux::server {
namespace {

using test::G;

// The client's query for 广东 (GBK B9E3 B6AB), 2.5 kg, a parcel.
constexpr std::string_view kGuangdong = "EmsPriceQuery&w=8001&itype=1&fweight=2.500&cdes=%B9%E3%B6%AB";

TEST(PricePageRequest, TakesWhatTheClientSends) {
    std::optional<PricePageRequest> request = ParsePricePageRequest(QueryString(kGuangdong));
    ASSERT_TRUE(request);
    EXPECT_EQ(request->site, "8001");
    EXPECT_EQ(request->itemType, 1);
    EXPECT_EQ(request->grams, 2500);
    EXPECT_EQ(request->destinationGbk, G("广东"));
    // What the client encodes reaches the page as typed.
    request = ParsePricePageRequest(QueryString("EmsPriceQuery&w=8001&itype=0&fweight=0.001&cdes=A%26B%23%20C"));
    ASSERT_TRUE(request);
    EXPECT_EQ(request->destinationGbk, "A&B# C");
    EXPECT_EQ(request->grams, 1);
}

TEST(PricePageRequest, RefusesMissingAndBadParameters) {
    const std::string valid = "w=8001&itype=1&fweight=2.5&cdes=US";
    struct Case {
        const char* name;
        std::string from, to;
    } cases[] = {
        {"no site", "w=8001&", ""},
        {"empty site", "w=8001", "w="},
        {"item type 3", "itype=1", "itype=3"},
        {"item type -1", "itype=1", "itype=-1"},
        {"item type 01", "itype=1", "itype=01"},
        {"no item type", "itype=1&", ""},
        {"weight not a number", "fweight=2.5", "fweight=abc"},
        {"weight with a tail", "fweight=2.5", "fweight=2.5kg"},
        {"weight comma", "fweight=2.5", "fweight=2,5"},
        {"weight 0", "fweight=2.5", "fweight=0"},
        {"weight negative", "fweight=2.5", "fweight=-1"},
        {"weight below a gram", "fweight=2.5", "fweight=0.0001"},
        {"weight nan", "fweight=2.5", "fweight=nan"},
        {"weight inf", "fweight=2.5", "fweight=inf"},
        {"grams beyond int32", "fweight=2.5", "fweight=3000000"},
        {"no weight", "fweight=2.5&", ""},
        {"no destination", "&cdes=US", ""},
        {"empty destination", "cdes=US", "cdes="},
        {"destination of 64 bytes", "cdes=US", "cdes=" + std::string(64, 'A')},
        {"destination with a line feed", "cdes=US", "cdes=U%0AS"},
    };
    ASSERT_TRUE(ParsePricePageRequest(QueryString("EmsPriceQuery&" + valid)));
    for (const Case& c : cases) {
        std::string query = valid;
        query.replace(query.find(c.from), c.from.size(), c.to);
        EXPECT_FALSE(ParsePricePageRequest(QueryString("EmsPriceQuery&" + query))) << c.name;
    }
}

class PricePageTest : public test::DemoPagesTest {
protected:
    test::PageAnswer Page(std::string_view query) { return Ask("GET", CgiRouter::kCgiPath, query); }
};

TEST_F(PricePageTest, ListsTheQuotesOfOperationNine) {
    test::PageAnswer page = Page(kGuangdong);
    ASSERT_EQ(page.status, 200) << page.head;
    EXPECT_NE(page.head.find("\r\nContent-Type: text/html; charset=UTF-8\r\n"), std::string::npos) << page.head;
    EXPECT_NE(page.body.find("<meta charset=\"utf-8\">"), std::string::npos);
    EXPECT_NE(page.body.find("<td>广东</td>"), std::string::npos);
    EXPECT_NE(page.body.find("<td>包裹</td>"), std::string::npos);
    EXPECT_NE(page.body.find("<td>2.500 公斤</td>"), std::string::npos);

    const auto rows = test::TableRows(page.body.substr(page.body.find("class=\"prices\"")));
    const std::vector<PriceQuote> quotes = QuotePrices(db->Handle(), "8001", 1, 2500, "广东");
    ASSERT_EQ(rows.size(), quotes.size());
    ASSERT_EQ(rows.size(), 7u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        ASSERT_EQ(rows[i].size(), 6u);
        EXPECT_EQ(rows[i][0], quotes[i].kindName);
        EXPECT_EQ(rows[i][1], quotes[i].kindCode);
        EXPECT_EQ(rows[i][3], "2.500");
    }
    EXPECT_EQ(rows[0], (std::vector<std::string>{"国内特快专递", "GNTK", "16.00", "2.500", "1 - 2 天",
                                                 "首重1000克12.00元<br>续重每1000克2.00元<br>计费重量2500克<br>"
                                                 "当日收寄，可查询签收信息"}));

    // The demo's international query: the anchors of the form's price query.
    auto us = test::TableRows(Page("EmsPriceQuery&w=8001&itype=1&fweight=2.500&cdes=%C3%C0%B9%FA").body);
    ASSERT_FALSE(us.empty());
    EXPECT_EQ(us[0][1] + " " + us[0][2] + " " + us[0][4], "GJTK 440.00 3 - 5 天");
    us = test::TableRows(Page("EmsPriceQuery&w=8001&itype=0&fweight=0.5&cdes=US").body);
    ASSERT_FALSE(us.empty());
    EXPECT_EQ(us[0][1] + " " + us[0][2], "GJTK 160.00");
}

TEST_F(PricePageTest, EchoedTextIsEscaped) {
    ExecSql(db->Handle(), "UPDATE sites SET name = 'A&B <i>' WHERE site_id = '8001'");
    test::PageAnswer page = Page("EmsPriceQuery&w=8001&itype=2&fweight=1&cdes=%3Cb%3E%22'");
    ASSERT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("<td>&lt;b&gt;&quot;&#39;</td>"), std::string::npos) << page.body;
    EXPECT_NE(page.body.find("8001 A&amp;B &lt;i&gt;"), std::string::npos);
    EXPECT_EQ(page.body.find("<b>"), std::string::npos);
    EXPECT_EQ(page.body.find("<i>"), std::string::npos);
    EXPECT_NE(page.body.find("没有查询结果。"), std::string::npos);  // no such destination
    EXPECT_TRUE(test::TableRows(page.body).empty());
}

TEST_F(PricePageTest, BadRequestsAreRefused) {
    const struct {
        const char* query;
        int status;
    } cases[] = {
        {"EmsPriceQuery&w=9999&itype=1&fweight=2.5&cdes=US", 400},  // no such site
        {"EmsPriceQuery&w=8001&itype=5&fweight=2.5&cdes=US", 400},
        {"EmsPriceQuery&w=8001&itype=1&fweight=x&cdes=US", 400},
        {"EmsPriceQuery&w=8001&itype=1&fweight=0&cdes=US", 400},
        {"EmsPriceQuery&w=8001&itype=1&fweight=2.5", 400},
        {"EmsPriceQuery", 400},
    };
    for (const auto& c : cases) EXPECT_EQ(Page(c.query).status, c.status) << c.query;
    EXPECT_EQ(Ask("POST", CgiRouter::kCgiPath, kGuangdong).status, 405);
    CgiRouter withoutDatabase(*login, "");
    HttpRequest request;
    request.method = "GET";
    request.path = std::string(CgiRouter::kCgiPath);
    request.query = std::string(kGuangdong);
    EXPECT_EQ(test::SplitAnswer(withoutDatabase.Answer(request)).status, 501);
}

}  // namespace
}  // namespace tallux::server
