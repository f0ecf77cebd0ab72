#pragma once

#include <QDialog>

#include <string>
#include <vector>

#include "print/PrinterBindingRows.h"

class QLabel;
class QPushButton;

namespace tallux {

struct ClientState;
class CReportListCtrl;
class PrinterSystem;

// "多台打印设备固定打印关联设置(双击列表项设置)": every template of
// DATA_MODEL with the printer it is bound to. A double click on a row, or
// Enter on the list, opens the printer choice for it. A printer that comes
// from the binding of the template's whole kind is shown in grey and stays
// that kind's. "确认设置 &S" accepts the rows as they are now (see Rows);
// "放弃退出 &C" and Escape change nothing.
// The name is one of the client's shared names and keeps its C prefix.
class CPrinterAssocDlg : public QDialog {
    Q_OBJECT
public:
    // printers: the installed queues the choice offers.
    CPrinterAssocDlg(std::vector<PrinterBindingRow> rows, std::vector<std::string> printers, QWidget* parent = nullptr);

    const std::vector<PrinterBindingRow>& Rows() const { return rows_; }

    // The printer choice for row, as a double click opens it; false when
    // it was cancelled (or row is no row).
    bool ChoosePrinterFor(int row);

    CReportListCtrl* List() const { return list_; }
    QPushButton* ConfirmButton() const { return confirm_; }
    QPushButton* CancelButton() const { return cancel_; }

    // The choice's first entry: no printer of the template's own.
    static QString NoPrinterEntry();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowRow(int row);

    std::vector<PrinterBindingRow> rows_;
    std::vector<std::string> printers_;
    CReportListCtrl* list_;
    QLabel* note_;
    QPushButton* confirm_;
    QPushButton* cancel_;
};

// Command 32833: with fewer than two printers installed their message and
// no dialog; else the dialog over state's DATA_MODEL and bindings. Its OK
// makes the new table the state's (whole) and saves printerset_x1.dat:
// "设置完成。", or "设置文件打开错误，未完成。" when the file could not be
// written (the new bindings still hold for this run).
void EditPrinterAssociations(ClientState& state, QWidget* parent);

// "打印设置": the printer queues, the user's default marked. Read only:
// jobs go to the bound queue or the default, which the system's own
// printer settings change.
class PrintSetupDialog : public QDialog {
    Q_OBJECT
public:
    explicit PrintSetupDialog(const PrinterSystem& printers, QWidget* parent = nullptr);

    CReportListCtrl* List() const { return list_; }
    QPushButton* CloseButton() const { return close_; }

private:
    CReportListCtrl* list_;
    QPushButton* close_;
};

// Command 57606.
void ShowPrintSetup(const ClientState& state, QWidget* parent);

}  // namespace tallux
