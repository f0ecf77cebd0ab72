#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "net/DestinationTable.h"
#include "net/ServerSettings.h"
#include "preentry/RemoteArea.h"
#include "tests/net/LoopbackPorts.h"
#include "tests/net/ScriptedPeer.h"
#include "tests/preentry/RemoteAreaPage.h"
#include "tests/support/GbkText.h"
#include "tests/support/TempDir.h"
#include "text/GbkCodec.h"

namespace tallux {
namespace {

using test::G;
using test::RemoteAreaPage;
using Row = std::array<std::string, 4>;  // three cells and the code, UTF-8

std::vector<Row> Rows(const std::vector<RemoteAreaEntry>& entries) {
    std::vector<Row> rows;
    for (const RemoteAreaEntry& e : entries)
        rows.push_back(
            {Utf16ToUtf8(e.cells[0]), Utf16ToUtf8(e.cells[1]), Utf16ToUtf8(e.cells[2]), Utf16ToUtf8(e.postcode)});
    return rows;
}

const std::string kRule = "━━━━━━━━━━━━━━━━━━━━━━━━━\r\n";

TEST(RemoteArea, TheCountryIsChinaOrTheDestinationsTwoLetterCode) {
    DestinationTable table;
    ASSERT_TRUE(
        table.Parse(G("0 0\tau\tINTL\t1\t澳大利亚\tAustralia\n"
                      "0 0\tUSA\tINTL\t1\t美国\tUnited States\n"
                      "0 0\tA1\tINTL\t1\t某地\tSomewhere\n"
                      "0 0\tGD\tDOM\t1\t广东\tGuangdong\n")));
    const struct {
        std::u16string receiverCountry, destination;
        std::optional<std::string> country;
    } cases[] = {
        {u"", u"澳大利亚", "AU"},             // upper-cased
        {u"Australia", u" 澳大利亚 ", "AU"},  // the destination trimmed
        {u"中国", u"美国", "CN"},             // the receiver country comes first
        {u" 中国 ", u"", "CN"},
        {u"", u"美国", std::nullopt},       // three letters
        {u"", u"某地", std::nullopt},       // not two letters
        {u"", u"火星", std::nullopt},       // not in the table
        {u"", u"Australia", std::nullopt},  // looked up by the Chinese name only
        {u"中国香港", u"", std::nullopt},
        {u"", u"广东", "GD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.receiverCountry) + " / " + Utf16ToUtf8(c.destination));
        EXPECT_EQ(RemoteAreaCountry(c.receiverCountry, DestinationCodeByName(table, c.destination)), c.country);
    }
}

TEST(RemoteArea, CountryAndPostcodeAreEncodedAlike) {
    const std::string head = "searchCriteria=searchCriteria&VTI-GROUP=0&selectedCtry=";
    const struct {
        std::string country;
        std::u16string typed;
        std::optional<std::string> body;
    } cases[] = {
        {"AU", u"0872", head + "AU&VTI-GROUP=3&inputPostalCode=0872&VTI-GROUP=2&inputCity="},
        {"AU", u" 0872\t", head + "AU&VTI-GROUP=3&inputPostalCode=0872&VTI-GROUP=2&inputCity="},
        {"AU", u"A&B=1", head + "AU&VTI-GROUP=3&inputPostalCode=A%26B%3D1&VTI-GROUP=2&inputCity="},
        {"A&B=1", u"08 72", head + "A%26B%3D1&VTI-GROUP=3&inputPostalCode=08+72&VTI-GROUP=2&inputCity="},
        // Three characters, five GBK bytes.
        {"CN", u"北京1", head + "CN&VTI-GROUP=3&inputPostalCode=%B1%B1%BE%A91&VTI-GROUP=2&inputCity="},
        {"AU", u"08", std::nullopt},
        {"AU", u"  08  ", std::nullopt},
        {"AU", u"", std::nullopt},
        {"", u"0872", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.country + " / " + Utf16ToUtf8(c.typed));
        EXPECT_EQ(RemoteAreaRequestBody(c.country, RemoteAreaPostcode(c.typed)), c.body);
    }
}

TEST(RemoteArea, PagesAreReadAfterDecodingTheirCharset) {
    const std::string gbkRow = G("<tr><td>中国</td><td>北京</td><td>朝阳</td><td>100000</td></tr>");
    const std::string utf8Row = "<tr><td>Schweiz</td><td>Zürich</td><td>ZH</td><td>8000</td></tr>";
    const Row zurich{"Schweiz", "Zürich", "ZH", "8000"};
    const Row beijing{"中国", "北京", "朝阳", "100000"};
    const struct {
        const char* what;
        std::string body, contentType;
        std::vector<Row> rows;
    } cases[] = {
        {"UTF-8 by <meta charset>", RemoteAreaPage(utf8Row), "text/html", {zurich}},
        {"UTF-8 by the header", RemoteAreaPage(utf8Row, ""), " text/html; Charset=\"UTF-8\"", {zurich}},
        {"UTF-8 by <meta http-equiv>",
         RemoteAreaPage(utf8Row, "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=utf-8\">"),
         "",
         {zurich}},
        {"UTF-8 by its byte-order mark", "\xEF\xBB\xBF" + RemoteAreaPage(utf8Row, ""), "", {zurich}},
        {"GBK without a word", RemoteAreaPage(gbkRow, ""), "text/html", {beijing}},
        {"GBK declared", RemoteAreaPage(gbkRow, "<meta charset=\"gbk\">"), "text/html; charset=GBK", {beijing}},
        {"not remote", RemoteAreaPage(utf8Row) + "<p>0999 is not a remote area</p>", "", {}},
        {"no table", "<html><body>Nothing found</body></html>", "", {}},
        {"empty", "", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Rows(ParseRemoteAreaPage(c.body, c.contentType)), c.rows);
    }
}

TEST(RemoteArea, EachCodeKeepsTheCellsOfItsOwnRow) {
    const std::string x300(300, 'x');
    std::string wide;  // 130 characters, 260 GBK bytes
    for (int i = 0; i < 130; ++i) wide += "镇";
    std::string wideCut;
    for (int i = 0; i < 127; ++i) wideCut += "镇";
    const struct {
        const char* what;
        std::string rows;
        std::vector<Row> expected;
    } cases[] = {
        {"other towns per row, sorted by code",
         "<tr><td>AU</td><td>Alice Springs</td><td>NT</td><td>0872</td></tr>"
         "<tr><td>AU</td><td>Darwin</td><td>NT</td><td>0800</td></tr>",
         {{"AU", "Darwin", "NT", "0800"}, {"AU", "Alice Springs", "NT", "0872"}}},
        {"nested tags",
         "<tr><td><b><a href=\"/x?a=1&b=2\">Alice</a></b> Springs</td><td><font color=red>NT</font></td>"
         "<td><!-- r --></td><td align=\"center\"><span>0872</span></td></tr>",
         {{"Alice Springs", "NT", "", "0872"}}},
        {"entities",
         "<tr><td>Caf&eacute; &amp; Bar</td><td>&#233;&#x4E2D;&#20013;</td><td>&lt;b&gt; &amp;lt; &foo; a&b</td>"
         "<td>&nbsp;0872&nbsp;</td></tr>",
         {{"Café & Bar", "é中中", "<b> &lt; &foo; a&b", "0872"}}},
        {"white space made single blanks",
         "<tr><td>\r\n  Alice\r\n\tSprings  </td><td>N&#9;T</td><td>a\xC2\xA0"
         "b</td><td>\n0872\n</td></tr>",
         {{"Alice Springs", "N T", "a b", "0872"}}},
        {"codes of 2 and 16 bytes skipped, 3 and 15 kept",
         "<tr><td>A</td><td>B</td><td>C</td><td>AB</td></tr>"
         "<tr><td>A</td><td>B</td><td>C</td><td>0123456789ABCDEF</td></tr>"
         "<tr><td>A</td><td>B</td><td>C</td><td>087</td></tr>"
         "<tr><td>A</td><td>B</td><td>C</td><td>012345678901234</td></tr>"
         "<tr><td>A</td><td>B</td><td>C</td><td>中</td></tr>"
         "<tr><td>A</td><td>B</td><td>C</td><td>中1</td></tr>",
         {{"A", "B", "C", "012345678901234"}, {"A", "B", "C", "087"}, {"A", "B", "C", "中1"}}},
        {"identical rows kept once, one code in two towns twice",
         "<tr><td>AU</td><td>Darwin</td><td>NT</td><td>0800</td></tr>"
         "<tr><td>AU</td><td>Alice</td><td>NT</td><td>0800</td></tr>"
         "<tr><td>AU</td><td>Darwin</td><td>NT</td><td>0800</td></tr>",
         {{"AU", "Alice", "NT", "0800"}, {"AU", "Darwin", "NT", "0800"}}},
        {"rows of fewer than four cells skipped, cells past four ignored",
         "<tr><td>AU</td><td>Darwin</td><td>0800</td></tr>"
         "<tr><td>AU</td><td>Darwin</td><td>NT</td><td>0801</td><td>extra</td></tr>",
         {{"AU", "Darwin", "NT", "0801"}}},
        {"end tags left out, upper case",
         "<TR><TD>AU<TD>Darwin<TD>NT<TD>0800</TR><tr><td >AU</td ><td\n>Alice</td><td/><td>0872</TR>",
         {{"AU", "Darwin", "NT", "0800"}, {"AU", "Alice", "", "0872"}}},
        {"long cells cut at 254 bytes",
         "<tr><td>" + x300 + "</td><td>" + wide + "</td><td>NT</td><td>0800</td></tr>",
         {{std::string(254, 'x'), wideCut, "NT", "0800"}}},
        {"only the table after the marker",
         "<tr><td>AU</td><td>Darwin</td><td>NT</td><td>0800</td></tr></table><table>"
         "<tr><td>AU</td><td>Elsewhere</td><td>NT</td><td>0999</td></tr>",
         {{"AU", "Darwin", "NT", "0800"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Rows(ParseRemoteAreaPage(RemoteAreaPage(c.rows), "text/html; charset=utf-8")), c.expected);
    }
}

TEST(RemoteArea, APageWithoutTableEndIsReadToItsEnd) {
    const std::string start =
        "<html><body><table><tr><th>Town</th><th>Postal Code</th></tr>"
        "<tr><td>AU</td><td>Darwin</td><td>NT</td><td>0800</td></tr>";
    const struct {
        const char* what;
        std::string tail;
        std::vector<Row> rows;
    } cases[] = {
        {"a last row without </tr>",
         "<tr><td>AU</td><td>Alice</td><td>NT</td><td>0872</td>",
         {{"AU", "Darwin", "NT", "0800"}, {"AU", "Alice", "NT", "0872"}}},
        {"a code cut off", "<tr><td>AU</td><td>Alice</td><td>NT</td><td>0872", {{"AU", "Darwin", "NT", "0800"}}},
        {"a tag cut off", "<tr><td>AU</td><td>Alice</td><td>NT</td><td", {{"AU", "Darwin", "NT", "0800"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Rows(ParseRemoteAreaPage(start + c.tail, "")), c.rows);
    }
}

TEST(RemoteArea, TheTextsListTheFirstFortyCodes) {
    const std::vector<RemoteAreaEntry> two = ParseRemoteAreaPage(
        RemoteAreaPage({{"AU", "Alice Springs", "NT", "0872"}, {"AU", "Darwin", "NT", "0800"}}), "");
    const std::string twoText =
        "偏远地区信息共 2 条：\r\n" + kRule + "AU \tDarwin \tNT \t0800\r\n" + "AU \tAlice Springs \tNT \t0872\r\n";
    EXPECT_EQ(Utf16ToUtf8(RemoteAreaClipboardText(two)), twoText);
    const RemoteAreaResult result = RemoteAreaResultOf(two);
    EXPECT_TRUE(result.Found());
    EXPECT_EQ(Utf16ToUtf8(result.clipboardText), twoText);
    EXPECT_EQ(Utf16ToUtf8(result.boxText), twoText + kRule + "以上信息已存放系统剪贴板。");

    // 45 codes in reverse order: sorted, counted, the first 40 listed.
    std::vector<test::RemoteAreaRow> rows = test::NumberedRemoteAreaRows(45);
    std::reverse(rows.begin(), rows.end());
    const std::vector<RemoteAreaEntry> many = ParseRemoteAreaPage(RemoteAreaPage(rows), "");
    ASSERT_EQ(many.size(), 45u);
    const std::string text = Utf16ToUtf8(RemoteAreaClipboardText(many));
    EXPECT_TRUE(text.starts_with("偏远地区信息共 45 条，前40条如下：\r\n" + kRule)) << text;
    std::size_t lines = 0;
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) ++lines;
    EXPECT_EQ(lines, 2u + 40u);
    EXPECT_TRUE(text.ends_with("Australia \tDarwin \tNT \t0839\r\n")) << text;

    const RemoteAreaResult none = RemoteAreaResultOf({});
    EXPECT_FALSE(none.Found());
    EXPECT_EQ(none.clipboardText, u"");
    EXPECT_EQ(Utf16ToUtf8(none.boxText), kRemoteAreaNothingFound);
}

TEST(RemoteArea, TheServiceIsAskedWithThePathAndBody) {
    test::ScriptedPeer peer(test::RemoteAreaAnswer(RemoteAreaPage(test::NumberedRemoteAreaRows(3, 870))));
    const std::string body = *RemoteAreaRequestBody("AU", u"087");
    const RemoteAreaResult result = QueryRemoteArea({"127.0.0.1", peer.Port()}, body);
    const std::string& request = peer.Request();
    EXPECT_TRUE(request.starts_with(std::string("POST ") + kRemoteAreaPath + " HTTP/1.1\r\n")) << request;
    EXPECT_TRUE(request.ends_with("\r\n\r\n" + body)) << request;
    EXPECT_TRUE(result.answered);
    EXPECT_EQ(Rows(result.entries), (std::vector<Row>{{"Australia", "Darwin", "NT", "0870"},
                                                      {"Australia", "Darwin", "NT", "0871"},
                                                      {"Australia", "Darwin", "NT", "0872"}}));
}

TEST(RemoteArea, TheFormAsksOnlyWithACountryAndAPostcode) {
    DestinationTable table;
    ASSERT_TRUE(table.Parse(G("0 0\tAU\tINTL\t1\t澳大利亚\tAustralia\n0 0\tUSA\tINTL\t1\t美国\tUSA\n")));
    test::ScriptedPeer peer(test::RemoteAreaAnswer(RemoteAreaPage(test::NumberedRemoteAreaRows(1, 872))));
    ServerSettings settings;
    ASSERT_TRUE(settings.SetRemoteArea("127.0.0.1:" + std::to_string(peer.Port())));
    // Nothing to ask: no connection is made, so the peer is left for the last.
    EXPECT_EQ(AskRemoteArea(settings, table, u"", u"美国", u"0872"), std::nullopt);
    EXPECT_EQ(AskRemoteArea(settings, table, u"", u"澳大利亚", u" 08 "), std::nullopt);
    const std::optional<RemoteAreaResult> result = AskRemoteArea(settings, table, u"", u"澳大利亚", u"0872");
    ASSERT_TRUE(result);
    EXPECT_EQ(Rows(result->entries), (std::vector<Row>{{"Australia", "Darwin", "NT", "0872"}}));
    EXPECT_NE(peer.Request().find("selectedCtry=AU&VTI-GROUP=3&inputPostalCode=0872&"), std::string::npos);
}

TEST(RemoteArea, NoAnswerShowsTheNoResultMessage) {
    const std::string page = RemoteAreaPage(test::NumberedRemoteAreaRows(3));
    const struct {
        const char* what;
        std::string answer;
        bool answered;
    } cases[] = {
        {"an error page",
         "HTTP/1.1 500 Internal Server Error\r\nContent-Length: " + std::to_string(page.size()) + "\r\n\r\n" + page,
         false},
        {"cut short", "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(page.size() + 10) + "\r\n\r\n" + page,
         false},
        {"not HTTP", "garbage\r\n\r\n", false},
        {"declared empty", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::ScriptedPeer peer(c.answer);
        const RemoteAreaResult result = QueryRemoteArea({"127.0.0.1", peer.Port()}, "x=1");
        EXPECT_EQ(result.answered, c.answered);
        EXPECT_TRUE(result.entries.empty());
        EXPECT_EQ(Utf16ToUtf8(result.boxText), kRemoteAreaNothingFound);
    }
    const RemoteAreaResult refused = QueryRemoteArea({"127.0.0.1", test::UnusedLoopbackPort()}, "x=1");
    EXPECT_FALSE(refused.answered);
    EXPECT_EQ(Utf16ToUtf8(refused.boxText), kRemoteAreaNothingFound);
}

TEST(RemoteArea, TheServiceIsTheServerUnlessConfigured) {
    test::TempDir dir;
    ServerSettings plain;
    ASSERT_TRUE(plain.SetServer("10.0.0.5:9000"));
    EXPECT_EQ(plain.RemoteAreaService().host, "10.0.0.5");
    EXPECT_EQ(plain.RemoteAreaService().port, 9000);

    test::WriteWholeFile(dir.File(kServerSettingsFile), "server=10.0.0.5:9000\r\nremote-area=search.example:8081\r\n");
    ServerSettings configured;
    ASSERT_EQ(configured.LoadFrom(dir.Path().string()), std::nullopt);
    EXPECT_EQ(configured.RemoteAreaService().host, "search.example");
    EXPECT_EQ(configured.RemoteAreaService().port, 8081);
    ASSERT_TRUE(configured.SetRemoteArea("other.example"));  // as --remote-area does
    EXPECT_EQ(configured.RemoteAreaService().host, "other.example");
    EXPECT_EQ(configured.RemoteAreaService().port, 80);
    EXPECT_EQ(configured.port, 9000);

    for (const char* bad : {":80", "host:", "host:0", "host:70000", "host:8x"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(configured.SetRemoteArea(bad));
        EXPECT_EQ(configured.RemoteAreaService().host, "other.example");
    }
    test::WriteWholeFile(dir.File(kServerSettingsFile), "remote-area=host:x\n");
    ServerSettings broken;
    EXPECT_NE(broken.LoadFrom(dir.Path().string()), std::nullopt);
}

}  // namespace
}  // namespace tallux
