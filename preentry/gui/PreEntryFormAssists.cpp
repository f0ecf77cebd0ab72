// The pre-entry form's assists that reach beyond its fields: the address
// book's popup, the SMS number, the fee and price questions to the server,
// the online price page, the remote-area search, the batch kind change, the
// list filter and the empty import sheet.

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QUrl>

#include "app/ClientState.h"
#include "preentry/FormAssists.h"
#include "preentry/ImportHeadings.h"
#include "preentry/RemoteArea.h"
#include "preentry/gui/ContactPopup.h"
#include "preentry/gui/FormControls.h"
#include "preentry/gui/PreEntryForm.h"
#include "preentry/gui/PriceQueryDialog.h"
#include "query/PriceQuery.h"
#include "query/PriceQuerySend.h"
#include "text/GbkCodec.h"
#include "text/StoredText.h"
#include "widgets/ListChoiceDialog.h"
#include "widgets/Prompter.h"
#include "widgets/QtText.h"
#include "widgets/UrlOpener.h"
#include "widgets/WorkbookPrompts.h"

namespace tallux {

using namespace formcontrols;

namespace {

constexpr const char* kOnlinePriceTitle = "在线价格查询：\r\n";

constexpr int kContactPopupWidth = 290;
constexpr int kContactKeys = 5;  // Ctrl+1..5

bool IsEnter(const QKeyEvent* key) { return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter; }

}  // namespace

// ---------------------------------------------------------------------------
// Address book popup

void CPreEntryForm::FilterContacts(QLineEdit* field, const QString& typed) {
    if (loading_) return;
    if (QWidget* focused = window()->focusWidget(); focused && focused != field) return;
    contactField_ = field;
    const bool byPhone = field == contactFields_[1] || field == contactFields_[3];
    contactPopup_->SetRows(SuggestContacts(state_.contacts, ToU16(typed), byPhone));
    if (contactPopup_->RowCount() == 0) return;
    const QPoint below = field->mapTo(this, QPoint(0, field->height()));
    const int width = std::max(160, std::min(kContactPopupWidth, this->width() - 4));
    contactPopup_->setGeometry(std::max(0, std::min(below.x(), this->width() - width - 2)), below.y(), width,
                               contactPopup_->height());
    contactPopup_->raise();
}

bool CPreEntryForm::TakeContactRow(int index) {
    const ContactRecord* row = contactPopup_->Row(index);
    if (!row || !contactField_) return false;
    // The row is what the store held when it was shown; the contact as it is
    // now fills the fields, and one deleted since fills nothing.
    const std::optional<ContactRecord> contact = CurrentContact(state_.contacts, *row);
    contactPopup_->ClearRows();
    if (!contact) return false;
    const bool receiver = contactField_ == contactFields_[0] || contactField_ == contactFields_[1];
    const FormParty party = receiver ? FormParty::Receiver : FormParty::Sender;
    TakeValues();
    FillPartyFromContact(*contact, party, values_);
    loading_ = true;
    fields_.Show(values_, ContactFilledMembers(party));
    loading_ = false;
    if (!receiver)
        FocusField(PreEntryField::Label);
    else if (locks_[SenderNameLock])
        FocusField(PreEntryField::SenderPhone);
    else
        FocusField(PreEntryField::SenderName);
    return true;
}

void CPreEntryForm::FollowContactFocus(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::FocusOut || watched != contactField_) return;
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) contactPopup_->ClearRows();
}

// ---------------------------------------------------------------------------
// Captions

void CPreEntryForm::CopySmsFromPhone(Party party) {
    TakeValues();
    if (!CopyPhoneToSms(party == Receiver ? FormParty::Receiver : FormParty::Sender, values_)) return;
    loading_ = true;
    fields_.Show(values_, {party == Receiver ? &PreEntryValues::receiverSms : &PreEntryValues::senderSms});
    loading_ = false;
}

void CPreEntryForm::FilterChecksChanged() {
    emit RowFilterChosen(RowFilterOfChecks(unmarkedFilter_->isChecked(), markedFilter_->isChecked()));
}

void CPreEntryForm::ChooseBatchKind() {
    QStringList names;
    for (const std::u16string& name : state_.baseData.kinds.Names()) names << FromU16(name);
    QString chosen;
    if (!ChooseFromList(this, QStringLiteral("批量更改快递类别(列表中选中的),双击选择！"), names, chosen)) return;
    emit BatchKindChosen(chosen);
    // A stored record shown may be one of the rows just changed; a new one
    // keeps what the operator has typed so far.
    if (currentId_ >= 0) NewRecord();
}

