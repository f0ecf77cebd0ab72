// --load-templates and the demo set: a folder of template pairs replaces a
// site's templates whole, or nothing changes.

#include "server/TemplateLoad.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "server/DemoData.h"
#include "server/ServerDatabase.h"
#include "server/SqliteStatement.h"
#include "server/TemplateAnswer.h"
#include "tests/support/GbkText.h"
#include "tests/support/TempDir.h"

namespace tallux::server {
namespace {

using test::G;

constexpr std::int64_t kNow = 1700000000;

// A folder of template files: file name (UTF-8) and content.
struct FixtureFile {
    std::string name;
    std::string bytes;
};

void WriteFolder(const std::filesystem::path& folder, const std::vector<FixtureFile>& files) {
    std::filesystem::create_directories(folder);
    for (const FixtureFile& file : files) test::WriteWholeFile((folder / file.name).string(), file.bytes);
}

// The three defaults, with their prefixes and extensions in other cases.
const std::vector<FixtureFile> kFirstSet = {
    {"TAB_默认面单.xls", "waybill workbook"}, {"TAB_默认面单.txt", G("打印页数=1\r\n")},
    {"lbl_a4四联.XLS", "grid workbook"},      {"LBL_A4四联.txt", "grid definition"},
    {"IVC_默认形式发票.xls", "invoice book"}, {"Ivc_默认形式发票.TXT", "invoice definition"},
};

// One row per stored template of the site: "kind name definition workbook".
std::vector<std::string> Rows(const std::string& path, const char* site = "8001") {
    ServerDatabase db(path);
    SqliteStatement query(db.Handle(),
                          "SELECT kind, name, definition, workbook FROM print_templates WHERE site_id = ?"
                          " ORDER BY kind, name");
    query.Bind(1, site);
    std::vector<std::string> rows;
    while (query.Step())
        rows.push_back(std::to_string(query.Int(0)) + " " + query.Text(1) + " " + query.Text(2) + " " + query.Text(3));
    return rows;
}

class TemplateLoadTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(CreateDemoDatabase(path, false, kNow)); }

    FolderTemplates Load(const std::filesystem::path& folder, const char* site = "8001") {
        ServerDatabase db(path);
        return LoadTemplateFolder(db, site, folder, kNow);
    }

    test::TempDir directory;
    std::string path = directory.File("server.db");
};

TEST(TemplateNameProblemTest, NamesTheClientTakes) {
    const std::string longest(31, 'x');
    std::string longestChinese;
    for (int i = 0; i < 15; ++i) longestChinese += "单";
    longestChinese += "x";  // 30 GBK bytes and one
    const struct {
        std::string name;
        bool taken;
    } cases[] = {
        {"默认面单", true},
        {"a4四联", true},
        {"_NK_GJTK_US", true},
        {"A B", true},
        {"淺水", true},  // its GBK ends in 0x5C; what counts is the character
        {"€", true},     // the single GBK byte 0x80
        {longest, true},
        {longestChinese, true},
        {"", false},
        {".", false},
        {"..", false},
        {"...", true},
        {longest + "x", false},
        {longestChinese + "x", false},
        {"😀", false},
        {"\xFF\xFE", false},  // no UTF-8
        {"a\tb", false},
        {"a\x7F", false},
        {"a\nb", false},
    };
    for (const auto& c : cases) EXPECT_EQ(!TemplateNameProblem(c.name).has_value(), c.taken) << c.name;
    for (char unsafe : std::string("/\\:*?\"<>|&%+="))
        EXPECT_TRUE(TemplateNameProblem(std::string("a") + unsafe + "b")) << unsafe;
}

TEST_F(TemplateLoadTest, StoresThePairsWithGbkNamesAndSkipsLoneFiles) {
    const std::filesystem::path folder = directory.Path() / "set";
    std::vector<FixtureFile> files = kFirstSet;
    files.push_back({"TAB_孤单.xls", "no definition"});
    files.push_back({"LBL_only.txt", "no workbook"});
    files.push_back({"readme.txt", "not a template"});
    files.push_back({"TAB_x.doc", "not a template"});
    WriteFolder(folder, files);
    std::filesystem::create_directory(folder / "TAB_folder.xls");

    FolderTemplates loaded = Load(folder);
    ASSERT_FALSE(loaded.error) << *loaded.error;
    EXPECT_EQ(Rows(path), (std::vector<std::string>{G("0 默认形式发票 invoice definition invoice book"),
                                                    G("1 默认面单 打印页数=1\r\n waybill workbook"),
                                                    G("2 a4四联 grid definition grid workbook")}));
    ASSERT_EQ(loaded.warnings.size(), 2u);
    EXPECT_NE(loaded.warnings[0].find("TAB_孤单.xls"), std::string::npos) << loaded.warnings[0];
    EXPECT_NE(loaded.warnings[1].find("LBL_only.txt"), std::string::npos) << loaded.warnings[1];
    ASSERT_EQ(loaded.templates.size(), 3u);
    EXPECT_EQ(loaded.templates[0].name, G("默认形式发票"));
    EXPECT_EQ(loaded.templates[0].definitionBytes, 18u);
}

