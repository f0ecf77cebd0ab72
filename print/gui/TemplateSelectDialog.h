#pragma once

#include <QDialog>

#include <string>

#include "print/TemplateChoice.h"
#include "print/TemplateKinds.h"

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tallux {

struct ClientState;

// "选择当前启用的%s模版": the templates of one kind in DATA_MODEL, the
// current one selected. A click shows "当前选择：%s"; a double click, or
// Enter on the list, chooses and closes as "确认选择"; Escape and
// "放弃退出" choose nothing. The dialog only chooses: what OK does with the
// choice is ConfirmTemplateChoice's (see SelectTemplate).
// The name is one of the client's shared names and keeps its C prefix.
class CTemplateSelectDlg : public QDialog {
    Q_OBJECT
public:
    explicit CTemplateSelectDlg(const TemplateChoiceList& list, QWidget* parent = nullptr);

    // The name (GBK, as listed) selected when the dialog was accepted;
    // empty for none.
    const std::string& Choice() const { return choice_; }

    QTreeWidget* List() const { return list_; }
    QLabel* StatusLabel() const { return status_; }
    QPushButton* ConfirmButton() const { return confirm_; }
    QPushButton* CancelButton() const { return cancel_; }

private:
    void ShowStatus(QTreeWidgetItem* item);
    void Confirm();

    QTreeWidget* list_;
    QLabel* status_;
    QPushButton* confirm_;
    QPushButton* cancel_;
    std::string choice_;
};

// Commands 32813 (label), 32815 (waybill) and 32814 (invoice), and the
// print commands when no template of the kind is current: the dialog over
// state's DATA_MODEL, then the choice loaded and made current. A template
// that does not load leaves the current one and says so; a DATA_MODEL
// that cannot be read is told instead of an empty list. True when a
// template was made current.
bool SelectTemplate(ClientState& state, TemplateKind kind, QWidget* parent);

}  // namespace tallux
