#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "print/TemplateDownloadRun.h"
#include "tests/print/TemplatePeer.h"
#include "tests/support/GbkText.h"
#include "tests/support/TemplateFiles.h"

namespace tallux {
namespace {

namespace fs = std::filesystem;
using test::G;
using test::TempDir;
using test::TemplateAnswer;
using test::TemplatePeer;

constexpr TransportTimeouts kQuick{2000, 3000};

// Records what the run reports and on which thread.
class RecordingHandler : public TemplateDownloadHandler {
public:
    struct Handled {
        std::size_t done;
        std::size_t total;
        std::string text;
    };

    void TemplateHandled(std::size_t done, std::size_t total, const TemplateDownloadItem& item) override {
        std::lock_guard lock(mutex_);
        handled_.push_back({done, total, TemplateDownloadProgressText(done, total, item)});
        threads_.push_back(std::this_thread::get_id());
    }
    void Finished(const TemplateDownloadResult& result, const ServerAddress& server) override {
        std::lock_guard lock(mutex_);
        ++finished_;
        result_ = result;
        server_ = server;
        threads_.push_back(std::this_thread::get_id());
    }

    std::vector<Handled> handled_;
    std::vector<std::thread::id> threads_;
    int finished_ = 0;
    std::optional<TemplateDownloadResult> result_;
    std::optional<ServerAddress> server_;

private:
    std::mutex mutex_;
};

// The list "+2", a label and a waybill, each template answered whole.
std::optional<std::string> TwoTemplates(const std::string& body) {
    if (body.find("cmodel=") == std::string::npos) return "+2\n2" + G("默认标签") + "\n1ABC\n";
    return TemplateAnswer(G("打印页数=1\r\n") + '\0', "workbook");
}

TemplateDownloadRequest RequestTo(std::uint16_t port, const fs::path& folder) {
    return {ServerAddress("127.0.0.1", port), "8001", folder, false, kQuick};
}

TEST(TemplateDownloadRun, ReportsEachTemplateThenFinishesOnceOnItsOwnThread) {
    TempDir dir;
    TemplatePeer peer(TwoTemplates);
    RecordingHandler handler;
    TemplateDownloadRun run;
    ASSERT_TRUE(run.Start(RequestTo(peer.Port(), dir.Path()), handler));
    EXPECT_FALSE(run.Start(RequestTo(peer.Port(), dir.Path()), handler)) << "one download at a time";
    run.Wait();
    EXPECT_FALSE(run.Running());

    ASSERT_EQ(handler.finished_, 1);
    ASSERT_TRUE(handler.result_);
    EXPECT_EQ(handler.result_->result, 0);
    EXPECT_EQ(handler.result_->downloaded, 2);
    ASSERT_EQ(handler.handled_.size(), 2u);
    EXPECT_EQ(handler.handled_[0].text, "正在下载打印模版 1 / 2：快件标签 默认标签");
    EXPECT_EQ(handler.handled_[1].text, "正在下载打印模版 2 / 2：快件面单 ABC");
    for (std::thread::id id : handler.threads_) EXPECT_NE(id, std::this_thread::get_id());
    EXPECT_TRUE(fs::exists(dir.Path() / "LBL_默认标签.xls"));
    EXPECT_TRUE(fs::exists(dir.Path() / "TAB_ABC.txt"));

    // The run may be started again once it is over.
    RecordingHandler again;
    ASSERT_TRUE(run.Start(RequestTo(peer.Port(), dir.Path()), again));
    run.Wait();
    EXPECT_EQ(again.finished_, 1);
}

TEST(TemplateDownloadRun, StopEndsBeforeTheNextTemplateAndKeepsTheOldOnes) {
    TempDir dir;
    test::WriteTemplateFiles(dir.Path(), "LBL_OLD");
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    TemplatePeer peer([released](const std::string& body) -> std::optional<std::string> {
        if (body.find("cmodel=") == std::string::npos) released.wait_for(std::chrono::seconds(5));
        return TwoTemplates(body);
    });
    RecordingHandler handler;
    {
        TemplateDownloadRun run;
        ASSERT_TRUE(run.Start(RequestTo(peer.Port(), dir.Path()), handler));
        run.Stop();
        release.set_value();
    }  // destroyed: waits for the thread
    ASSERT_EQ(handler.finished_, 1);
    EXPECT_EQ(handler.result_->result, kTemplateDownloadIncomplete);
    EXPECT_EQ(handler.result_->downloaded, 0);
    EXPECT_TRUE(handler.handled_.empty());
    EXPECT_EQ(peer.Bodies().size(), 1u) << "only the list was asked for";
    EXPECT_TRUE(fs::exists(dir.Path() / "LBL_OLD.xls"));
}

TEST(TemplateDownloadRun, FinishedHandsTheOwnerTheRedirectedAddress) {
    TempDir dir;
    TemplatePeer target(TwoTemplates);
    TemplatePeer redirecting(
        [port = target.Port()](const std::string&) -> std::optional<std::string> {
            return "127.0.0.1|" + std::to_string(port);
        },
        1);
    RecordingHandler handler;
    TemplateDownloadRun run;
    ASSERT_TRUE(run.Start(RequestTo(redirecting.Port(), dir.Path()), handler));
    run.Wait();
    ASSERT_EQ(handler.finished_, 1);
    EXPECT_EQ(handler.result_->result, 0);
    ASSERT_TRUE(handler.server_);
    EXPECT_EQ(handler.server_->Current().port, target.Port());
    EXPECT_EQ(handler.server_->Current().host, "127.0.0.1");
}

}  // namespace
}  // namespace tallux
