#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "print/TemplateDownload.h"
#include "print/TemplateFolder.h"
#include "tests/net/LoopbackPorts.h"
#include "tests/print/TemplatePeer.h"
#include "tests/support/GbkText.h"
#include "tests/support/TempDir.h"

namespace tallux {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using test::G;
using test::TemplateAnswer;
using test::TemplatePeer;

constexpr TransportTimeouts kQuick{2000, 3000};

// "淺" is 9C 5C in GBK and "憒" 91 7C: trail bytes that are "\" and "|"
// as single bytes.
const std::string kBackslashTrail = G("淺表");
const std::string kBarTrail = G("憒亂");

TEST(ParseTemplateList, KindsNamesAndRefusals) {
    struct Case {
        std::string line;  // one list line, without its LF
        TemplateKind kind;
        std::string name;
        bool taken;
    } cases[] = {
        {"1ABC", TemplateKind::Waybill, "ABC", true},
        {"0ABC", TemplateKind::Invoice, "ABC", true},
        {"7ABC", TemplateKind::Label, "ABC", true},
        {"2ABC", TemplateKind::Label, "ABC", true},
        {"1ABC\r", TemplateKind::Waybill, "ABC", true},
        {"1" + G("默认面单"), TemplateKind::Waybill, G("默认面单"), true},
        {"1" + kBackslashTrail, TemplateKind::Waybill, kBackslashTrail, true},
        {"2" + kBarTrail, TemplateKind::Label, kBarTrail, true},
        {"1a b...", TemplateKind::Waybill, "a b...", true},
        {"1" + std::string(31, 'N'), TemplateKind::Waybill, std::string(31, 'N'), true},
        {"1" + std::string(32, 'N'), TemplateKind::Waybill, std::string(32, 'N'), false},
        {"1", TemplateKind::Waybill, "", false},
        {"", TemplateKind::Label, "", false},
        {"1.", TemplateKind::Waybill, ".", false},
        {"1..", TemplateKind::Waybill, "..", false},
        {"1a/b", TemplateKind::Waybill, "a/b", false},
        {"1../x", TemplateKind::Waybill, "../x", false},
        {"1a\\b", TemplateKind::Waybill, "a\\b", false},
        {"1a:b", TemplateKind::Waybill, "a:b", false},
        {"1a*b", TemplateKind::Waybill, "a*b", false},
        {"1a?b", TemplateKind::Waybill, "a?b", false},
        {"1a\"b", TemplateKind::Waybill, "a\"b", false},
        {"1a<b", TemplateKind::Waybill, "a<b", false},
        {"1a>b", TemplateKind::Waybill, "a>b", false},
        {"1a|b", TemplateKind::Waybill, "a|b", false},
        {"1a&b", TemplateKind::Waybill, "a&b", false},
        {"1a%b", TemplateKind::Waybill, "a%b", false},
        {"1a+b", TemplateKind::Waybill, "a+b", false},
        {"1a=b", TemplateKind::Waybill, "a=b", false},
        {"1a\tb", TemplateKind::Waybill, "a\tb", false},
        {"1a\x7F", TemplateKind::Waybill, "a\x7F", false},
        {"1ABC\r\r", TemplateKind::Waybill, "ABC\r", false},
        {"1\x81 x", TemplateKind::Waybill, "\x81 x", false},
        {"1AB\x81", TemplateKind::Waybill, "AB\x81", false},
    };
    for (const Case& c : cases) {
        const auto listed = ParseTemplateList("+1\n" + c.line + "\n");
        ASSERT_TRUE(listed) << c.line;
        ASSERT_EQ(listed->size(), 1u) << c.line;
        const ListedTemplate& entry = listed->front();
        EXPECT_EQ(entry.kind, c.kind) << c.line;
        EXPECT_EQ(entry.nameGbk, c.name) << c.line;
        EXPECT_EQ(entry.refusal.empty(), c.taken) << c.line << ": " << entry.refusal;
    }
}

TEST(ParseTemplateList, LinesAndLimits) {
    struct Case {
        std::string answer;
        std::optional<std::vector<std::string>> names;
    } cases[] = {
        {"+3\n1ABC\n0ABC\n7ABC\n", std::vector<std::string>{"ABC", "ABC", "ABC"}},
        {"+2\r\n1A\r\n1B\r\n", std::vector<std::string>{"A", "B"}},
        {"-1\n1A\n", std::vector<std::string>{"A"}},
        {"+2\n1A\n1B", std::vector<std::string>{"A"}},  // an unended line is no entry
        {"+0\n", std::nullopt},
        {"+0", std::nullopt},
        {"", std::nullopt},
        {"+1\n1A", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto listed = ParseTemplateList(c.answer);
        ASSERT_EQ(listed.has_value(), c.names.has_value()) << c.answer;
        if (!listed) continue;
        std::vector<std::string> names;
        for (const ListedTemplate& entry : *listed) names.push_back(entry.nameGbk);
        EXPECT_EQ(names, *c.names) << c.answer;
    }

    std::string many = "+502\n";
    for (int i = 0; i < 502; ++i) many += "1T" + std::to_string(i) + "\n";
    const auto listed = ParseTemplateList(many);
    ASSERT_TRUE(listed);
    ASSERT_EQ(listed->size(), 502u);
    EXPECT_TRUE((*listed)[499].refusal.empty());
    EXPECT_EQ((*listed)[500].nameGbk, "T500");
    EXPECT_FALSE((*listed)[500].refusal.empty());
    EXPECT_FALSE((*listed)[501].refusal.empty());

    // A hostile list of a million empty lines ends after twice the limit.
    const std::string flood = "+1000000\n" + std::string(1000000, '\n');
    const auto flooded = ParseTemplateList(flood);
    ASSERT_TRUE(flooded);
    EXPECT_EQ(flooded->size(), 2 * kTemplateListLimit);
}

TEST(ParseTemplateAnswer, TakesOnlyWholeAnswers) {
    struct Case {
        const char* what;
        std::string answer;
        std::optional<std::pair<std::string, std::string>> files;
    } cases[] = {
        {"whole", "+0\n3\n2\nABCDxy", std::pair<std::string, std::string>{"ABCD", "xy"}},
        {"bytes after it", "+0\n3\n2\nABCDxyz\n", std::pair<std::string, std::string>{"ABCD", "xy"}},
        {"zeros in it", std::string("+0\n1\n1\n\0\0\0", 10), std::pair<std::string, std::string>{"\0\0"s, "\0"s}},
        {"leading zeros", "+0\n01\n002\nABxy", std::pair<std::string, std::string>{"AB", "xy"}},
        {"workbook short", "+0\n3\n2\nABCDx", std::nullopt},
        {"definition short", "+0\n3\n2\nAB", std::nullopt},
        {"no files", "+0\n3\n2\n", std::nullopt},
        {"A = 0", "+0\n0\n2\nAxy", std::nullopt},
        {"B = 0", "+0\n3\n0\nABCD", std::nullopt},
        {"refusal", "-1\n", std::nullopt},
        {"other result", "+1\n3\n2\nABCDxy", std::nullopt},
        {"CR LF", "+0\r\n3\r\n2\r\nABCDxy", std::nullopt},
        {"sign", "+0\n+3\n2\nABCDxy", std::nullopt},
        {"blank", "+0\n 3\n2\nABCDxy", std::nullopt},
        {"no B", "+0\n3\nABCDxy", std::nullopt},
        {"ten digits", "+0\n0000000003\n2\nABCDxy", std::nullopt},
        {"beyond the area", "+0\n8096000\n1\nABC", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<TemplateFiles> files = ParseTemplateAnswer(c.answer);
        ASSERT_EQ(files.has_value(), c.files.has_value()) << c.what;
        if (!files) continue;
        EXPECT_EQ(files->definition, c.files->first) << c.what;
        EXPECT_EQ(files->workbook, c.files->second) << c.what;
    }
}

TEST(ParseTemplateAnswer, TheWholeAnswerMustFitTheArea) {
    const std::string head = "+0\n1\n";
    // Header, 2 definition bytes and the workbook: capacity - 1 bytes at most.
    auto answerOf = [&](std::size_t workbookBytes) {
        const std::string lengths = head + std::to_string(workbookBytes) + "\n";
        return lengths + "AB" + std::string(workbookBytes, 'w');
    };
    const std::size_t headBytes = (head + "1234567\n").size();
    const std::size_t fitting = kTemplateAnswerCapacity - 1 - headBytes - 2;
    const std::string fits = answerOf(fitting);
    ASSERT_EQ(fits.size(), kTemplateAnswerCapacity - 1);
    const std::optional<TemplateFiles> files = ParseTemplateAnswer(fits);
    ASSERT_TRUE(files);
    EXPECT_EQ(files->workbook.size(), fitting);
    EXPECT_FALSE(ParseTemplateAnswer(answerOf(fitting + 1)));
}

// A folder snapshot: every file below root (relative name → bytes).
std::map<std::string, std::string> Snapshot(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root))
        files[fs::relative(entry.path(), root).string()] =
            entry.is_regular_file() ? test::ReadWholeFile(entry.path().string()) : "<folder>";
    return files;
}

class TemplateDownload : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(folder); }

    void Put(const std::string& name, const std::string& bytes) {
        test::WriteWholeFile((folder / name).string(), bytes);
    }

    TemplateDownloadResult Download(std::uint16_t port, bool keepOld = false, TemplateDownloadOptions options = {}) {
        server = ServerAddress("127.0.0.1", port);
        options.timeouts = kQuick;
        return DownloadTemplates(server, "8001", folder, keepOld, options);
    }

    // Answers a list request with list and each template request
    // "cmodel=NAME&ntype=K" with the files named in templates; "-1\n" for
    // any other.
    static TemplatePeer::Script Serving(std::string list, std::map<std::string, std::string> templates) {
        return [list = std::move(list), templates = std::move(templates)](const std::string& body) {
            if (body == "w=8001") return std::optional<std::string>(list);
            const std::string key = body.substr(std::min(body.size(), std::string("w=8001&").size()));
            auto found = templates.find(key);
            return std::optional<std::string>(found == templates.end() ? "-1\n" : found->second);
        };
    }

    test::TempDir dir;
    fs::path folder = dir.Path() / "DATA_MODEL";
    ServerAddress server{"127.0.0.1", 80};
};

