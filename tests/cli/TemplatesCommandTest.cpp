// tallux-cli templates on a small DATA_MODEL, and its download against a
// raw peer in this process.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/net/LoopbackPorts.h"
#include "tests/print/TemplatePeer.h"
#include "tests/support/CliRun.h"
#include "tests/support/DemoServer.h"
#include "tests/support/GbkText.h"
#include "tests/support/TempDir.h"

namespace tallux {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using test::G;

using test::CliResult;

class TemplatesCommand : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(folder);
        // A waybill whose definition exercises each lookup, written in GBK
        // with CR LF lines.
        Put("TAB_ABC.txt", abcDefinition);
        Put("TAB_ABC.xls", "abc workbook");
        Put("tab_low.XLS", "low workbook");
        Put("Tab_Low.txt", "low");
        Put("LBL_默认标签.xls", "label workbook");
        Put("LBL_默认标签.txt", G("横向标签个数=2\r\n"));
        Put("IVC_X.xls", "invoice workbook");
        Put("IVC_X.txt", "x");
        Put("TAB__NK_US.xls", "restricted workbook");
        Put("TAB__NK_US.txt", restrictedDefinition);
        Put("TAB_ONLY.xls", "a workbook without its definition");
    }

    void Put(const std::string& name, const std::string& bytes) {
        test::WriteWholeFile((folder / name).string(), bytes);
    }

    CliResult Run(const std::string& arguments) {
        return test::RunCommandLine(std::string(TALLUX_CLI) + " --home '" + home.string() + "' " + arguments, dir);
    }

    std::string Server(std::uint16_t port) { return "--server 127.0.0.1:" + std::to_string(port) + " --site 8001 "; }

    const std::string abcDefinition = G("打印页数 = 2\r\n联动打印标签 = LBLX\r\n物品名称首行=c7\r\n"
                                        "<发件人定义开始>\r\n[发件人]\r\n<发件人定义结束>\r\n"
                                        "<列表定义开始>\r\n物品名称1=b12\r\n\"发 件\"=C4\r\n<列表定义结束>\r\n") +
                                      "\0"s;
    const std::string restrictedDefinition = G("快递类别限制=|GJTK|\r\n目的地限制=|US|CA|\r\n");
    test::TempDir dir;
    fs::path home = dir.Path() / "home";
    fs::path folder = home / "DATA_MODEL";
};

