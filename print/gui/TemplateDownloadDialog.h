#pragma once

#include <QDialog>

#include <cstddef>
#include <memory>
#include <optional>

#include "print/TemplateDownloadRun.h"

class QEventLoop;
class QLabel;
class QProgressBar;
class QPushButton;

namespace tallux {

struct ClientState;

// The progress of one download of the print templates (command 32816):
// "n / total" of the listed templates and the one that came last. The
// download runs on its own thread; the window stays responsive. Closing
// the dialog, Escape or "停止下载" stop the download before the next
// template (what arrived stays, no old template is deleted); the dialog
// closes by itself once the download has ended.
class TemplateDownloadDialog : public QDialog {
    Q_OBJECT
public:
    explicit TemplateDownloadDialog(QWidget* parent = nullptr);
    ~TemplateDownloadDialog() override;

    struct Outcome {
        TemplateDownloadResult result;
        ServerAddress server;  // the request's address as the download left it
    };
    // Shows the dialog and runs request to its end. nullopt when the
    // dialog was destroyed meanwhile (then nothing of it may be touched).
    std::optional<Outcome> Run(TemplateDownloadRequest request);

    QLabel* ProgressLabel() const { return label_; }
    QProgressBar* ProgressBar() const { return bar_; }
    QPushButton* StopButton() const { return stop_; }

public slots:
    // While the download runs: stops it instead of closing.
    void reject() override;

private:
    class Progress;
    void ShowProgress(std::size_t done, std::size_t total, const QString& text);
    void OnFinished(const TemplateDownloadResult& result, const ServerAddress& server);

    QLabel* label_;
    QProgressBar* bar_;
    QPushButton* stop_;
    QEventLoop* loop_ = nullptr;
    std::optional<Outcome> outcome_;
    // The run goes first (it waits for its thread), then what it reports to.
    std::unique_ptr<Progress> progress_;
    std::unique_ptr<TemplateDownloadRun> run_;
};

// Command 32816 "下载更新打印模版": the download with its progress, then
// the result message. A redirect the server answered holds for the rest
// of the run. The current templates stay as they are; they are not read
// again.
void DownloadTemplatesNow(ClientState& state, QWidget* parent,
                          const TransportTimeouts& timeouts = TransportTimeouts{60000, 300000});

}  // namespace tallux