void CPreEntryForm::QueryFee() {
    TakeValues();
    if (!state_.IsLoggedIn() || !(values_.weight > 0) || values_.destination.empty()) return;
    const TransactionContext context{state_.server, state_.session, state_.serverSettings.site};
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const FeeReply reply =
        AskFee(context, state_.baseData.kinds, values_.kindName, values_.destination, values_.weight, values_.itemType);
    QApplication::restoreOverrideCursor();
    loading_ = true;
    fields_.Show(values_, {&PreEntryValues::kindName, &PreEntryValues::destination});
    loading_ = false;
    if (!reply.hundredths) {
        Prompter::Current().Tell(this, FromUtf8(reply.message), {}, Prompter::Icon::Warning);
        return;
    }
    SetNumber(fee_, static_cast<double>(*reply.hundredths) / 100.0);
    if (!reply.detail.empty()) Prompter::Current().Tell(this, FromU16(reply.detail), FromUtf8(kFeeDetailCaption));
}

void CPreEntryForm::QueryOnlinePrice() {
    TakeValues();
    auto refuse = [this](const std::string& why) {
        Prompter::Current().Tell(this, FromUtf8(kOnlinePriceTitle) + FromUtf8(why), {}, Prompter::Icon::Warning);
    };
    std::u16string destination = ToU16(destination_->text().trimmed());
    if (destination.empty()) return refuse(kDestinationNeededMessage);
    if (std::optional<std::string> problem = PriceWeightProblem(values_.weight)) return refuse(*problem);
    if (!state_.IsLoggedIn()) {
        // The operator's price page, in the browser.
        const Endpoint server = state_.server.Current();
        const std::string url = PriceQueryPageUrl(server.host, server.port, state_.serverSettings.site,
                                                  values_.itemType, values_.weight, ToGbkFolded(destination));
        UrlOpener::Current().Open(QUrl::fromEncoded(QByteArray::fromStdString(url)));
        return;
    }
    const TransactionContext context{state_.server, state_.session, state_.serverSettings.site};
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const PriceQueryAnswer answer =
        SendPriceQuery(context, destination, values_.weight, values_.itemType, kPriceQueryFromForm);
    QApplication::restoreOverrideCursor();
    if (!answer.reply) {
        Prompter::Current().Tell(this, FromUtf8(answer.message), {}, Prompter::Icon::Warning);
        return;
    }
    CPriceQueryDialog dialog(state_, FromU16(destination), values_.weight, values_.itemType, answer.reply, this);
    dialog.exec();
}

void CPreEntryForm::QueryRemoteArea() {
    TakeValues();
    const std::string code = DestinationCodeByName(state_.baseData.destinations, values_.destination);
    const std::optional<std::string> country = RemoteAreaCountry(values_.receiverCountry, code);
    if (!country) return;
    const std::optional<std::string> body =
        RemoteAreaRequestBody(*country, RemoteAreaPostcode(values_.receiverPostcode));
    if (!body) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const RemoteAreaResult result = tallux::QueryRemoteArea(state_.serverSettings.RemoteAreaService(), *body);
    QApplication::restoreOverrideCursor();
    if (!result.Found()) {
        Prompter::Current().Tell(this, FromUtf8(kRemoteAreaNothingFound));
        return;
    }
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(FromU16(result.clipboardText));
    Prompter::Current().Tell(this, FromU16(result.boxText), FromUtf8(kRemoteAreaCaption));
}

void CPreEntryForm::ExportHeaderSheet() {
    if (!state_.spreadsheetEngine) {
        Prompter::Current().Tell(this, FromUtf8(ExcelWorkbook::kNoEngineMessage), {}, Prompter::Icon::Warning);
        return;
    }
    const QString file = QDir(HeaderSheetFolder(state_)).filePath(FromUtf8(kPreEntryHeaderFileName));
    WorkbookPrompts prompts(this);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const std::string message = WritePreEntryHeaderSheet(*state_.spreadsheetEngine, &prompts, file.toStdString());
    QApplication::restoreOverrideCursor();
    if (!message.empty()) {
        Prompter::Current().Tell(this, FromUtf8(message), {}, Prompter::Icon::Warning);
        return;
    }
    Prompter::Current().Tell(this, QStringLiteral("文件保存在:\r\n") + QDir::toNativeSeparators(file));
}

// ---------------------------------------------------------------------------
// Keys of the contact popup, ahead of the form's other keys

bool CPreEntryForm::ContactPopupKey(QObject* watched, const QKeyEvent* key, Qt::KeyboardModifiers modifiers) {
    if (watched != contactField_ || contactPopup_->RowCount() == 0) return false;
    if (modifiers == Qt::ControlModifier && key->key() >= Qt::Key_1 && key->key() < Qt::Key_1 + kContactKeys)
        return TakeContactRow(key->key() - Qt::Key_1);
    if (modifiers == Qt::NoModifier && IsEnter(key)) return TakeContactRow(0);
    return false;
}

}  // namespace tallux
