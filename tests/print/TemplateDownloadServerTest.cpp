// The template download against tallux-server: templates loaded into the
// server with --load-templates arrive byte for byte, and a server that
// redirects moves the download to the one it names; a server gone midway
// costs no old template.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "print/TemplateDownload.h"
#include "tests/support/GbkText.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/TempDir.h"

namespace tallux {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using test::G;

std::map<std::string, std::string> FilesOf(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        files[entry.path().filename().string()] = test::ReadWholeFile(entry.path().string());
    return files;
}

// Every byte value, so nothing on the way may treat a workbook as text.
std::string AllBytes(int times) {
    std::string bytes;
    for (int t = 0; t < times; ++t)
        for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
    return bytes;
}

class TemplateDownloadServer : public ::testing::Test {
protected:
    // tallux-server on a fresh demo database whose site 8001 holds the
    // templates of loaded; arguments added to the serving run.
    std::unique_ptr<test::ServerProcess> Start(const std::string& name, const fs::path& loaded,
                                               std::vector<std::string> arguments = {}) {
        const std::string database = dir.File(name + ".db");
        const std::string program = TALLUX_SERVER;
        EXPECT_EQ(std::system((program + " --db '" + database + "' --init-demo >/dev/null").c_str()), 0);
        EXPECT_EQ(
            std::system(
                (program + " --db '" + database + "' --load-templates '" + loaded.string() + "' >/dev/null").c_str()),
            0);
        arguments.insert(arguments.begin(), {"--db", database, "--listen", "127.0.0.1:0"});
        auto process = std::make_unique<test::ServerProcess>(program, arguments);
        EXPECT_NE(process->Port(), 0) << process->FirstLine();
        return process;
    }

    void PutTemplates() {
        fs::create_directories(fixture);
        for (const auto& [name, bytes] : templates) test::WriteWholeFile((fixture / name).string(), bytes);
    }

    test::TempDir dir;
    fs::path fixture = dir.Path() / "templates";
    fs::path folder = dir.Path() / "DATA_MODEL";
    // Names as the server lists them: a GBK name whose second byte is "\",
    // a lower-case one, a label with a Chinese name.
    const std::map<std::string, std::string> templates = {
        {"TAB_ABC.txt", G("打印页数=1\r\n<列表定义开始>\r\n收件人=B3\r\n<列表定义结束>\r\n") + "\0"s},
        {"TAB_ABC.xls", AllBytes(3)},
        {"TAB_淺表.txt", G("打印页数=2\r\n")},
        {"TAB_淺表.xls", "\xD0\xCF\x11\xE0"s + AllBytes(1)},
        {"IVC_x.txt", "x\r\n"},
        {"IVC_x.xls", "invoice"},
        {"LBL_默认标签.txt", G("横向标签个数=1\r\n") + "\0"s},
        {"LBL_默认标签.xls", AllBytes(40)},
    };
};

TEST_F(TemplateDownloadServer, LoadedTemplatesArriveByteForByteAndTheOldOnesGo) {
    PutTemplates();
    fs::create_directories(folder);
    test::WriteWholeFile((folder / "TAB_OLD.xls").string(), "old");
    test::WriteWholeFile((folder / "tab_abc.TXT").string(), "a case variant");
    const auto server = Start("server", fixture);

    ServerAddress address("127.0.0.1", server->Port());
    const TemplateDownloadResult result = DownloadTemplates(address, "8001", folder, false);
    EXPECT_EQ(result.result, 0) << result.message;
    EXPECT_EQ(result.downloaded, 4);
    EXPECT_EQ(result.message, "共下载更新 4 个打印模版。");
    EXPECT_EQ(FilesOf(folder), templates);
    std::vector<std::string> listed;
    for (const TemplateDownloadItem& item : result.items)
        listed.push_back(std::to_string(static_cast<int>(item.kind)) + GbkToUtf8(item.nameGbk));
    EXPECT_EQ(listed, (std::vector<std::string>{"0x", "1ABC", "1淺表", "2默认标签"}));
}

TEST_F(TemplateDownloadServer, ARedirectingServerSendsTheDownloadOn) {
    PutTemplates();
    const auto target = Start("target", fixture);
    const fs::path none = dir.Path() / "none";
    fs::create_directories(none);
    const auto redirector = Start("redirector", none, {"--redirect", "127.0.0.1|" + std::to_string(target->Port())});

    ServerAddress address("127.0.0.1", redirector->Port());
    const TemplateDownloadResult result = DownloadTemplates(address, "8001", folder, false);
    EXPECT_EQ(result.result, 0) << result.message;
    EXPECT_EQ(address.Current().port, target->Port());
    EXPECT_EQ(FilesOf(folder), templates);
}

TEST_F(TemplateDownloadServer, AServerGoneMidwayKeepsWhatArrivedAndTheOldTemplates) {
    PutTemplates();
    fs::create_directories(folder);
    test::WriteWholeFile((folder / "TAB_ABC.xls").string(), "old workbook");
    test::WriteWholeFile((folder / "TAB_ABC.txt").string(), "old definition");
    const auto before = FilesOf(folder);
    auto server = Start("server", fixture);
    ServerAddress address("127.0.0.1", server->Port());
    TemplateDownloadOptions options;
    options.timeouts = {2000, 3000};
    // The server goes once the first template has arrived.
    bool stopped = false;
    options.progress = [&](std::size_t done, std::size_t, const TemplateDownloadItem&) {
        if (done != 1) return;
        server->StopWith(SIGKILL);
        stopped = true;
    };
    const TemplateDownloadResult result = DownloadTemplates(address, "8001", folder, false, options);
    EXPECT_TRUE(stopped);
    EXPECT_EQ(result.result, kTemplateDownloadIncomplete);
    EXPECT_EQ(result.downloaded, 1) << "the first arrived before the server went";
    EXPECT_EQ(result.message, "共下载更新 1 个打印模版。\r\n另有 3 个模版下载失败，原有模版未删除。");
    auto after = FilesOf(folder);
    after.erase("IVC_x.xls");
    after.erase("IVC_x.txt");
    EXPECT_EQ(after, before);
}

}  // namespace
}  // namespace tallux
