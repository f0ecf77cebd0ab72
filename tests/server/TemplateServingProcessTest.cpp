// tallux-server --load-templates and --init-demo as processes, then the
// templates served over HTTP as the client downloads them.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "server/TemplateAnswer.h"
#include "tests/support/GbkText.h"
#include "tests/support/LoopbackClient.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/TempDir.h"

extern char** environ;

namespace tallux::server {
namespace {

using test::G;

struct Finished {
    int status = -1;  // -1: did not exit normally, or not within a minute
    std::string out;
    std::string err;
};

// Runs program with args to its end, its output kept in files of dir.
Finished RunProgram(const std::string& program, std::vector<std::string> args, const test::TempDir& dir) {
    const std::string out = dir.File("run.out");
    const std::string err = dir.File("run.err");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    Finished finished;
    int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return finished;
    int status = 0;
    bool exited = false;
    for (int i = 0; i < 1200 && !exited; ++i) {
        exited = waitpid(pid, &status, WNOHANG) == pid;
        if (!exited) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!exited) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return finished;
    }
    finished.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    finished.out = test::ReadWholeFile(out);
    finished.err = test::ReadWholeFile(err);
    return finished;
}

void WriteFolder(const std::filesystem::path& folder, const std::vector<std::pair<std::string, std::string>>& files) {
    std::filesystem::create_directories(folder);
    for (const auto& [name, bytes] : files) test::WriteWholeFile((folder / name).string(), bytes);
}

std::string Post(std::uint16_t port, const std::string& body) {
    return test::AnswerBody(test::Exchange(port, "POST /cgi-bin/DIzur.dll?ECGetSysModel HTTP/1.0\r\nContent-Length: " +
                                                     std::to_string(body.size()) + "\r\n\r\n" + body));
}

const std::string kDefinition = G("打印页数=1\r\n<列表定义开始>\r\n内部单号=B3\r\n<列表定义结束>\r\n");
const std::string kWorkbook = std::string("\xD0\xCF\x11\xE0\0\0\xFF", 7) + "sheet";
const std::string kWaybillRequest = "w=8001&cmodel=%C4%AC%C8%CF%C3%E6%B5%A5&ntype=1";  // 默认面单

TEST(TemplateServingProcessTest, LoadsAFolderAndServesIt) {
    test::TempDir dir;
    const std::string db = dir.File("server.db");
    ASSERT_EQ(RunProgram(TALLUX_SERVER, {"--db", db, "--init-demo"}, dir).status, 0);
    WriteFolder(dir.Path() / "set", {{"TAB_默认面单.xls", kWorkbook},
                                     {"TAB_默认面单.txt", kDefinition},
                                     {"LBL_默认标签.xls", "label workbook"},
                                     {"LBL_默认标签.txt", "label definition"},
                                     {"ivc_inv.XLS", "invoice workbook"},
                                     {"IVC_inv.txt", "invoice definition"}});
    Finished load = RunProgram(TALLUX_SERVER, {"--db", db, "--load-templates", (dir.Path() / "set").string()}, dir);
    ASSERT_EQ(load.status, 0) << load.err;
    EXPECT_NE(load.out.find("TAB_默认面单: definition " + std::to_string(kDefinition.size()) + " bytes"),
              std::string::npos)
        << load.out;
    EXPECT_NE(load.out.find("3 print templates loaded for site 8001"), std::string::npos) << load.out;

    test::ServerProcess server(TALLUX_SERVER, {"--db", db, "--listen", "127.0.0.1:0"});
    ASSERT_GT(server.Port(), 0) << server.FirstLine();
    const std::string list = "+3\n" + G("0inv\n1默认面单\n2默认标签\n");
    EXPECT_EQ(Post(server.Port(), "w=8001"), list);
    EXPECT_EQ(Post(server.Port(), kWaybillRequest),
              TemplateAnswerHead(kDefinition.size(), kWorkbook.size()) + kDefinition + kWorkbook);
    EXPECT_EQ(Post(server.Port(), "w=8001&cmodel=inv&ntype=1"), "-1\n");

    // A refused folder changes nothing, even for the running server.
    WriteFolder(dir.Path() / "bad",
                {{"TAB_new.xls", "w"}, {"TAB_new.txt", "dd"}, {"LBL_a|b.xls", "w"}, {"LBL_a|b.txt", "dd"}});
    Finished bad = RunProgram(TALLUX_SERVER, {"--db", db, "--load-templates", (dir.Path() / "bad").string()}, dir);
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("LBL_a|b.xls"), std::string::npos) << bad.err;
    EXPECT_NE(bad.err.find("nothing was changed"), std::string::npos) << bad.err;
    EXPECT_EQ(Post(server.Port(), "w=8001"), list);

