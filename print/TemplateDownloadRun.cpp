#include "print/TemplateDownloadRun.h"

#include <utility>

#include "print/TemplateKinds.h"
#include "text/GbkCodec.h"

namespace tallux {

bool TemplateDownloadRun::Start(TemplateDownloadRequest request, TemplateDownloadHandler& handler) {
    if (running_) return false;
    Wait();
    stop_ = false;
    running_ = true;
    thread_ = std::thread([this, request = std::move(request), &handler]() mutable {
        TemplateDownloadOptions options;
        options.timeouts = request.timeouts;
        options.stop = &stop_;
        options.progress = [&handler](std::size_t done, std::size_t total, const TemplateDownloadItem& item) {
            handler.TemplateHandled(done, total, item);
        };
        const TemplateDownloadResult result =
            DownloadTemplates(request.server, request.site, request.folder, request.keepOldTemplates, options);
        running_ = false;
        handler.Finished(result, request.server);
    });
    return true;
}

void TemplateDownloadRun::Wait() {
    if (thread_.joinable()) thread_.join();
}

std::string TemplateDownloadProgressText(std::size_t done, std::size_t total, const TemplateDownloadItem& item) {
    return "正在下载打印模版 " + std::to_string(done) + " / " + std::to_string(total) + "：" +
           std::string(TemplateDialogName(item.kind)) + " " + GbkToUtf8(item.nameGbk);
}

}  // namespace tallux
