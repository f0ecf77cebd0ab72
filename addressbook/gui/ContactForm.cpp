#include "addressbook/gui/ContactForm.h"

#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "addressbook/ContactExport.h"
#include "app/ClientState.h"
#include "text/TextCheck.h"
#include "widgets/FormKeyNavigator.h"
#include "widgets/LimitedTextEdit.h"
#include "widgets/Prompter.h"
#include "widgets/QtText.h"
#include "widgets/WorkbookPrompts.h"

namespace tallux {
namespace {

using F = ContactField;

const QColor kNewTitle(0, 128, 0);
const QColor kEditTitle(255, 0, 0);
constexpr const char* kNewTitleText = "添加新收/发件人信息记录";

bool IsMultiLine(F field) { return field == F::Address || field == F::Remark; }

QString TextOf(const QWidget* widget) {
    if (auto* edit = qobject_cast<const QLineEdit*>(widget)) return edit->text();
    if (auto* edit = qobject_cast<const LimitedTextEdit*>(widget)) return edit->StoredText();
    return {};
}

void SetTextOf(QWidget* widget, const QString& text) {
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) edit->setText(text);
    if (auto* edit = qobject_cast<LimitedTextEdit*>(widget)) edit->SetStoredText(text);
}

}  // namespace

CContactForm::CContactForm(ClientState& state, QWidget* parent)
    : QWidget(parent), state_(state), book_(state.contacts) {
    BuildControls();
    new FormKeyNavigator(this);
    // After the navigator, so that the form sees the fields' keys first:
    // Enter in the name or phone field looks up before it moves on.
    for (QWidget* field : fields_) field->installEventFilter(this);
    ShowNew();
}

void CContactForm::BuildControls() {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setVerticalSpacing(4);
    title_ = new QLabel(this);
    QFont bold = title_->font();
    bold.setBold(true);
    title_->setFont(bold);
    listOnly_ = new QPushButton(QStringLiteral("C"), this);
    listOnly_->setFixedWidth(28);
    listOnly_->setToolTip(QStringLiteral("只显示列表"));
    grid->addWidget(title_, 0, 0, 1, 2);
    grid->addWidget(listOnly_, 0, 2);
    int row = 1;
    for (const ContactFieldInfo& info : ContactFieldTable()) {
        QWidget* edit = nullptr;
        if (IsMultiLine(info.field)) {
            auto* text = new LimitedTextEdit(info.formMaximum, this);
            text->setTabChangesFocus(true);
            text->setFixedHeight(info.field == F::Address ? 60 : 48);
            edit = text;
        } else {
            auto* line = new QLineEdit(this);
            line->setMaxLength(info.formMaximum);
            edit = line;
        }
        edit->setObjectName(QString::fromUtf8(info.jsonName));
        auto* label = new QLabel(FromUtf8(info.label), this);
        label->setBuddy(edit);
        grid->addWidget(label, row, 0, IsMultiLine(info.field) ? Qt::AlignTop : Qt::AlignVCenter);
        grid->addWidget(edit, row, 1, 1, 2);
        fields_[static_cast<std::size_t>(info.field)] = edit;
        ++row;
    }
    headerSheet_ = new QPushButton(QStringLiteral("导出Excel表头"), this);
    grid->addWidget(headerSheet_, row, 1, 1, 2, Qt::AlignRight);
    grid->setRowStretch(row + 1, 1);
    grid->setColumnStretch(1, 1);
    for (std::size_t i = 1; i < fields_.size(); ++i) setTabOrder(fields_[i - 1], fields_[i]);
    setTabOrder(fields_.back(), headerSheet_);
    connect(listOnly_, &QPushButton::clicked, this, &CContactForm::ListOnlyRequested);
    connect(headerSheet_, &QPushButton::clicked, this, &CContactForm::WriteHeaderSheet);
}

ContactValues CContactForm::Values() const {
    ContactValues values;
    for (const ContactFieldInfo& info : ContactFieldTable())
        values[info.field] = ToU16(TextOf(FieldWidget(info.field)));
    return values;
}

void CContactForm::ShowValues(const ContactValues& values) {
    for (const ContactFieldInfo& info : ContactFieldTable())
        SetTextOf(FieldWidget(info.field), FromU16(values[info.field]));
}

