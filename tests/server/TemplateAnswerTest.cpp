// ECGetSysModel: the template list and each template's two files, as the
// client's download reads them.

#include "server/TemplateAnswer.h"

#include <gtest/gtest.h>

#include <string>

#include "server/CgiRouter.h"
#include "server/DemoData.h"
#include "server/ServerDatabase.h"
#include "server/SqliteStatement.h"
#include "tests/support/GbkText.h"
#include "tests/support/TempDir.h"

namespace tallux::server {
namespace {

using test::G;

constexpr std::int64_t kNow = 1700000000;

// Bytes a text file and a workbook may hold: line ends, a NUL, high bytes.
const std::string kDefinition =
    G("打印页数=1\r\n<列表定义开始>\r\n内部单号=B3\r\n<列表定义结束>\r\n") + std::string(1, '\0');
const std::string kWorkbook = std::string("\xD0\xCF\x11\xE0\0\0\xFF", 7) + "sheet";

class TemplateAnswerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(CreateDemoDatabase(path, false, kNow));
        ServerDatabase db(path);
        ExecSql(db.Handle(), "INSERT INTO sites(site_id, name) VALUES('8002', 'empty')");
        // Stored out of order: the list sorts them.
        Store(db, 2, G("默认标签"), "label definition", "label workbook");
        Store(db, 1, G("默认面单"), kDefinition, kWorkbook);
        Store(db, 0, G("默认形式发票"), "invoice definition", "invoice workbook");
        Store(db, 1, "_NK_GJTK_US", "restricted", "workbook");
        Store(db, 2, G("a4四联"), "grid definition", "grid workbook");
        Store(db, 1, "A B", "blank definition", "blank workbook");
        Store(db, 1, G("淺水"), "trail definition", "trail workbook");  // 淺 ends in the byte 0x5C
    }

    static void Store(ServerDatabase& db, int kind, const std::string& nameGbk, const std::string& definition,
                      const std::string& workbook) {
        SqliteStatement insert(db.Handle(),
                               "INSERT INTO print_templates(site_id, kind, name, definition, workbook, modified_at)"
                               " VALUES('8001', ?, ?, ?, ?, ?)");
        insert.Bind(1, kind).BindBlob(2, nameGbk).BindBlob(3, definition).BindBlob(4, workbook).Bind(5, kNow).Step();
    }

    std::string Ask(std::string_view body) const { return TemplateAnswer(path).ForRequest(ParseTemplateRequest(body)); }

    test::TempDir directory;
    std::string path = directory.File("server.db");
};

TEST(TemplateAnswerHeadTest, CountsTheDefinitionWithoutItsLastByte) {
    EXPECT_EQ(TemplateAnswerHead(2, 1), "+0\n1\n1\n");
    EXPECT_EQ(TemplateAnswerHead(1234, 8000000), "+0\n1233\n8000000\n");
}