TEST_F(TemplateLoadTest, ReplacesAllOfTheSiteAndOnlyThatSite) {
    {
        ServerDatabase db(path);
        ExecSql(db.Handle(),
                "INSERT INTO sites(site_id, name) VALUES('8002', 'other');"
                "INSERT INTO print_templates VALUES('8002', 1, x'4B454550', 'd', 'w', 1)");
    }
    WriteFolder(directory.Path() / "first", kFirstSet);
    ASSERT_FALSE(Load(directory.Path() / "first").error);
    WriteFolder(directory.Path() / "second", {{"TAB_NEW.xls", "new workbook"}, {"TAB_NEW.txt", "new definition"}});
    ASSERT_FALSE(Load(directory.Path() / "second").error);
    EXPECT_EQ(Rows(path), std::vector<std::string>{"1 NEW new definition new workbook"});
    EXPECT_EQ(Rows(path, "8002"), std::vector<std::string>{"1 KEEP d w"});
    // A folder without pairs leaves the site without templates.
    WriteFolder(directory.Path() / "empty", {});
    ASSERT_FALSE(Load(directory.Path() / "empty").error);
    EXPECT_TRUE(Rows(path).empty());
}

TEST_F(TemplateLoadTest, ABadTemplateRefusesTheWholeFolder) {
    WriteFolder(directory.Path() / "first", kFirstSet);
    ASSERT_FALSE(Load(directory.Path() / "first").error);
    const std::vector<std::string> before = Rows(path);
    const struct {
        const char* what;
        std::vector<FixtureFile> extra;
        std::string named;  // what the message names
    } cases[] = {
        {"empty name", {{"TAB_.xls", "w"}, {"TAB_.txt", "dd"}}, "TAB_.xls"},
        {"dot", {{"TAB_..xls", "w"}, {"TAB_..txt", "dd"}}, "TAB_..xls"},
        {"dot dot", {{"LBL_...xls", "w"}, {"LBL_...txt", "dd"}}, "LBL_...xls"},
        {"32 bytes",
         {{"TAB_" + std::string(32, 'n') + ".xls", "w"}, {"TAB_" + std::string(32, 'n') + ".txt", "dd"}},
         std::string(32, 'n')},
        {"no GBK", {{"TAB_😀.xls", "w"}, {"TAB_😀.txt", "dd"}}, "TAB_😀.xls"},
        {"no UTF-8", {{"TAB_\xB5\xA5.xls", "w"}, {"TAB_\xB5\xA5.txt", "dd"}}, "TAB_\xB5\xA5.xls"},
        {"star", {{"TAB_a*b.xls", "w"}, {"TAB_a*b.txt", "dd"}}, "TAB_a*b.xls"},
        {"backslash", {{"IVC_a\\b.xls", "w"}, {"IVC_a\\b.txt", "dd"}}, "IVC_a\\b.xls"},
        {"ampersand", {{"TAB_a&b.xls", "w"}, {"TAB_a&b.txt", "dd"}}, "TAB_a&b.xls"},
        {"percent", {{"TAB_a%41.xls", "w"}, {"TAB_a%41.txt", "dd"}}, "TAB_a%41.xls"},
        {"plus", {{"TAB_a+b.xls", "w"}, {"TAB_a+b.txt", "dd"}}, "TAB_a+b.xls"},
        {"equals", {{"TAB_a=b.xls", "w"}, {"TAB_a=b.txt", "dd"}}, "TAB_a=b.xls"},
        {"control", {{"TAB_a\tb.xls", "w"}, {"TAB_a\tb.txt", "dd"}}, "TAB_a\tb.xls"},
        {"empty definition", {{"TAB_X.xls", "w"}, {"TAB_X.txt", ""}}, "TAB_X.txt"},
        {"one-byte definition", {{"TAB_X.xls", "w"}, {"TAB_X.txt", "d"}}, "TAB_X.txt"},
        {"empty workbook", {{"TAB_X.xls", ""}, {"TAB_X.txt", "dd"}}, "TAB_X.xls"},
        {"case twins", {{"TAB_abc.xls", "w"}, {"TAB_ABC.xls", "w"}, {"TAB_abc.txt", "dd"}}, "TAB_ABC.xls"},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::filesystem::path folder = directory.Path() / ("bad" + std::to_string(n++));
        std::vector<FixtureFile> files = kFirstSet;
        files.insert(files.end(), c.extra.begin(), c.extra.end());
        WriteFolder(folder, files);
        FolderTemplates loaded = Load(folder);
        ASSERT_TRUE(loaded.error) << c.what;
        EXPECT_NE(loaded.error->find(c.named), std::string::npos) << c.what << ": " << *loaded.error;
        EXPECT_EQ(Rows(path), before) << c.what;
    }
    EXPECT_TRUE(Load(directory.Path() / "missing").error);
    EXPECT_TRUE(Load(directory.Path() / "first", "9999").error);  // no such site
    EXPECT_EQ(Rows(path), before);
}

