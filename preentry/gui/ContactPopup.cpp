#include "preentry/gui/ContactPopup.h"

#include <QTreeWidget>

#include "preentry/gui/PopupRowList.h"
#include "widgets/QtText.h"

namespace tallux {
namespace {

constexpr std::size_t kMaxRows = 5;

}  // namespace

ContactPopup::ContactPopup(QWidget* parent) : QFrame(parent) {
    const int digit = fontMetrics().horizontalAdvance(QStringLiteral("5 "));
    list_ = MakePopupRowList(this, QStringLiteral("contactPopup"), QStringLiteral("contactRows"), {digit + 4, 80, 100});
    connect(list_, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { emit RowClicked(list_->indexOfTopLevelItem(item)); });
}

void ContactPopup::SetRows(std::vector<ContactRecord> rows) {
    if (rows.size() > kMaxRows) rows.resize(kMaxRows);
    rows_ = std::move(rows);
    QList<QStringList> texts;
    for (int i = 0; i < RowCount(); ++i) texts.append(RowTexts(i));
    ShowPopupRows(this, list_, texts);
}

void ContactPopup::ClearRows() {
    rows_.clear();
    list_->clear();
    hide();
}

const ContactRecord* ContactPopup::Row(int index) const {
    if (index < 0 || index >= RowCount()) return nullptr;
    return &rows_[static_cast<std::size_t>(index)];
}

QStringList ContactPopup::RowTexts(int index) const {
    const ContactRecord* row = Row(index);
    if (!row) return {};
    return {FromGbk(row->name.view()), FromGbk(row->phone.view()), FromGbk(row->company.view())};
}

}  // namespace tallux
