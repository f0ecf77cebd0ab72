#include "print/gui/PrinterAssocDialog.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "app/ClientState.h"
#include "print/PrinterAssociations.h"
#include "print/PrinterSystem.h"
#include "query/gui/ReportListCtrl.h"
#include "widgets/ButtonRow.h"
#include "widgets/ListChoiceDialog.h"
#include "widgets/Prompter.h"
#include "widgets/QtText.h"

namespace tallux {
namespace {

// The association list's columns, in order.
struct BindingColumn {
    const char* heading;
    Qt::Alignment alignment;
    int width;  // pixels; 0 hides the column
};
constexpr int kPrinterColumn = 1;
const BindingColumn kBindingColumns[] = {
    {"打印项目", Qt::AlignLeft | Qt::AlignVCenter, 60},
    {"关联打印机设置", Qt::AlignLeft | Qt::AlignVCenter, 300},
    {"模板名称", Qt::AlignLeft | Qt::AlignVCenter, 100},
    {"Type", Qt::AlignRight | Qt::AlignVCenter, 0},  // the kind code, "%d"
};

// A state without a print system lists no printers.
class NoPrinters final : public PrinterSystem {
public:
    std::vector<std::string> Printers() const override { return {}; }
    std::string DefaultPrinter() const override { return {}; }
};

const QColor kOwnText(Qt::black);
const QColor kInheritedText(128, 128, 128);
const QColor kRowBack(Qt::white);

QStringList Cells(const PrinterBindingRow& row) {
    return {FromUtf8(row.kindName), FromUtf8(row.printer), FromUtf8(row.templateName), QString::number(row.kind)};
}

// The report list the printer dialogs share: one row selected at a time,
// the selection kept in sight, grid lines.
void SetUpList(CReportListCtrl* list) {
    list->SetDrawMode(2);
    list->EnableRowTags(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setShowGrid(true);
}

}  // namespace

CPrinterAssocDlg::CPrinterAssocDlg(std::vector<PrinterBindingRow> rows, std::vector<std::string> printers,
                                   QWidget* parent)
    : QDialog(parent),
      rows_(std::move(rows)),
      printers_(std::move(printers)),
      list_(new CReportListCtrl(this)),
      note_(new QLabel(QStringLiteral("灰色的打印机来自该类模版的整体关联设置。"), this)),
      confirm_(new QPushButton(QStringLiteral("确认设置 &S"), this)),
      cancel_(new QPushButton(QStringLiteral("放弃退出 &C"), this)) {
    setWindowTitle(QStringLiteral("多台打印设备固定打印关联设置(双击列表项设置)"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    SetUpList(list_);
    int column = 0;
    for (const BindingColumn& c : kBindingColumns) {
        list_->InsertColumn(column, QString::fromUtf8(c.heading), c.alignment, c.width);
        list_->setColumnHidden(column, c.width == 0);
        ++column;
    }
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        list_->InsertRow(-1, Cells(rows_[i]));
        ShowRow(static_cast<int>(i));
    }
    if (!rows_.empty()) {
        list_->setCurrentIndex(list_->model()->index(0, 0));
        list_->SetRowSelected(0, true);
    }
    note_->setVisible(std::any_of(rows_.begin(), rows_.end(), [](const PrinterBindingRow& r) { return r.inherited; }));
    list_->installEventFilter(this);
    connect(list_, &CReportListCtrl::RowActivated, this, [this](int row) { ChoosePrinterFor(row); });

    confirm_->setDefault(true);
    cancel_->setAutoDefault(false);
    auto* buttons = RightAlignedButtons({confirm_, cancel_});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    layout->addWidget(note_);
    layout->addLayout(buttons);
    resize(500, 400);

    connect(confirm_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    list_->setFocus();
}

QString CPrinterAssocDlg::NoPrinterEntry() { return QStringLiteral("（不固定关联打印机）"); }

bool CPrinterAssocDlg::eventFilter(QObject* watched, QEvent* event) {
    // Enter on the list chooses the row's printer, as a double click does,
    // instead of confirming the whole dialog.
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            const QModelIndex current = list_->currentIndex();
            if (current.isValid() && list_->IsRowSelected(current.row())) ChoosePrinterFor(current.row());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CPrinterAssocDlg::ShowRow(int row) {
    const PrinterBindingRow& binding = rows_[static_cast<std::size_t>(row)];
    list_->SetText(row, kPrinterColumn, FromUtf8(binding.printer));
    list_->SetRowColours(row, binding.inherited ? kInheritedText : kOwnText, kRowBack);
}

bool CPrinterAssocDlg::ChoosePrinterFor(int row) {
    if (row < 0 || row >= static_cast<int>(rows_.size())) return false;
    PrinterBindingRow& binding = rows_[static_cast<std::size_t>(row)];
    QStringList entries{NoPrinterEntry()};
    for (const std::string& printer : printers_) entries << FromUtf8(printer);
    CListChoiceDlg chooser(QStringLiteral("打印机选择（双击选取）"), entries, this);
    const auto shown = std::find(printers_.begin(), printers_.end(), binding.printer);
    if (shown != printers_.end()) chooser.List()->setCurrentRow(static_cast<int>(shown - printers_.begin()) + 1);
    if (chooser.exec() != QDialog::Accepted) return false;
    // The entry by its place: a queue may be named like the first entry.
    const int chosen = chooser.List()->currentRow();
    ChoosePrinter(binding, chosen >= 1 ? printers_[static_cast<std::size_t>(chosen - 1)] : std::string());
    ShowRow(row);
    return true;
}

void EditPrinterAssociations(ClientState& state, QWidget* parent) {
    std::vector<std::string> printers = state.printers ? state.printers->Printers() : NoPrinters().Printers();
    if (const std::string refusal = PrinterAssociationRefusal(printers.size()); !refusal.empty()) {
        Prompter::Current().Tell(parent, FromUtf8(refusal), {}, Prompter::Icon::Warning);
        return;
    }
    const std::shared_ptr<const PrinterAssociationTable> previous = state.printerBindings.Snapshot();
    CPrinterAssocDlg dialog(PrinterBindingRows(state.TemplateFolder(), *previous), std::move(printers), parent);
    if (dialog.exec() != QDialog::Accepted) return;

    BindingTable made = TableFromBindingRows(dialog.Rows(), *previous);
    const bool saved = SavePrinterAssociations(state.PathOf(kPrinterAssociationFile), made.table);
    state.printerBindings.Replace(std::move(made.table));
    QString text = saved ? QStringLiteral("设置完成。") : QStringLiteral("设置文件打开错误，未完成。");
    for (std::size_t row : made.refusedRows)
        text += QStringLiteral("\r\n[%1]的打印机名称过长，没有关联。").arg(FromUtf8(dialog.Rows()[row].templateName));
    Prompter::Current().Tell(parent, text, {},
                             saved && made.refusedRows.empty() ? Prompter::Icon::Information : Prompter::Icon::Warning);
}

PrintSetupDialog::PrintSetupDialog(const PrinterSystem& printers, QWidget* parent)
    : QDialog(parent), list_(new CReportListCtrl(this)), close_(new QPushButton(QStringLiteral("关   闭"), this)) {
    setWindowTitle(QStringLiteral("打印设置"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    SetUpList(list_);
    list_->InsertColumn(0, QStringLiteral("打印机"), Qt::AlignLeft | Qt::AlignVCenter, 300);
    list_->InsertColumn(1, QStringLiteral("默认"), Qt::AlignLeft | Qt::AlignVCenter, 80);
    const std::string defaultPrinter = printers.DefaultPrinter();
    for (const std::string& printer : printers.Printers())
        list_->InsertRow(-1, {FromUtf8(printer), printer == defaultPrinter ? QStringLiteral("√ 默认") : QString()});

    auto* note = new QLabel(list_->RowCount() == 0
                                ? QStringLiteral("没有检测到打印机安装。")
                                : QStringLiteral("关联了打印机的模版在其打印机上打印，其余的在默认打印机上打印。\n"
                                                 "默认打印机在系统的打印机设置中更改。"),
                            this);
    note->setWordWrap(true);
    close_->setDefault(true);
    auto* buttons = RightAlignedButtons({close_});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    layout->addWidget(note);
    layout->addLayout(buttons);
    resize(440, 300);
    connect(close_, &QPushButton::clicked, this, &QDialog::accept);
}

void ShowPrintSetup(const ClientState& state, QWidget* parent) {
    const NoPrinters none;
    PrintSetupDialog dialog(state.printers ? *state.printers : static_cast<const PrinterSystem&>(none), parent);
    dialog.exec();
}

}  // namespace tallux