TEST(ParseTemplateRequestTest, DecodesTheForm) {
    const struct {
        const char* body;
        const char* site;
        std::optional<std::string> name;
        std::optional<int> kind;
    } cases[] = {
        {"w=8001", "8001", std::nullopt, std::nullopt},
        {"w=8001&cmodel=%C4%AC%C8%CF%C3%E6%B5%A5&ntype=1", "8001", G("默认面单"), 1},
        {"w=8001&cmodel=A+B%2b&ntype=2", "8001", "A B+", 2},  // "+" is a blank, %2b a plus
        {"w=8001&cmodel=&ntype=0", "8001", "", 0},
        {"w=8001&cmodel=x&ntype=3", "8001", "x", std::nullopt},
        {"w=8001&cmodel=x&ntype=1x", "8001", "x", std::nullopt},
        {"w=8001&cmodel=x&ntype=-1", "8001", "x", std::nullopt},
        {"cmodel=x&cmodel=y&w=1&w=2&ntype=2", "1", "x", 2},  // the first value counts
        {"", "", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        TemplateRequest r = ParseTemplateRequest(c.body);
        EXPECT_EQ(r.site, c.site) << c.body;
        EXPECT_EQ(r.name, c.name) << c.body;
        EXPECT_EQ(r.kind, c.kind) << c.body;
    }
}

TEST_F(TemplateAnswerTest, ListsByKindThenNameBytes) {
    EXPECT_EQ(Ask("w=8001"), "+7\n" + G("0默认形式发票\n1A B\n1_NK_GJTK_US\n1淺水\n1默认面单\n2a4四联\n2默认标签\n"));
    EXPECT_EQ(Ask("w=8002"), "+0\n");  // a site without templates
    EXPECT_EQ(Ask("w=9999"), "+0\n");  // no such site
    EXPECT_EQ(Ask(""), "+0\n");
}

TEST_F(TemplateAnswerTest, TemplateIsHeadDefinitionThenWorkbook) {
    const std::string answer = Ask("w=8001&cmodel=%C4%AC%C8%CF%C3%E6%B5%A5&ntype=1");
    const std::string head =
        "+0\n" + std::to_string(kDefinition.size() - 1) + "\n" + std::to_string(kWorkbook.size()) + "\n";
    EXPECT_EQ(answer, head + kDefinition + kWorkbook);
    // As the client reads it: A + 1 bytes of definition, then B bytes.
    ASSERT_EQ(answer.size(), head.size() + kDefinition.size() + kWorkbook.size());
    EXPECT_EQ(answer.substr(head.size(), kDefinition.size()), kDefinition);
    EXPECT_EQ(answer.substr(head.size() + kDefinition.size()), kWorkbook);
}

TEST_F(TemplateAnswerTest, FindsTheNamedTemplateOrAnswersMinusOne) {
    auto file = [](const char* definition, const char* workbook) {
        return TemplateAnswerHead(std::string_view(definition).size(), std::string_view(workbook).size()) + definition +
               workbook;
    };
    const struct {
        const char* what;
        std::string body;
        std::string expected;
    } cases[] = {
        {"raw GBK name", "w=8001&cmodel=" + G("默认标签") + "&ntype=2", file("label definition", "label workbook")},
        {"encoded invoice", "w=8001&cmodel=%C4%AC%C8%CF%D0%CE%CA%BD%B7%A2%C6%B1&ntype=0",
         file("invoice definition", "invoice workbook")},
        {"plus is a blank", "w=8001&cmodel=A+B&ntype=1", file("blank definition", "blank workbook")},
        {"trail byte 0x5C", "w=8001&cmodel=" + G("淺水") + "&ntype=1", file("trail definition", "trail workbook")},
        {"ASCII case ignored", "w=8001&cmodel=" + G("A4四联") + "&ntype=2", file("grid definition", "grid workbook")},
        {"restricted", "w=8001&cmodel=_nk_gjtk_us&ntype=1", file("restricted", "workbook")},
        {"other kind", "w=8001&cmodel=" + G("默认标签") + "&ntype=1", "-1\n"},
        {"kind out of range", "w=8001&cmodel=" + G("默认标签") + "&ntype=7", "-1\n"},
        {"no kind", "w=8001&cmodel=" + G("默认标签"), "-1\n"},
        {"unknown name", "w=8001&cmodel=NONE&ntype=1", "-1\n"},
        {"empty name", "w=8001&cmodel=&ntype=1", "-1\n"},
        {"plus taken literally", "w=8001&cmodel=A%2BB&ntype=1", "-1\n"},
        {"other site", "w=8002&cmodel=" + G("默认标签") + "&ntype=2", "-1\n"},
        {"unknown site", "w=9999&cmodel=" + G("默认标签") + "&ntype=2", "-1\n"},
        {"no site", "cmodel=" + G("默认标签") + "&ntype=2", "-1\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(Ask(c.body), c.expected) << c.what;
}

TEST_F(TemplateAnswerTest, RouterRedirectsTheListOnly) {
    ServerDatabase db(path);
    LoginHandler login(
        db, [] { return kNow; }, 600);
    HttpRequest list;
    list.method = "POST";
    list.path = std::string(CgiRouter::kCgiPath);
    list.query = "ECGetSysModel";
    list.body = "w=8001";
    HttpRequest one = list;
    one.body = "w=8001&cmodel=" + G("默认标签") + "&ntype=2";
    const std::string oneBody = Ask(one.body);
    auto body = [](const std::string& answer) {
        std::size_t end = answer.find("\r\n\r\n");
        return end == std::string::npos ? std::string("no head: ") + answer : answer.substr(end + 4);
    };

    CgiRouter plain(login, "", path);
    EXPECT_EQ(body(plain.Answer(list)), Ask("w=8001"));
    EXPECT_EQ(body(plain.Answer(one)), oneBody);

    CgiRouter redirecting(login, "127.0.0.1|18080", path);
    EXPECT_EQ(body(redirecting.Answer(list)), "127.0.0.1|18080");
    EXPECT_EQ(body(redirecting.Answer(one)), oneBody);  // asked of the server the list came from

    HttpRequest get = list;
    get.method = "GET";
    EXPECT_NE(plain.Answer(get).find(" 405 "), std::string::npos);
    CgiRouter withoutDatabase(login, "");
    EXPECT_NE(withoutDatabase.Answer(list).find(" 501 "), std::string::npos);
}

}  // namespace
}  // namespace tallux::server
