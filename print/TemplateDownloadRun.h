#pragma once

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <string>
#include <thread>

#include "net/LoginSession.h"
#include "net/TcpConnection.h"
#include "print/TemplateDownload.h"

namespace tallux {

// What one download of the site's print templates works on: its own copy
// of the server address (a redirect the list answer gives moves only this
// copy; the owner takes it over from Finished), the site, DATA_MODEL and
// emskind.txt's keep-old-templates flag.
struct TemplateDownloadRequest {
    ServerAddress server{"", 80};
    std::string site;
    std::filesystem::path folder;
    bool keepOldTemplates = false;
    TransportTimeouts timeouts{60000, 300000};
};

// What a download tells its owner. Every call comes from the download's
// thread, one after the other.
class TemplateDownloadHandler {
public:
    virtual ~TemplateDownloadHandler() = default;
    // After each listed template: done of total handled, item the last one.
    virtual void TemplateHandled(std::size_t done, std::size_t total, const TemplateDownloadItem& item) = 0;
    // Exactly once, last, whatever ended the download; server is the
    // request's address as the download left it.
    virtual void Finished(const TemplateDownloadResult& result, const ServerAddress& server) = 0;
};

// One DownloadTemplates on a thread of its own, so a window stays
// responsive and can show the progress. Start, Stop and Wait belong to the
// owner's thread; the owner must Wait (or destroy the run, which stops and
// waits) before its handler goes away. Stop ends the download before the
// next template: what arrived is kept and no old template is deleted.
class TemplateDownloadRun {
public:
    TemplateDownloadRun() = default;
    ~TemplateDownloadRun() {
        Stop();
        Wait();
    }
    TemplateDownloadRun(const TemplateDownloadRun&) = delete;
    TemplateDownloadRun& operator=(const TemplateDownloadRun&) = delete;

    // False, starting nothing, while a download is still going.
    bool Start(TemplateDownloadRequest request, TemplateDownloadHandler& handler);
    void Stop() { stop_ = true; }
    // True from Start until the download is over; false just before
    // Finished is called.
    bool Running() const { return running_; }
    void Wait();

private:
    std::atomic<bool> stop_{false};
    std::atomic<bool> running_{false};
    std::thread thread_;
};

// "正在下载打印模版 done / total：<kind> <name>" (UTF-8), the line a
// window shows while the download goes.
std::string TemplateDownloadProgressText(std::size_t done, std::size_t total, const TemplateDownloadItem& item);

}  // namespace tallux
