#include "addressbook/gui/AddressBookPage.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>

#include "addressbook/ContactFields.h"
#include "addressbook/ContactImport.h"
#include "addressbook/gui/ContactForm.h"
#include "app/ClientState.h"
#include "print/SheetReader.h"
#include "query/gui/ReportListCtrl.h"
#include "widgets/Prompter.h"
#include "widgets/QtText.h"

namespace tallux {
namespace {

using namespace column_alignment;
using F = ContactField;

// The list's columns after "序号" and the field each shows.
struct ContactColumn {
    ListColumn column;
    F field;
};
const ContactColumn kFieldColumns[] = {
    {{"编码", 80, kLeft}, F::Code},     {{"姓名", 100, kLeft}, F::Name},      {{"单位名称", 200, kLeft}, F::Company},
    {{"地址", 200, kLeft}, F::Address}, {{"电话", 100, kLeft}, F::Phone},     {{"邮编", 70, kLeft}, F::Postcode},
    {{"城市", 80, kLeft}, F::City},     {{"省州", 80, kLeft}, F::Province},   {{"国家", 70, kLeft}, F::Country},
    {{"短信电话", 100, kLeft}, F::Sms}, {{"电子邮件", 150, kLeft}, F::Email}, {{"备注", 200, kLeft}, F::Remark},
};

std::vector<ListColumn> Columns() {
    std::vector<ListColumn> columns = {{"序号", 40, kLeft}};
    for (const ContactColumn& c : kFieldColumns) columns.push_back(c.column);
    return columns;
}

QStringList RowTexts(int number, const ContactRecord& record) {
    QStringList texts = {QString::number(number)};
    for (const ContactColumn& c : kFieldColumns) texts << FromGbk(FieldText(record, c.field));
    return texts;
}

constexpr int kFormWidth = 350;
const QString kTitle = QStringLiteral("●收/发件人记录列表");

}  // namespace

CAddressBookPage::CAddressBookPage(ClientState& state, QWidget* parent) : CWorkPage(state, kAddressBookPage, parent) {}

void CAddressBookPage::OnFirstShow() {
    CWorkPage::OnFirstShow();
    flags_.exportEnabled = true;
    flags_.saveEnabled = true;
    flags_.newEnabled = true;
    flags_.deleteEnabled = false;
    SetTitle(kTitle);
    form_ = new CContactForm(state_, this);
    connect(form_, &CContactForm::RecordSaved, this, &CAddressBookPage::OnRecordSaved);
    connect(form_, &CContactForm::RecordDeleted, this, &CAddressBookPage::OnRecordDeleted);
    connect(form_, &CContactForm::ListOnlyRequested, this, [this] { OnListOnly(); });
    // Delete is for a stored contact, whether a row or a look-up showed it.
    connect(form_, &CContactForm::ContactShown, this, [this](int id) { flags_.deleteEnabled = id >= 0; });
    SetForm(form_, kFormWidth);
    const std::vector<ListColumn> columns = Columns();
    SetUpList(columns);
    FillList();
    UpdateStatusLine();
    SetFormMode(false);
    form_->ShowContact(-1);
}

void CAddressBookPage::FillList() {
    CReportListCtrl* list = List();
    if (!list) return;
    std::vector<QStringList> rows;
    std::vector<int> ids;
    const ContactStore& store = state_.contacts;
    rows.reserve(static_cast<std::size_t>(store.Count()));
    ids.reserve(static_cast<std::size_t>(store.Count()));
    for (int i = 0; i < store.Count(); ++i) {
        rows.push_back(RowTexts(i + 1, *store.At(i)));
        ids.push_back(store.At(i)->id);
    }
    list->SetRows(std::move(rows), std::move(ids));
}

void CAddressBookPage::Refresh() {
    FillList();
    UpdateStatusLine();
    if (form_) form_->ShowContact(-1);
}

void CAddressBookPage::RenumberFrom(int row) {
    CReportListCtrl* list = List();
    for (int below = row; below < list->RowCount(); ++below) list->SetText(below, 0, QString::number(below + 1));
}

void CAddressBookPage::OnRecordSaved(const ContactRecord& record, bool added) {
    CReportListCtrl* list = List();
    if (!list) return;
    const int row = added ? -1 : list->FindRowByValue(record.id);
    if (row >= 0) {
        const QStringList texts = RowTexts(row + 1, record);
        for (int column = 1; column < texts.size(); ++column) list->SetText(row, column, texts[column]);
    } else {
        const int at = list->InsertRow(list->RowCount(), RowTexts(list->RowCount() + 1, record));
        list->SetRowValue(at, record.id);
    }
    UpdateStatusLine();
}

void CAddressBookPage::OnRecordDeleted(int id) {
    CReportListCtrl* list = List();
    if (!list) return;
    const int row = list->FindRowByValue(id);
    if (row >= 0) {
        list->DeleteRow(row);
        RenumberFrom(row);
    }
    UpdateStatusLine();
}

void CAddressBookPage::OpenItem(int row) {
    if (!form_ || !List()) return;
    SetFormMode(false);
    form_->ShowContact(List()->GetRowValue(row));
}

void CAddressBookPage::NewRecord() {
    if (form_) form_->ShowContact(-1);
}

void CAddressBookPage::Save() {
    if (form_) form_->SaveContact();
}

void CAddressBookPage::DeleteSelected() {
    if (!form_ || !List()) return;
    if (flags_.FormShown()) {
        form_->DeleteContact();
        return;
    }
    const std::vector<int> ids = ConfirmDeleteSelection();
    if (ids.empty()) return;
    ContactBook(state_.contacts).Remove(ids);
    FillList();
    UpdateStatusLine();
    form_->ShowContact(-1);
}

void CAddressBookPage::CopyAll() {
    if (!form_) return;
    form_->CopyAll();
    flags_.pasteAvailable = true;
}

void CAddressBookPage::PasteAll() {
    if (form_) form_->PasteAll();
}

void CAddressBookPage::ImportFile() {
    const QString file = Prompter::Current().OpenFileName(
        this, QStringLiteral("导入名录"),
        {QStringLiteral("Excel文件 (*.xls *.xlsx)"), QStringLiteral("CSV文件 (*.csv)")});
    if (!file.isEmpty()) ImportFrom(file);
}

void CAddressBookPage::ImportFrom(const QString& file) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const SheetReadResult sheet = ReadSheet(file.toStdString());
    if (!sheet.sheet) {
        QApplication::restoreOverrideCursor();
        Prompter::Current().Tell(this, FromUtf8(sheet.message), {}, Prompter::Icon::Warning);
        return;
    }
    std::vector<ContactImportRow> skipped;
    int added = 0;
    const ContactImportSummary summary =
        ImportContacts(state_.contacts, sheet.sheet->rows, {}, [&](std::span<const ContactImportRow> rows) {
            for (const ContactImportRow& row : rows) {
                if (row.result == ContactImportRow::Result::Skipped) skipped.push_back(row);
                if (row.result == ContactImportRow::Result::Added) ++added;
            }
            // The rows of each stored chunk show at once.
            SetStatusText(QStringLiteral("正在导入名录…已写入 %1 条").arg(added));
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    QApplication::restoreOverrideCursor();
    if (summary.added > 0) FillList();
    UpdateStatusLine();
    QString report = FromUtf8(ContactImportReport(summary));
    if (!skipped.empty()) {
        QGuiApplication::clipboard()->setText(FromUtf8(SkippedRowsText(skipped)));
        report += QStringLiteral("\r\n没有导入的行存放在系统剪贴板。");
    }
    const bool stopped = !summary.message.empty();
    Prompter::Current().Tell(this, report, stopped && summary.stoppedAtRow ? QStringLiteral("数据错误") : QString(),
                             stopped ? Prompter::Icon::Warning : Prompter::Icon::Information);
}

}  // namespace tallux
