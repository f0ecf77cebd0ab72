#pragma once

#include <QWidget>

#include <array>
#include <optional>

#include "addressbook/ContactBook.h"
#include "addressbook/ContactFields.h"

class QLabel;
class QPushButton;

namespace tallux {

struct ClientState;

// The side form of the address book page: one contact at a time, new or
// stored. What a save checks, what Enter in the name or phone field finds
// and what a delete removes is ContactBook's; the form shows the values,
// the title and the messages and tells the page what changed. After every
// save or delete it shows a new contact. The copy buffer keeps the eleven
// values other than the code until the next copy.
// The name is one of the client's shared names and keeps its C prefix.
class CContactForm : public QWidget {
    Q_OBJECT
public:
    explicit CContactForm(ClientState& state, QWidget* parent = nullptr);

    // id −1: a new contact. False (nothing changed) for an id the store does
    // not have.
    bool ShowContact(int id);
    bool SaveContact();
    // Asks, then removes the shown contact; nothing for a new one.
    void DeleteContact();
    void CopyAll();
    void PasteAll();
    // "导出Excel表头": the empty import sheet on the desktop (else in
    // DATA_TEMP); tells where it went or why not.
    void WriteHeaderSheet();

    int ContactId() const { return id_; }
    QWidget* FieldWidget(ContactField field) const { return fields_[static_cast<std::size_t>(field)]; }
    QLabel* TitleLabel() const { return title_; }
    QPushButton* HeaderSheetButton() const { return headerSheet_; }
    QPushButton* ListOnlyButton() const { return listOnly_; }

signals:
    // A copy of the stored record; added when it is a new contact.
    void RecordSaved(const tallux::ContactRecord& record, bool added);
    void RecordDeleted(int id);
    // The form shows this contact now (−1: a new one), however it came to.
    void ContactShown(int id);
    // "C": the page should show its list alone.
    void ListOnlyRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    ContactValues Values() const;
    void ShowValues(const ContactValues& values);
    void Show(const ContactRecord& record);
    void ShowNew();
    // True when Enter is used up: a contact was found or the text failed.
    bool LookUp(ContactField field);
    void Tell(const std::string& message, const std::string& caption, QWidget* focus);

    ClientState& state_;
    ContactBook book_;
    int id_ = -1;
    std::optional<ContactValues> copied_;
    std::array<QWidget*, kContactFieldCount> fields_{};
    QLabel* title_ = nullptr;
    QPushButton* listOnly_ = nullptr;
    QPushButton* headerSheet_ = nullptr;
};

}  // namespace tallux