TEST_F(TemplateDownload, EachKindLandsUnderItsPrefixAndOldFilesGo) {
    for (bool keepOld : {false, true}) {
        SCOPED_TRACE(keepOld ? "keeping old templates" : "deleting old templates");
        fs::remove_all(folder);
        fs::create_directories(folder);
        Put("TAB_OLD.xls", "old workbook");
        Put("TAB_OLD.txt", "old definition");
        Put("notes.txt", "anything");
        fs::create_directories(folder / "sub");
        TemplatePeer peer(
            Serving("+3\n1ABC\n0ABC\n7ABC\n", {
                                                  {"cmodel=ABC&ntype=1", TemplateAnswer("W\r\n\0"s, "wb1")},
                                                  {"cmodel=ABC&ntype=0", TemplateAnswer("I\r\n\0"s, "wb0")},
                                                  {"cmodel=ABC&ntype=2", TemplateAnswer("L\r\n\0"s, "wb2")},
                                              }));
        std::vector<std::pair<std::size_t, std::size_t>> progress;
        TemplateDownloadOptions options;
        options.progress = [&](std::size_t done, std::size_t total, const TemplateDownloadItem& item) {
            progress.emplace_back(done, total);
            EXPECT_EQ(item.result, TemplateFetch::Downloaded);
        };
        const TemplateDownloadResult result = Download(peer.Port(), keepOld, options);

        EXPECT_EQ(result.result, 0);
        EXPECT_EQ(result.downloaded, 3);
        EXPECT_EQ(result.message, "共下载更新 3 个打印模版。");
        ASSERT_EQ(result.items.size(), 3u);
        EXPECT_EQ(result.items[0].kind, TemplateKind::Waybill);
        EXPECT_EQ(result.items[1].kind, TemplateKind::Invoice);
        EXPECT_EQ(result.items[2].kind, TemplateKind::Label);
        EXPECT_EQ(result.items[0].definitionBytes, 4u);
        EXPECT_EQ(result.items[0].workbookBytes, 3u);
        EXPECT_EQ(progress, (std::vector<std::pair<std::size_t, std::size_t>>{{1, 3}, {2, 3}, {3, 3}}));
        EXPECT_EQ(peer.Bodies(), (std::vector<std::string>{"w=8001", "w=8001&cmodel=ABC&ntype=1",
                                                           "w=8001&cmodel=ABC&ntype=0", "w=8001&cmodel=ABC&ntype=2"}));

        std::map<std::string, std::string> expected = {
            {"TAB_ABC.txt", std::string("W\r\n\0", 4)},
            {"TAB_ABC.xls", "wb1"},
            {"IVC_ABC.txt", std::string("I\r\n\0", 4)},
            {"IVC_ABC.xls", "wb0"},
            {"LBL_ABC.txt", std::string("L\r\n\0", 4)},
            {"LBL_ABC.xls", "wb2"},
            {"sub", "<folder>"},
        };
        if (keepOld) {
            expected["TAB_OLD.xls"] = "old workbook";
            expected["TAB_OLD.txt"] = "old definition";
            expected["notes.txt"] = "anything";
        }
        EXPECT_EQ(Snapshot(folder), expected);
        EXPECT_EQ(Snapshot(dir.Path()).size(), expected.size() + 1) << "no staging folder stays beside DATA_MODEL";
    }
}