void CContactForm::ShowNew() {
    id_ = -1;
    ShowValues(ContactValues{});
    title_->setText(FromUtf8(kNewTitleText));
    title_->setStyleSheet(QStringLiteral("color: %1").arg(kNewTitle.name()));
    FieldWidget(F::Code)->setFocus();
    emit ContactShown(id_);
}

void CContactForm::Show(const ContactRecord& record) {
    id_ = record.id;
    ShowValues(ValuesOf(record));
    title_->setText(QStringLiteral("修改信息记录:%1").arg(id_));
    title_->setStyleSheet(QStringLiteral("color: %1").arg(kEditTitle.name()));
    FieldWidget(F::Code)->setFocus();
    emit ContactShown(id_);
}

bool CContactForm::ShowContact(int id) {
    if (id < 0) {
        ShowNew();
        return true;
    }
    const std::optional<ContactRecord> record = book_.Find(id);
    if (!record) return false;
    Show(*record);
    return true;
}

bool CContactForm::SaveContact() {
    ContactValues values = Values();
    const ContactSaveOutcome outcome = book_.Save(values, id_);
    // The form shows what was checked: trimmed texts, the code as stored.
    ShowValues(values);
    if (!outcome.saved) {
        Tell(outcome.message, outcome.caption, FieldWidget(outcome.focus));
        return false;
    }
    emit RecordSaved(outcome.record, outcome.added);
    ShowNew();
    return true;
}

void CContactForm::DeleteContact() {
    if (id_ < 0) return;
    const QString question = QStringLiteral("记录数据删除后不能恢复！\r\n━━━━━━━━━━━━\r\n想好了要删除吗？请确认！");
    if (!Prompter::Current().AskYesNo(this, question, QStringLiteral("确认提示"))) return;
    const int id = id_;
    book_.Remove({id});
    emit RecordDeleted(id);
    ShowNew();
}

void CContactForm::CopyAll() {
    copied_ = Values();
    (*copied_)[F::Code].clear();
}

void CContactForm::PasteAll() {
    if (!copied_) return;
    const std::u16string code = ToU16(TextOf(FieldWidget(F::Code)));
    ContactValues values = *copied_;
    values[F::Code] = code;
    ShowValues(values);
}

void CContactForm::WriteHeaderSheet() {
    if (!state_.spreadsheetEngine) {
        Tell(ExcelWorkbook::kNoEngineMessage, "", nullptr);
        return;
    }
    const QString file = QDir(HeaderSheetFolder(state_)).filePath(FromUtf8(kContactHeaderFileName));
    WorkbookPrompts prompts(this);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const ContactExportResult result = WriteContactHeaderSheet(*state_.spreadsheetEngine, &prompts, file.toStdString());
    QApplication::restoreOverrideCursor();
    if (!result.Ok()) {
        Tell(result.message, "", nullptr);
        return;
    }
    Prompter::Current().Tell(this, QStringLiteral("文件保存在:\r\n") + QDir::toNativeSeparators(file));
}

bool CContactForm::LookUp(ContactField field) {
    QWidget* widget = FieldWidget(field);
    std::u16string text = ToU16(TextOf(widget));
    std::string message;
    const std::optional<ContactRecord> found =
        field == F::Name ? book_.LookUpName(text, message) : book_.LookUpPhone(text, message);
    SetTextOf(widget, FromU16(text));
    if (!message.empty()) {
        Tell(message, kDataErrorCaption, widget);
        return true;
    }
    if (!found) return false;
    Show(*found);
    return true;
}

void CContactForm::Tell(const std::string& message, const std::string& caption, QWidget* focus) {
    Prompter::Current().Tell(this, FromUtf8(message), FromUtf8(caption), Prompter::Icon::Warning);
    if (focus) focus->setFocus();
}

bool CContactForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers modifiers =
        key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier);
    if (modifiers == Qt::ControlModifier && key->key() == Qt::Key_S) {
        SaveContact();
        return true;
    }
    const bool enter = modifiers == Qt::NoModifier && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter);
    for (F field : {F::Name, F::Phone}) {
        if (!enter || watched != FieldWidget(field)) continue;
        // A contact found is shown with the focus in its code, a text that
        // fails its check keeps the focus; otherwise Enter moves on.
        return LookUp(field);
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace tallux