TEST_F(TemplatesCommand, ReadsTheFolderAsThePrintRoutinesDo) {
    struct Case {
        std::string arguments;
        int status;
        std::string out;
    } cases[] = {
        {"templates list", 0,
         "{\"kind\":\"invoice\",\"name\":\"X\",\"workbook\":\"IVC_X.xls\",\"definition\":\"IVC_X.txt\"}\n"
         "{\"kind\":\"waybill\",\"name\":\"ABC\",\"workbook\":\"TAB_ABC.xls\",\"definition\":\"TAB_ABC.txt\"}\n"
         "{\"kind\":\"waybill\",\"name\":\"LOW\",\"workbook\":\"tab_low.XLS\",\"definition\":\"Tab_Low.txt\"}\n"
         "{\"kind\":\"waybill\",\"name\":\"_NK_US\",\"workbook\":\"TAB__NK_US.xls\",\"definition\":\"TAB__NK_US.txt\"}"
         "\n"
         "{\"kind\":\"label\",\"name\":\"默认标签\",\"workbook\":\"LBL_默认标签.xls\",\"definition\":\"LBL_默认标签."
         "txt\"}"
         "\n"},
        {"templates list label", 0,
         "{\"kind\":\"label\",\"name\":\"默认标签\",\"workbook\":\"LBL_默认标签.xls\",\"definition\":\"LBL_默认标签."
         "txt\"}"
         "\n"},
        {"templates show waybill abc", 0,
         "{\"kind\":\"waybill\",\"name\":\"ABC\",\"definitionBytes\":" + std::to_string(abcDefinition.size()) +
             ",\"workbookBytes\":12,\"kindRestriction\":\"\",\"destinationRestriction\":\"\",\"list\":["
             "{\"name\":\"物品名称1\",\"row\":12,\"column\":2},{\"name\":\"发 件\",\"row\":4,\"column\":3}]}\n"},
        {"templates show waybill _nk_us", 0,
         "{\"kind\":\"waybill\",\"name\":\"_NK_US\",\"definitionBytes\":" +
             std::to_string(restrictedDefinition.size()) +
             ",\"workbookBytes\":19,\"kindRestriction\":\"|GJTK|\",\"destinationRestriction\":\"|US|CA|\",\"list\":[]}"
             "\n"},
        {"templates get waybill ABC int 打印页数", 0, "{\"key\":\"打印页数\",\"type\":\"int\",\"value\":2}\n"},
        {"templates get waybill ABC int 没有", 0, "{\"key\":\"没有\",\"type\":\"int\",\"value\":-1}\n"},
        {"templates get waybill ABC string 联动打印标签", 0,
         "{\"key\":\"联动打印标签\",\"type\":\"string\",\"value\":\" LBLX\"}\n"},
        {"templates get waybill ABC string 没有", 0, "{\"key\":\"没有\",\"type\":\"string\",\"value\":\"\"}\n"},
        {"templates get waybill ABC cell 物品名称首行", 0,
         "{\"key\":\"物品名称首行\",\"type\":\"cell\",\"value\":{\"row\":7,\"column\":3}}\n"},
        {"templates get waybill ABC cell 没有", 0, "{\"key\":\"没有\",\"type\":\"cell\",\"value\":null}\n"},
        {"templates get waybill ABC block 发件人定义", 0,
         "{\"key\":\"发件人定义\",\"type\":\"block\",\"value\":\"\\r\\n[发件人]\\r\\n\"}\n"},
        {"templates get waybill ABC list 物品名称1", 0,
         "{\"key\":\"物品名称1\",\"type\":\"list\",\"value\":{\"row\":12,\"column\":2}}\n"},
        {"templates get waybill ABC list '发 件'", 0,
         "{\"key\":\"发 件\",\"type\":\"list\",\"value\":{\"row\":4,\"column\":3}}\n"},
        {"templates get label 默认标签 int 横向标签个数", 0,
         "{\"key\":\"横向标签个数\",\"type\":\"int\",\"value\":2}\n"},
        {"templates find GJTK US", 0, "{\"kindCode\":\"GJTK\",\"destination\":\"US\",\"template\":\"_NK_US\"}\n"},
        {"templates find GJTK JP", 0, "{\"kindCode\":\"GJTK\",\"destination\":\"JP\",\"template\":null}\n"},
        {"templates find GNTK US", 0, "{\"kindCode\":\"GNTK\",\"destination\":\"US\",\"template\":null}\n"},
        {"templates show waybill ONLY", 1, ""},
        {"templates show invoice ABC", 1, ""},
        {"templates get waybill NONE int 打印页数", 1, ""},
        {"templates", 2, ""},
        {"templates fetch", 2, ""},
        {"templates list parcel", 2, ""},
        {"templates list label extra", 2, ""},
        {"templates show waybill", 2, ""},
        {"templates get waybill ABC float 打印页数", 2, ""},
        {"templates find GJTK", 2, ""},
        {"templates download now", 2, ""},
    };
    for (const Case& c : cases) {
        const CliResult result = Run(c.arguments);
        EXPECT_EQ(result.status, c.status) << c.arguments << ": " << result.err;
        EXPECT_EQ(result.out, c.out) << c.arguments;
        EXPECT_EQ(result.err.empty(), c.status == 0) << c.arguments << ": " << result.err;
    }
}

TEST_F(TemplatesCommand, ListOfAFolderThatIsNoneFails) {
    fs::remove_all(folder);
    const CliResult result = Run("templates list");
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("cannot be read"), std::string::npos) << result.err;
}

