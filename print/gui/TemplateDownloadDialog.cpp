#include "print/gui/TemplateDownloadDialog.h"

#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <string>
#include <utility>

#include "app/ClientState.h"
#include "widgets/ButtonRow.h"
#include "widgets/Prompter.h"
#include "widgets/QtText.h"
#include "widgets/QueuedDelivery.h"

namespace tallux {

// What the run reports, moved to the dialog's thread.
class TemplateDownloadDialog::Progress final : public TemplateDownloadHandler {
public:
    explicit Progress(TemplateDownloadDialog& dialog) : dialog_(&dialog) {}

    void TemplateHandled(std::size_t done, std::size_t total, const TemplateDownloadItem& item) override {
        DeliverQueued(dialog_,
                      [done, total, text = TemplateDownloadProgressText(done, total, item)](
                          TemplateDownloadDialog& dialog) { dialog.ShowProgress(done, total, FromUtf8(text)); });
    }
    void Finished(const TemplateDownloadResult& result, const ServerAddress& server) override {
        DeliverQueued(dialog_, [result, server](TemplateDownloadDialog& dialog) { dialog.OnFinished(result, server); });
    }

private:
    TemplateDownloadDialog* dialog_;
};

TemplateDownloadDialog::TemplateDownloadDialog(QWidget* parent)
    : QDialog(parent),
      label_(new QLabel(QStringLiteral("正在读取服务器的打印模版列表..."), this)),
      bar_(new QProgressBar(this)),
      stop_(new QPushButton(QStringLiteral("停止下载"), this)),
      progress_(std::make_unique<Progress>(*this)),
      run_(std::make_unique<TemplateDownloadRun>()) {
    setWindowTitle(QStringLiteral("下载更新打印模版"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);

    label_->setMinimumWidth(label_->fontMetrics().averageCharWidth() * 56);
    bar_->setRange(0, 0);  // busy until the list has come
    bar_->setFormat(QStringLiteral("%v / %m"));
    auto* buttons = RightAlignedButtons({stop_});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label_);
    layout->addWidget(bar_);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(stop_, &QPushButton::clicked, this, &TemplateDownloadDialog::reject);
}

TemplateDownloadDialog::~TemplateDownloadDialog() {
    if (loop_) loop_->quit();
    // Stops and waits before the handler and the window go.
    run_.reset();
}

std::optional<TemplateDownloadDialog::Outcome> TemplateDownloadDialog::Run(TemplateDownloadRequest request) {
    outcome_.reset();
    show();
    QPointer<TemplateDownloadDialog> self(this);
    QEventLoop loop;
    loop_ = &loop;
    if (!run_->Start(std::move(request), *progress_)) {
        loop_ = nullptr;
        return std::nullopt;
    }
    loop.exec();
    if (!self) return std::nullopt;
    loop_ = nullptr;
    run_->Wait();
    done(QDialog::Accepted);
    return std::move(outcome_);
}

void TemplateDownloadDialog::reject() {
    if (run_ && run_->Running()) {
        run_->Stop();
        stop_->setEnabled(false);
        label_->setText(QStringLiteral("正在停止下载..."));
        return;
    }
    QDialog::reject();
}

void TemplateDownloadDialog::ShowProgress(std::size_t done, std::size_t total, const QString& text) {
    bar_->setRange(0, static_cast<int>(total));
    bar_->setValue(static_cast<int>(done));
    if (stop_->isEnabled()) label_->setText(text);
}

void TemplateDownloadDialog::OnFinished(const TemplateDownloadResult& result, const ServerAddress& server) {
    outcome_ = Outcome{result, server};
    if (loop_) loop_->quit();
}

void DownloadTemplatesNow(ClientState& state, QWidget* parent, const TransportTimeouts& timeouts) {
    QPointer<QWidget> window(parent);
    TemplateDownloadDialog dialog(parent);
    const std::optional<TemplateDownloadDialog::Outcome> outcome =
        dialog.Run(TemplateDownloadRequestOf(state, timeouts));
    if (!outcome) return;
    state.server = outcome->server;
    Prompter::Current().Tell(window, FromUtf8(outcome->result.message), {},
                             outcome->result.result == 0 ? Prompter::Icon::Information : Prompter::Icon::Warning);
}

}  // namespace tallux
