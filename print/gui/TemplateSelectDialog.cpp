#include "print/gui/TemplateSelectDialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/ClientState.h"
#include "widgets/ButtonRow.h"
#include "widgets/Prompter.h"
#include "widgets/QtText.h"

namespace tallux {
namespace {

// The item's listed name, GBK as it is matched and loaded.
constexpr int kNameRole = Qt::UserRole;

std::string NameOf(const QTreeWidgetItem* item) {
    if (!item) return {};
    return item->data(0, kNameRole).toByteArray().toStdString();
}

}  // namespace

CTemplateSelectDlg::CTemplateSelectDlg(const TemplateChoiceList& list, QWidget* parent)
    : QDialog(parent),
      list_(new QTreeWidget(this)),
      status_(new QLabel(this)),
      confirm_(new QPushButton(QStringLiteral("确认选择"), this)),
      cancel_(new QPushButton(QStringLiteral("放弃退出"), this)) {
    setWindowTitle(FromUtf8(list.caption));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    list_->setColumnCount(1);
    list_->setHeaderLabels({FromUtf8(list.columnHeading)});
    list_->setRootIsDecorated(false);
    list_->setItemsExpandable(false);
    list_->setUniformRowHeights(true);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->header()->setSectionsMovable(false);
    list_->setMinimumSize(340, 300);
    for (const std::string& name : list.names) {
        auto* item = new QTreeWidgetItem(list_, QStringList{FromGbk(name)});
        item->setData(0, kNameRole, QByteArray::fromStdString(name));
    }

    // Enter on the list is "确认选择": the list passes it on to the
    // default button.
    confirm_->setDefault(true);
    cancel_->setAutoDefault(false);
    auto* buttons = RightAlignedButtons({confirm_, cancel_});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("●程序读取到的可用模版："), this));
    layout->addWidget(list_);
    layout->addWidget(status_);
    layout->addLayout(buttons);

    ShowStatus(nullptr);
    if (list.currentRow >= 0 && list.currentRow < list_->topLevelItemCount()) {
        QTreeWidgetItem* current = list_->topLevelItem(list.currentRow);
        list_->setCurrentItem(current);
        list_->scrollToItem(current, QAbstractItemView::PositionAtCenter);
        ShowStatus(current);
    }

    connect(list_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) { ShowStatus(item); });
    connect(list_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        list_->setCurrentItem(item);
        Confirm();
    });
    connect(confirm_, &QPushButton::clicked, this, &CTemplateSelectDlg::Confirm);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    list_->setFocus();
}

void CTemplateSelectDlg::ShowStatus(QTreeWidgetItem* item) {
    status_->setText(FromUtf8(TemplateChoiceStatus(NameOf(item))));
}

void CTemplateSelectDlg::Confirm() {
    QTreeWidgetItem* item = list_->currentItem();
    choice_ = item && item->isSelected() ? NameOf(item) : std::string();
    accept();
}

bool SelectTemplate(ClientState& state, TemplateKind kind, QWidget* parent) {
    const std::filesystem::path folder = state.TemplateFolder();
    const TemplateChoiceList list = PrepareTemplateChoice(folder, kind, state.templates.Get(kind).get());
    if (list.unreadable) {
        Prompter::Current().Tell(parent, FromUtf8(*list.unreadable), {}, Prompter::Icon::Warning);
        return false;
    }
    CTemplateSelectDlg dialog(list, parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    const TemplateChoiceResult result = ConfirmTemplateChoice(folder, kind, dialog.Choice(), state.templates);
    if (result.outcome == TemplateChoiceOutcome::LoadFailed)
        Prompter::Current().Tell(parent, FromUtf8(result.message), {}, Prompter::Icon::Warning);
    return result.outcome == TemplateChoiceOutcome::Selected;
}

}  // namespace tallux