TEST_F(TemplateDownload, NamesAreSentFormEncodedAndStoredAsUtf8) {
    const std::string name = G("默认") + kBackslashTrail;
    TemplatePeer peer(Serving("+1\n2" + name + "\n", {{"cmodel=%C4%AC%C8%CF%9C%5C%B1%ED&ntype=2",
                                                       TemplateAnswer("definition\0"s, "workbook")}}));
    const TemplateDownloadResult result = Download(peer.Port());
    EXPECT_EQ(result.result, 0) << result.message;
    EXPECT_EQ(test::ReadWholeFile((folder / "LBL_默认淺表.xls").string()), "workbook");
    const auto loaded = LoadTemplate(folder, TemplateKind::Label, name);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->Workbook(), "workbook");
}

TEST_F(TemplateDownload, ReplacesTheCaseVariantsOfATemplate) {
    Put("tab_abc.TXT", "old definition");
    Put("Tab_Abc.xls", "old workbook");
    Put("TAB_ABCD.xls", "another template");
    TemplatePeer peer(Serving("+1\n1ABC\n", {{"cmodel=ABC&ntype=1", TemplateAnswer("new\0"s, "new workbook")}}));
    const TemplateDownloadResult result = Download(peer.Port(), true);
    EXPECT_EQ(result.result, 0);
    EXPECT_EQ(Snapshot(folder), (std::map<std::string, std::string>{{"TAB_ABC.txt", std::string("new\0", 4)},
                                                                    {"TAB_ABC.xls", "new workbook"},
                                                                    {"TAB_ABCD.xls", "another template"}}));
}