    // A new set is served at once.
    Finished next = RunProgram(TALLUX_SERVER,
                               {"--db", db, "--load-templates", (dir.Path() / "set").string(), "--site", "8001"}, dir);
    ASSERT_EQ(next.status, 0) << next.err;
    std::filesystem::remove(dir.Path() / "set" / "ivc_inv.XLS");
    next = RunProgram(TALLUX_SERVER, {"--db", db, "--load-templates", (dir.Path() / "set").string()}, dir);
    ASSERT_EQ(next.status, 0) << next.err;
    EXPECT_NE(next.err.find("IVC_inv.txt"), std::string::npos) << next.err;  // skipped with a warning
    EXPECT_EQ(Post(server.Port(), "w=8001"), "+2\n" + G("1默认面单\n2默认标签\n"));

    EXPECT_EQ(RunProgram(TALLUX_SERVER,
                         {"--db", db, "--load-templates", (dir.Path() / "set").string(), "--site", "9999"}, dir)
                  .status,
              1);
    EXPECT_EQ(
        RunProgram(TALLUX_SERVER, {"--db", dir.File("none.db"), "--load-templates", (dir.Path() / "set").string()}, dir)
            .status,
        1);
    EXPECT_FALSE(std::filesystem::exists(dir.File("none.db")));

    // Redirected: the list sends the client on, a template is still served.
    test::ServerProcess redirecting(TALLUX_SERVER,
                                    {"--db", db, "--listen", "127.0.0.1:0", "--redirect", "127.0.0.1|18080"});
    ASSERT_GT(redirecting.Port(), 0) << redirecting.FirstLine();
    EXPECT_EQ(Post(redirecting.Port(), "w=8001"), "127.0.0.1|18080");
    EXPECT_EQ(Post(redirecting.Port(), kWaybillRequest),
              TemplateAnswerHead(kDefinition.size(), kWorkbook.size()) + kDefinition + kWorkbook);
}

TEST(TemplateServingProcessTest, InitDemoLoadsTheSetBesideTheProgram) {
    // A copy of the program in bin/, so that ../share/tallux/demo-templates
    // is a folder of the test.
    test::TempDir dir;
    std::filesystem::create_directories(dir.Path() / "bin");
    const std::string program = (dir.Path() / "bin" / "tallux-server").string();
    std::filesystem::copy_file(TALLUX_SERVER, program);
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    const std::string db = dir.File("demo.db");
    auto list = [&] { return TemplateAnswer(db).ForRequest(ParseTemplateRequest("w=8001")); };

    Finished none = RunProgram(program, {"--db", db, "--init-demo"}, dir);
    ASSERT_EQ(none.status, 0) << none.err;
    EXPECT_NE(none.err.find("no demo templates"), std::string::npos) << none.err;
    EXPECT_EQ(list(), "+0\n");

    const std::filesystem::path demo = dir.Path() / "share" / "tallux" / "demo-templates";
    WriteFolder(demo, {{"TAB_默认面单.xls", kWorkbook},
                       {"TAB_默认面单.txt", kDefinition},
                       {"LBL_默认标签.xls", "label workbook"},
                       {"LBL_默认标签.txt", "label definition"}});
    Finished loaded = RunProgram(program, {"--db", db, "--init-demo", "--force"}, dir);
    ASSERT_EQ(loaded.status, 0) << loaded.err;
    EXPECT_NE(loaded.out.find("with 2 print templates"), std::string::npos) << loaded.out;
    EXPECT_EQ(list(), "+2\n" + G("1默认面单\n2默认标签\n"));
    EXPECT_EQ(TemplateAnswer(db).ForRequest(ParseTemplateRequest(kWaybillRequest)),
              TemplateAnswerHead(kDefinition.size(), kWorkbook.size()) + kDefinition + kWorkbook);

    // A set that cannot be served writes no database.
    WriteFolder(demo, {{"TAB_a?.xls", "w"}, {"TAB_a?.txt", "dd"}});
    Finished refused = RunProgram(program, {"--db", db, "--init-demo", "--force"}, dir);
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("TAB_a?.xls"), std::string::npos) << refused.err;
    EXPECT_EQ(list(), "+2\n" + G("1默认面单\n2默认标签\n"));
}

}  // namespace
}  // namespace tallux::server
