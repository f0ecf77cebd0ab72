#pragma once

#include "query/gui/WorkPage.h"
#include "store/ContactRecord.h"

namespace tallux {

class CContactForm;

// Work page 3: the sender and receiver address book. The list shows every
// contact in file order; the side form edits one at a time and reports each
// save or delete, which the page applies to its rows. The page also deletes
// a selection of rows and imports contact lists (.xls, .xlsx, .csv).
// The name is one of the client's shared names and keeps its C prefix.
class CAddressBookPage : public CWorkPage {
    Q_OBJECT
public:
    explicit CAddressBookPage(ClientState& state, QWidget* parent = nullptr);

    void OnFirstShow() override;
    void Refresh() override;
    void OpenItem(int row) override;
    void NewRecord() override;
    void Save() override;
    void DeleteSelected() override;
    void CopyAll() override;
    void PasteAll() override;
    void ImportFile() override;

    // What the form reports: a saved contact updates its row or, added,
    // gets a new one; a deleted one loses its row and the rows below are
    // numbered again.
    virtual void OnRecordSaved(const ContactRecord& record, bool added);
    virtual void OnRecordDeleted(int id);

    CContactForm* Form() const { return form_; }
    // Reads the file and imports it as ImportFile does after its chooser.
    void ImportFrom(const QString& file);

private:
    void FillList();
    void RenumberFrom(int row);

    CContactForm* form_ = nullptr;
};

}  // namespace tallux
