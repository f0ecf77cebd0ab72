// The remote-area search's stand-in: the form body the client posts, the
// prefix match and the page the client reads.

#include "server/RemoteAreaAnswer.h"

#include <gtest/gtest.h>

#include "server/SqliteStatement.h"
#include "tests/server/DemoPages.h"

namespace tallux::server {
namespace {

// The client's body for country and postcode (already form-encoded).
std::string Body(std::string_view country, std::string_view postcode) {
    return "searchCriteria=searchCriteria&VTI-GROUP=0&selectedCtry=" + std::string(country) +
           "&VTI-GROUP=3&inputPostalCode=" + std::string(postcode) + "&VTI-GROUP=2&inputCity=";
}

constexpr std::string_view kQuery = "fromFilter=true&DPEECTR=N&cntry_cd=VN&isoCountryCode=EN";

TEST(RemoteAreaRequest, DecodesTheClientsForm) {
    const struct {
        std::string body;
        std::optional<std::pair<std::string, std::string>> request;  // country, postcode
    } cases[] = {
        {Body("AU", "0872"), std::pair{"AU", "0872"}},
        {Body("au", "0872+9"), std::pair{"AU", "0872 9"}},  // "+" a blank, the country upper-cased
        {Body("+GB+", "KW15%201"), std::pair{"GB", "KW15 1"}},
        {Body("A%26B%3D1", "A%26B%3D1"), std::pair{"A&B=1", "A&B=1"}},  // one value each
        {Body("AU", "08%7"), std::pair{"AU", "08%7"}},                  // a broken escape stays
        {"inputPostalCode=0872&selectedCtry=AU", std::pair{"AU", "0872"}},
        {"selectedCtry=AU&inputPostalCode=0872&inputPostalCode=9999", std::pair{"AU", "0872"}},
        {"searchCriteria=searchCriteria&VTI-GROUP=0&VTI-GROUP=3&inputPostalCode=0872", std::nullopt},
        {"selectedCtry=AU&inputCity=Alice", std::nullopt},
        {Body("", "0872"), std::nullopt},
        {Body("AU", "++"), std::nullopt},
        {Body("AU", ""), std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        std::optional<RemoteAreaRequest> request = ParseRemoteAreaRequest(c.body);
        ASSERT_EQ(request.has_value(), c.request.has_value()) << c.body;
        if (!request) continue;
        EXPECT_EQ(request->country, c.request->first) << c.body;
        EXPECT_EQ(request->postcode, c.request->second) << c.body;
    }
}

TEST(RemoteAreaRequest, CodesMeetWhenEitherIsAPrefixOfTheOther) {
    const struct {
        const char* stored;
        const char* searched;
        bool meet;
    } cases[] = {
        {"0870", "087", true},    {"0875", "087", true},     {"0872", "0872", true}, {"0872", "0872 9", true},
        {"0872", "08721", true},  {"0872", "0873", false},   {"0872", "08", true},   {"0872", "1", false},
        {"X0A", "x0a 0h0", true}, {"X0A", "X0B 0H0", false}, {"KW15", "kw1", true},  {"HS1", " h s 1 ", true},
        {"Y0B", "y0", true},      {"0872", "", false},       {"0872", "   ", false}, {"", "0872", false},
        {"99110", "991", true},   {"0991", "991", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PostcodesMeet(c.stored, c.searched), c.meet) << c.stored << " / " << c.searched;
        EXPECT_EQ(PostcodesMeet(c.searched, c.stored), c.meet) << c.searched << " / " << c.stored;
    }
    EXPECT_EQ(PostcodeKey(" x0a 0h0\t"), "X0A0H0");
}

class RemoteAreaAnswerTest : public test::DemoPagesTest {
protected:
    test::PageAnswer Search(std::string_view country, std::string_view postcode) {
        return Ask("POST", kRemoteAreaPath, kQuery, Body(country, postcode));
    }
    // The codes of the answer's rows, checking each row's shape.
    static std::string Codes(const test::PageAnswer& page) {
        std::string codes;
        for (const std::vector<std::string>& row : test::TableRows(page.body)) {
            if (row.size() != 4) return "<row of " + std::to_string(row.size()) + " cells>";
            codes += (codes.empty() ? "" : " ") + row[3];
        }
        return codes;
    }
};

TEST_F(RemoteAreaAnswerTest, RowsWhoseCodeAndThePostcodeArePrefixesOfOneAnother) {
    const struct {
        const char* country;
        const char* postcode;
        const char* codes;
    } cases[] = {
        {"AU", "087", "0870 0871 0872 0873 0874 0875"},
        {"AU", "0872", "0872"},
        {"AU", "0872+9", "0872"},
        {"AU", "08721", "0872"},
        {"au", "+0+8+7+5+", "0875"},
        {"AU", "085", "0850 0851 0852 0853 0854"},
        {"CA", "x0a+0h0", "X0A"},
        {"GB", "KW15+1AB", "KW15"},
        {"US", "99762-1234", "99762"},
        {"NZ", "0991", "0991"},
    };
    for (const auto& c : cases) {
        test::PageAnswer page = Search(c.country, c.postcode);
        ASSERT_EQ(page.status, 200) << c.country << " " << c.postcode;
        EXPECT_EQ(Codes(page), c.codes) << c.country << " " << c.postcode;
    }
    test::PageAnswer alice = Search("AU", "0872");
    EXPECT_NE(alice.head.find("\r\nContent-Type: text/html; charset=UTF-8\r\n"), std::string::npos) << alice.head;
    EXPECT_NE(alice.body.find("<meta charset=\"utf-8\">"), std::string::npos);
    // What the client reads: the header row, then the rows up to "</table".
    const std::size_t header = alice.body.find(">Postal Code<");
    ASSERT_NE(header, std::string::npos);
    EXPECT_EQ(test::TableRows(alice.body.substr(header)),
              (std::vector<std::vector<std::string>>{{"Australia", "Alice Springs", "NT", "0872"}}));
    EXPECT_NE(alice.body.find("</table>", header), std::string::npos);
}

TEST_F(RemoteAreaAnswerTest, OnePrefixHoldsMoreCodesThanTheClientLists) {
    const auto rows = test::TableRows(Search("ID", "991").body);
    ASSERT_EQ(rows.size(), 45u);
    EXPECT_EQ(rows.front(), (std::vector<std::string>{"Indonesia", "Jayapura", "Papua", "99110"}));
    EXPECT_EQ(rows.back(), (std::vector<std::string>{"Indonesia", "Skouw", "Papua", "99154"}));
    EXPECT_EQ(Codes(Search("ID", "9915")), "99150 99151 99152 99153 99154");
}

TEST_F(RemoteAreaAnswerTest, NoneIsAPageSayingSo) {
    const struct {
        const char* country;
        const char* postcode;
        const char* says;
    } cases[] = {
        {"AU", "2000", "2000 is not a remote area"},
        {"ZZ", "0872", "0872 is not a remote area"},  // no such country
        {"US", "0872", "0872 is not a remote area"},  // another country's code
        {"AU", "%3Cb%3E%26", "&lt;b&gt;&amp; is not a remote area"},
    };
    for (const auto& c : cases) {
        test::PageAnswer page = Search(c.country, c.postcode);
        ASSERT_EQ(page.status, 200);
        EXPECT_NE(page.body.find(c.says), std::string::npos) << page.body;
        EXPECT_EQ(page.body.find("Postal Code"), std::string::npos);
        EXPECT_EQ(page.body.find("<b>"), std::string::npos);
    }
}

TEST_F(RemoteAreaAnswerTest, RoutedOnItsPathForPostsWithBothFields) {
    EXPECT_EQ(Ask("POST", kRemoteAreaPath, "", Body("AU", "0872")).status, 200);  // any query
    EXPECT_EQ(Ask("GET", kRemoteAreaPath, kQuery).status, 405);
    EXPECT_EQ(Ask("POST", kRemoteAreaPath, kQuery, "selectedCtry=AU").status, 400);
    EXPECT_EQ(Ask("POST", kRemoteAreaPath, kQuery, Body("AU", "+")).status, 400);
    EXPECT_EQ(Ask("POST", "/jsp/Other", kQuery, Body("AU", "0872")).status, 404);
    // Stored codes as written: blanks and letter case do not matter.
    ExecSql(db->Handle(), "INSERT INTO remote_areas VALUES ('gb', 'United Kingdom', 'Tobermory', 'Mull', 'pa75 6')");
    EXPECT_EQ(Codes(Search("GB", "PA756NR")), "pa75 6");
}

}  // namespace
}  // namespace tallux::server
