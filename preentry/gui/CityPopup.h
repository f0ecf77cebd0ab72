#pragma once

#include <QFrame>

#include <vector>

#include "addressbook/WorldCityTable.h"

class QTreeWidget;

namespace tallux {

// The small list under the receiver city of the pre-entry form: up to five
// world cities whose name contains what the operator types (name, state,
// country, postal code). It never takes the focus; Ctrl+1 to Ctrl+5 and
// Enter in the field take a row (the form's keys), a click takes one too.
// Without world-city data it never shows.
class CityPopup : public QFrame {
    Q_OBJECT
public:
    CityPopup(const WorldCityTable& table, QWidget* parent);

    // The cities for the typed text (GBK); shown when there is one.
    void Filter(std::string_view typed);
    void ClearRows();
    int RowCount() const { return static_cast<int>(rows_.size()); }
    // The table index of row index, -1 when there is no such row.
    int CityAt(int index) const;
    QStringList RowTexts(int index) const;

    static constexpr int kMostRows = 5;

signals:
    void RowClicked(int index);

private:
    const WorldCityTable& table_;
    std::vector<int> rows_;
    QTreeWidget* list_;
};

}  // namespace tallux