TEST_F(TemplatesCommand, DownloadPrintsEachListedTemplateAndExitsOneUnlessAllArrived) {
    const std::map<std::string, std::string> answers = {
        {"w=8001", "+3\n1ABC\n2" + G("默认标签") + "\n1a/b\n"},
        {"w=8001&cmodel=ABC&ntype=1", test::TemplateAnswer("new\0"s, "new workbook")},
        {"w=8001&cmodel=%C4%AC%C8%CF%B1%EA%C7%A9&ntype=2", test::TemplateAnswer("label\0"s, "label workbook 2")},
    };
    auto serve = [&](const std::string& body) {
        const auto found = answers.find(body);
        return std::optional<std::string>(found == answers.end() ? "-1\n" : found->second);
    };
    {
        test::TemplatePeer peer(serve);
        const CliResult result = Run(Server(peer.Port()) + "templates download");
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out,
                  "{\"kind\":\"waybill\",\"name\":\"ABC\",\"result\":\"downloaded\",\"definitionBytes\":4,"
                  "\"workbookBytes\":12}\n"
                  "{\"kind\":\"label\",\"name\":\"默认标签\",\"result\":\"downloaded\",\"definitionBytes\":6,"
                  "\"workbookBytes\":16}\n"
                  "{\"kind\":\"waybill\",\"name\":\"a/b\",\"result\":\"refused\","
                  "\"message\":\"模版名称含有文件名或请求中不能使用的字符。\"}\n");
        EXPECT_EQ(result.err, "共下载更新 2 个打印模版。\n另有 1 个模版下载失败，原有模版未删除。\n");
        EXPECT_EQ(test::ReadWholeFile((folder / "TAB_ABC.xls").string()), "new workbook");
        EXPECT_TRUE(fs::exists(folder / "IVC_X.xls")) << "old templates stay when one failed";
    }
    {
        // The keep-old flag of emskind.txt; without it the old ones go.
        test::WriteWholeFile((home / "emskind.txt").string(),
                             G("<录单相关定义开始>\r\n下载模板时不删除旧模板=1\r\n<录单相关定义结束>\r\n"));
        test::TemplatePeer peer([&](const std::string& body) -> std::optional<std::string> {
            if (body == "w=8001") return "+1\n1ABC\n";
            return serve(body);
        });
        const CliResult result = Run(Server(peer.Port()) + "templates download");
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err, "共下载更新 1 个打印模版。\n");
        EXPECT_TRUE(fs::exists(folder / "IVC_X.xls"));
        fs::remove(home / "emskind.txt");
        test::TemplatePeer again([&](const std::string& body) -> std::optional<std::string> {
            if (body == "w=8001") return "+1\n1ABC\n";
            return serve(body);
        });
        EXPECT_EQ(Run(Server(again.Port()) + "templates download").status, 0);
        EXPECT_FALSE(fs::exists(folder / "IVC_X.xls"));
        EXPECT_TRUE(fs::exists(folder / "TAB_ABC.xls"));
    }
}

TEST_F(TemplatesCommand, DownloadFromNoServerExitsOneWithTheClientsMessage) {
    const std::uint16_t port = test::UnusedLoopbackPort();
    const CliResult result = Run(Server(port) + "templates download");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "未能读取服务器数据,更新失败。\n127.0.0.1:" + std::to_string(port) +
                              "  Ret:-5\n────────────────\n检查varno_reg中注册是否正确?\n");
    test::TemplatePeer empty([](const std::string&) { return std::string("+0\n"); });
    const CliResult nothing = Run(Server(empty.Port()) + "templates download");
    EXPECT_EQ(nothing.status, 0);
    EXPECT_EQ(nothing.err, "服务器没有可下载的打印模版。\n");
}

#ifdef TALLUX_DEMO_TEMPLATES
// The demo server serves the demo set the build made; the download brings
// every template of it unchanged.
TEST_F(TemplatesCommand, TheDemoSetArrivesByteForByte) {
    test::DemoServer server(TALLUX_SERVER);
    fs::remove_all(folder);
    const CliResult result = Run(Server(server.Port()) + "templates download");
    EXPECT_EQ(result.status, 0) << result.err;
    std::size_t downloaded = 0;
    for (std::size_t at = 0; (at = result.out.find("\"result\":\"downloaded\"", at)) != std::string::npos; ++at)
        ++downloaded;
    EXPECT_EQ(downloaded, 18u) << result.out;
    EXPECT_EQ(result.err, "共下载更新 18 个打印模版。\n");

    std::map<std::string, std::string> expected, arrived;
    for (const fs::directory_entry& entry : fs::directory_iterator(TALLUX_DEMO_TEMPLATES)) {
        const std::string extension = entry.path().extension().string();
        if (extension == ".xls" || extension == ".txt")
            expected[entry.path().filename().string()] = test::ReadWholeFile(entry.path().string());
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        arrived[entry.path().filename().string()] = test::ReadWholeFile(entry.path().string());
    EXPECT_EQ(expected.size(), 36u);
    std::vector<std::string> expectedNames, arrivedNames;
    for (const auto& [name, bytes] : expected) expectedNames.push_back(name);
    for (const auto& [name, bytes] : arrived) arrivedNames.push_back(name);
    ASSERT_EQ(arrivedNames, expectedNames);
    for (const auto& [name, bytes] : expected) EXPECT_TRUE(arrived[name] == bytes) << name << " differs";
}
#endif

}  // namespace
}  // namespace tallux
