#include "preentry/gui/CityPopup.h"

#include <QTreeWidget>

#include "preentry/gui/PopupRowList.h"
#include "widgets/QtText.h"

namespace tallux {

CityPopup::CityPopup(const WorldCityTable& table, QWidget* parent) : QFrame(parent), table_(table) {
    const int digit = fontMetrics().horizontalAdvance(QStringLiteral("5 "));
    list_ = MakePopupRowList(this, QStringLiteral("cityPopup"), QStringLiteral("cityRows"), {digit + 4, 130, 40, 30});
    connect(list_, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { emit RowClicked(list_->indexOfTopLevelItem(item)); });
}

void CityPopup::Filter(std::string_view typed) {
    rows_ = table_.FindCitiesContaining(typed, kMostRows);
    QList<QStringList> texts;
    for (int i = 0; i < RowCount(); ++i) texts.append(RowTexts(i));
    ShowPopupRows(this, list_, texts);
}

void CityPopup::ClearRows() {
    rows_.clear();
    list_->clear();
    hide();
}

int CityPopup::CityAt(int index) const {
    return index >= 0 && index < RowCount() ? rows_[static_cast<std::size_t>(index)] : -1;
}

QStringList CityPopup::RowTexts(int index) const {
    const int city = CityAt(index);
    if (city < 0) return {};
    const WorldCity entry = table_.City(city);
    return {FromGbk(entry.name), FromGbk(entry.state), FromGbk(entry.country), FromGbk(entry.zipBegin)};
}

}  // namespace tallux