TEST_F(TemplateLoadTest, EveryAnswerFitsTheClientsArea) {
    const std::string definition = "definition";
    const std::size_t head = TemplateAnswerHead(definition.size(), 8000000).size();
    const std::string fits(kLongestTemplateAnswer - head - definition.size(), 'w');
    const std::filesystem::path folder = directory.Path() / "large";
    WriteFolder(folder, {{"TAB_BIG.xls", fits}, {"TAB_BIG.txt", definition}});
    ASSERT_FALSE(Load(folder).error);
    EXPECT_EQ(TemplateAnswer(path).ForRequest(ParseTemplateRequest("w=8001&cmodel=BIG&ntype=1")).size(),
              kLongestTemplateAnswer);

    WriteFolder(folder, {{"TAB_BIG.xls", fits + "w"}});
    FolderTemplates loaded = Load(folder);
    ASSERT_TRUE(loaded.error);
    EXPECT_NE(loaded.error->find("TAB_BIG.xls"), std::string::npos) << *loaded.error;
    EXPECT_EQ(Rows(path).size(), 1u);
}

TEST_F(TemplateLoadTest, AtMostFiveHundred) {
    const std::filesystem::path folder = directory.Path() / "many";
    std::vector<FixtureFile> files;
    for (int i = 0; i < 500; ++i) {
        files.push_back({"LBL_L" + std::to_string(i) + ".xls", "w"});
        files.push_back({"LBL_L" + std::to_string(i) + ".txt", "dd"});
    }
    WriteFolder(folder, files);
    ASSERT_FALSE(Load(folder).error);
    EXPECT_EQ(Rows(path).size(), 500u);

    WriteFolder(folder, {{"LBL_ONE_MORE.xls", "w"}, {"LBL_ONE_MORE.txt", "dd"}});
    FolderTemplates loaded = Load(folder);
    ASSERT_TRUE(loaded.error);
    EXPECT_NE(loaded.error->find("501"), std::string::npos) << *loaded.error;
    EXPECT_EQ(Rows(path).size(), 500u);
}

TEST(DemoTemplates, TheDemoDatabaseHoldsTheGivenSetAndBindsTheKinds) {
    test::TempDir directory;
    WriteFolder(directory.Path() / "demo", kFirstSet);
    FolderTemplates demo = ReadTemplateFolder(directory.Path() / "demo");
    ASSERT_FALSE(demo.error);
    const std::string path = directory.File("demo.db");
    ASSERT_FALSE(CreateDemoDatabase(path, false, kNow, demo.templates));
    EXPECT_EQ(Rows(path).size(), 3u);

    ServerDatabase db(path);
    SqliteStatement file(db.Handle(), "SELECT content FROM shared_files WHERE title = 'emskind.txt'");
    ASSERT_TRUE(file.Step());
    const std::string emskind = file.Text(0);
    const std::string order = emskind.substr(0, emskind.find(G("<快递类别顺序定义结束>")));
    for (const char* line : {"国内特快专递=1=GNTK\r\n", "国内标准快递=2=GNBZ\r\n", "国内经济快递=3=GNJJ\r\n",
                             "国际特快专递=4=GJTK\r\n", "国际经济快递=5=GJJJ\r\n", "国际小包=6=GJXB\r\n"})
        EXPECT_NE(order.find(G(line)), std::string::npos) << line;
}

}  // namespace
}  // namespace tallux::server