TEST_F(TemplateDownload, FollowsARedirectOnceForTheListAndStaysThere) {
    TemplatePeer target(Serving("+1\n1ABC\n", {{"cmodel=ABC&ntype=1", TemplateAnswer("d\0"s, "w")}}));
    TemplatePeer redirector([&](const std::string&) { return "127.0.0.1|" + std::to_string(target.Port()); });
    const TemplateDownloadResult result = Download(redirector.Port());
    EXPECT_EQ(result.result, 0) << result.message;
    EXPECT_EQ(server.Current().port, target.Port());
    EXPECT_EQ(redirector.Bodies().size(), 1u);
    EXPECT_EQ(target.Bodies().size(), 2u);
    EXPECT_TRUE(fs::exists(folder / "TAB_ABC.xls"));
}

TEST_F(TemplateDownload, FailedListRequestsTouchNothing) {
    fs::remove_all(folder);
    const std::uint16_t nobody = test::UnusedLoopbackPort();
    TemplatePeer empty([](const std::string&) { return std::string("+0\n"); });
    TemplatePeer silent([](const std::string&) { return std::string(); });
    // The second redirect's answer is an address again: still no list.
    TemplatePeer again([](const std::string&) { return std::string("127.0.0.1|8080"); });
    TemplatePeer redirector([&](const std::string&) { return "127.0.0.1|" + std::to_string(again.Port()); });
    const std::string tail = "\r\n────────────────\r\n检查varno_reg中注册是否正确?";
    struct Case {
        const char* what;
        std::uint16_t port;
        int result;
        std::string message;
    } cases[] = {
        {"no server", nobody, -5,
         "未能读取服务器数据,更新失败。\r\n127.0.0.1:" + std::to_string(nobody) + "  Ret:-5" + tail},
        {"empty answer", silent.Port(), -1,
         "未能读取服务器数据,更新失败。\r\n127.0.0.1:" + std::to_string(silent.Port()) + "  Ret:0" + tail},
        {"empty list", empty.Port(), kTemplateListWithoutEntries, "服务器没有可下载的打印模版。"},
        {"redirect to no list", redirector.Port(), -1,
         "未能读取数据,更新失败。\r\n127.0.0.1:" + std::to_string(again.Port()) + "  Ret:14" + tail},
    };
    for (const Case& c : cases) {
        const TemplateDownloadResult result = Download(c.port);
        EXPECT_EQ(result.result, c.result) << c.what;
        EXPECT_EQ(result.message, c.message) << c.what;
        EXPECT_TRUE(result.items.empty()) << c.what;
        EXPECT_EQ(Snapshot(dir.Path()).size(), 0u) << c.what << ": DATA_MODEL is not even made";
    }
}

