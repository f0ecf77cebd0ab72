#pragma once

#include <QFrame>

#include <vector>

#include "store/ContactRecord.h"

class QTreeWidget;

namespace tallux {

// The small list under a name or phone field of the pre-entry form: up to
// five address book contacts (name, phone, company) for what the operator
// types. It never takes the focus; Ctrl+1 to Ctrl+5 and Enter in the field
// take a row (the form's keys), a click takes one too. The rows are copies:
// the form reads the contact again by its id when a row is taken.
class ContactPopup : public QFrame {
    Q_OBJECT
public:
    explicit ContactPopup(QWidget* parent);

    // Shown when there is at least one row, else hidden.
    void SetRows(std::vector<ContactRecord> rows);
    void ClearRows();
    int RowCount() const { return static_cast<int>(rows_.size()); }
    // Row index (0-based) or nullptr when there is no such row.
    const ContactRecord* Row(int index) const;
    QStringList RowTexts(int index) const;

signals:
    void RowClicked(int index);

private:
    std::vector<ContactRecord> rows_;
    QTreeWidget* list_;
};

}  // namespace tallux
