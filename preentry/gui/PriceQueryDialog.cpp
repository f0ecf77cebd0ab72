#include "preentry/gui/PriceQueryDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

#include "app/ClientState.h"
#include "preentry/gui/DestinationPopup.h"
#include "query/PriceQuerySend.h"
#include "query/gui/ReportListCtrl.h"
#include "text/GbkCodec.h"
#include "text/StoredText.h"
#include "widgets/FormKeyNavigator.h"
#include "widgets/InfoTextDialog.h"
#include "widgets/Prompter.h"
#include "widgets/QtText.h"

namespace tallux {
namespace {

constexpr int kLongestDestination = 63;
constexpr int kLongestFilter = 31;
constexpr int kPopupWidth = 300;
constexpr int kPopupKeys = 5;  // Ctrl+1..5
constexpr int kDrawMode = 2;

struct Column {
    const char* heading;
    Qt::Alignment alignment;
    int width;
};
constexpr Column kColumns[] = {
    {"快递类别", Qt::AlignLeft, 110},
    {"运费", Qt::AlignRight, 80},
    {"时效", Qt::AlignLeft, 75},
    {"备注", Qt::AlignLeft, 500},
};

// The weight as typed; NaN when it is no number, which the request refuses
// with its message.
double WeightOf(const QLineEdit* edit) {
    bool ok = false;
    const double kg = edit->text().trimmed().toDouble(&ok);  // C notation whatever the locale
    return ok ? kg : std::nan("");
}

}  // namespace

CPriceQueryDialog::CPriceQueryDialog(ClientState& state, const QString& destination, double weightKg, int itemType,
                                     std::optional<std::string> reply, QWidget* parent)
    : QDialog(parent), state_(state), chooser_(state.baseData) {
    setObjectName(QStringLiteral("priceQueryDialog"));
    setWindowTitle(QStringLiteral("客户报价查询结果"));
    auto* column = new QVBoxLayout(this);
    auto* fields = new QHBoxLayout;
    itemType_ = new QComboBox(this);
    itemType_->setObjectName(QStringLiteral("combo1019"));
    for (const char* name : kPriceItemTypes) itemType_->addItem(QString::fromUtf8(name));
    itemType_->setCurrentIndex(itemType >= 0 && itemType < itemType_->count() ? itemType : kMenuPriceQueryItemType);
    weight_ = new QLineEdit(QString::number(weightKg, 'g', 10), this);
    weight_->setObjectName(QStringLiteral("edit1027"));
    weight_->setFixedWidth(80);
    destination_ = new QLineEdit(destination, this);
    destination_->setObjectName(QStringLiteral("edit1023"));
    destination_->setMaxLength(kLongestDestination);
    query_ = new QPushButton(QStringLiteral("查 询 &S"), this);
    query_->setObjectName(QStringLiteral("button1246"));
    query_->setAutoDefault(false);
    FormKeyNavigator::KeepKeys(query_, FormKeyNavigator::EnterKey);
    fields->addWidget(itemType_);
    fields->addWidget(new QLabel(QStringLiteral("重量:"), this));
    fields->addWidget(weight_);
    fields->addWidget(new QLabel(QStringLiteral("目的地:"), this));
    fields->addWidget(destination_, 1);
    fields->addWidget(query_);
    column->addLayout(fields);

    list_ = new CReportListCtrl(this);
    list_->setObjectName(QStringLiteral("list1000"));
    list_->SetDrawMode(kDrawMode);
    list_->EnableHeaderSort(true);
    list_->EnableRowTags(true);
    for (int i = 0; i < static_cast<int>(std::size(kColumns)); ++i)
        list_->InsertColumn(i, QString::fromUtf8(kColumns[i].heading), kColumns[i].alignment, kColumns[i].width);
    column->addWidget(list_, 1);

    auto* close = new QPushButton(QStringLiteral("关闭窗口"), this);
    close->setObjectName(QStringLiteral("button2"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    column->addWidget(close, 0, Qt::AlignRight);

    connect(query_, &QPushButton::clicked, this, &CPriceQueryDialog::Query);
    connect(list_, &CReportListCtrl::RowActivated, this, &CPriceQueryDialog::ShowDetail);
    popup_ = new DestinationPopup(this);
    connect(popup_, &DestinationPopup::RowClicked, this, [this](int index) {
        if (TakeDestination(index)) focusNextChild();
    });
    connect(destination_, &QLineEdit::textEdited, this, &CPriceQueryDialog::FilterDestinations);
    new FormKeyNavigator(this);
    // After the navigator, so that the dialog sees the field's keys first.
    destination_->installEventFilter(this);
    resize(820, 420);

    if (reply) ShowReply(*reply);
    weight_->setFocus(Qt::OtherFocusReason);
    weight_->selectAll();
}

CPriceQueryDialog::~CPriceQueryDialog() = default;

void CPriceQueryDialog::Query() {
    popup_->ClearRows();
    std::u16string destination = ToU16(destination_->text());
    const TransactionContext context{state_.server, state_.session, state_.serverSettings.site};
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const PriceQueryAnswer answer =
        SendPriceQuery(context, destination, WeightOf(weight_), itemType_->currentIndex(), kPriceQueryFromDialog);
    QApplication::restoreOverrideCursor();
    destination_->setText(FromU16(destination));
    if (!answer.reply) {
        Prompter::Current().Tell(this, FromUtf8(answer.message), {}, Prompter::Icon::Warning);
        return;
    }
    ShowReply(*answer.reply);
}

void CPriceQueryDialog::ShowReply(const std::string& reply) {
    setWindowTitle(FromU16(
        PriceQueryCaption(ToU16(destination_->text().trimmed()), WeightOf(weight_), itemType_->currentIndex())));
    rows_ = ParsePriceQueryReply(reply, state_.baseData.kinds).rows;
    std::vector<QStringList> cells;
    std::vector<int> tags;
    for (const PriceQueryRow& row : rows_) {
        cells.push_back({FromU16(row.kind), FromU16(row.freightText), FromU16(row.days), FromU16(row.remark)});
        tags.push_back(row.number);
    }
    list_->SetRows(std::move(cells), std::move(tags));
}

void CPriceQueryDialog::ShowDetail(int row) {
    const int number = list_->GetRowValue(row);
    if (number < 1 || number > static_cast<int>(rows_.size())) return;
    CInfoTextDialog detail(QStringLiteral("报价详细信息"),
                           FromU16(PriceDetailText(rows_[static_cast<std::size_t>(number - 1)])), this);
    detail.exec();
}

void CPriceQueryDialog::FilterDestinations(const QString& typed) {
    if (typed.isEmpty()) {
        popup_->ClearRows();
        return;
    }
    // No kind: the whole destination table.
    popup_->SetRows(chooser_.Suggest({}, ToU16(typed.left(kLongestFilter))));
    if (popup_->RowCount() == 0) return;
    const QPoint below = destination_->mapTo(this, QPoint(0, destination_->height()));
    popup_->setGeometry(below.x(), below.y(), std::min(kPopupWidth, width() - below.x()), popup_->height());
    popup_->raise();
}

bool CPriceQueryDialog::TakeDestination(int index) {
    const DestinationRecord* row = popup_->Row(index);
    if (!row) return false;
    destination_->setText(FromGbk(row->nameZh.view()));
    destination_->end(false);
    popup_->ClearRows();
    return true;
}

bool CPriceQueryDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == destination_) {
        if (event->type() == QEvent::FocusOut) {
            popup_->ClearRows();
        } else if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
            if (modifiers == Qt::ControlModifier && key->key() >= Qt::Key_1 && key->key() < Qt::Key_1 + kPopupKeys) {
                TakeDestination(key->key() - Qt::Key_1);
                focusNextChild();
                return true;
            }
            // Then the navigator moves on as for every Enter.
            if (modifiers == Qt::NoModifier && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter))
                TakeDestination(0);
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace tallux