TEST_F(TemplateDownload, AServerGoneAfterTheListLeavesTheFolderAsItWas) {
    Put("TAB_ABC.xls", "old workbook");
    Put("TAB_ABC.txt", "old definition");
    Put("LBL_OLD.xls", "old label");
    const auto before = Snapshot(folder);
    TemplatePeer peer(Serving("+2\n1ABC\n2NEW\n", {}), 1);
    const TemplateDownloadResult result = Download(peer.Port());
    EXPECT_EQ(result.result, kTemplateDownloadIncomplete);
    EXPECT_EQ(result.message, "共下载更新 0 个打印模版。\r\n另有 2 个模版下载失败，原有模版未删除。");
    ASSERT_EQ(result.items.size(), 2u);
    for (const TemplateDownloadItem& item : result.items) {
        EXPECT_EQ(item.result, TemplateFetch::Failed);
        EXPECT_EQ(item.message, "服务器连接失败。");
    }
    EXPECT_EQ(Snapshot(folder), before);
    EXPECT_EQ(Snapshot(dir.Path()).size(), before.size() + 1) << "no staging folder stays";
}

TEST_F(TemplateDownload, ShortAnswersAndUnsafeNamesAreSkippedAndOldFilesKept) {
    Put("TAB_OLD.xls", "old workbook");
    Put("TAB_OLD.txt", "old definition");
    const std::string whole = TemplateAnswer("definition\0"s, "workbook");
    TemplatePeer peer(Serving("+5\n1GOOD\n1SHORT\n1../evil\n1ZERO\n1a/b\n",
                              {
                                  {"cmodel=GOOD&ntype=1", whole},
                                  {"cmodel=SHORT&ntype=1", whole.substr(0, whole.size() - 1)},
                                  {"cmodel=ZERO&ntype=1", "+0\n0\n3\nA123"},
                                  {"cmodel=..%2Fevil&ntype=1", whole},
                              }));
    const TemplateDownloadResult result = Download(peer.Port());
    EXPECT_EQ(result.result, kTemplateDownloadIncomplete);
    EXPECT_EQ(result.downloaded, 1);
    EXPECT_EQ(result.message, "共下载更新 1 个打印模版。\r\n另有 4 个模版下载失败，原有模版未删除。");
    ASSERT_EQ(result.items.size(), 5u);
    const TemplateFetch expected[] = {TemplateFetch::Downloaded, TemplateFetch::Failed, TemplateFetch::Refused,
                                      TemplateFetch::Failed, TemplateFetch::Refused};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(result.items[i].result, expected[i]) << result.items[i].nameGbk;
        EXPECT_EQ(result.items[i].message.empty(), i == 0) << result.items[i].nameGbk;
    }
    EXPECT_EQ(peer.Bodies().size(), 4u) << "refused names are never asked for";
    EXPECT_EQ(Snapshot(dir.Path()), (std::map<std::string, std::string>{
                                        {"DATA_MODEL", "<folder>"},
                                        {"DATA_MODEL/TAB_GOOD.txt", std::string("definition\0", 11)},
                                        {"DATA_MODEL/TAB_GOOD.xls", "workbook"},
                                        {"DATA_MODEL/TAB_OLD.txt", "old definition"},
                                        {"DATA_MODEL/TAB_OLD.xls", "old workbook"},
                                    }));
}

TEST_F(TemplateDownload, StoppingKeepsWhatArrivedAndTheOldFiles) {
    Put("TAB_OLD.xls", "old workbook");
    TemplatePeer peer(Serving("+3\n1A\n1B\n1C\n", {
                                                      {"cmodel=A&ntype=1", TemplateAnswer("a\0"s, "a")},
                                                      {"cmodel=B&ntype=1", TemplateAnswer("b\0"s, "b")},
                                                      {"cmodel=C&ntype=1", TemplateAnswer("c\0"s, "c")},
                                                  }));
    std::atomic<bool> stop{false};
    TemplateDownloadOptions options;
    options.stop = &stop;
    options.progress = [&](std::size_t done, std::size_t, const TemplateDownloadItem&) { stop = done == 1; };
    const TemplateDownloadResult result = Download(peer.Port(), false, options);
    EXPECT_EQ(result.result, kTemplateDownloadIncomplete);
    ASSERT_EQ(result.items.size(), 3u);
    EXPECT_EQ(result.items[0].result, TemplateFetch::Downloaded);
    EXPECT_EQ(result.items[1].result, TemplateFetch::Failed);
    EXPECT_EQ(result.items[2].result, TemplateFetch::Failed);
    EXPECT_EQ(peer.Bodies().size(), 2u);
    EXPECT_TRUE(fs::exists(folder / "TAB_A.xls"));
    EXPECT_TRUE(fs::exists(folder / "TAB_OLD.xls"));
    EXPECT_FALSE(fs::exists(folder / "TAB_B.xls"));
}

}  // namespace
}  // namespace tallux
