#include "addressbook/ContactBook.h"

#include <algorithm>

#include "text/GbkCodec.h"
#include "text/TextCheck.h"

namespace tallux {
namespace {

using F = ContactField;

// The length checks after the duplicate tests, in the order the save makes them.
constexpr F kLaterChecks[] = {F::Address, F::Company, F::Postcode, F::Country, F::Province,
                              F::City,    F::Email,   F::Sms,      F::Remark};

std::optional<std::string> CheckField(ContactValues& values, ContactRecord& record, F field) {
    const ContactFieldInfo& info = InfoOf(field);
    return CheckAndStoreText(values[field], FieldBytes(record, field), info.formMinimum, info.formMaximum,
                             info.checkName, false);
}

bool IsBlank(char16_t unit) {
    return unit == u' ' || unit == u'\t' || unit == u'\r' || unit == u'\n' || unit == 0x3000;
}

void TrimBlanks(std::u16string& text) {
    std::size_t first = 0, last = text.size();
    while (first < last && IsBlank(text[first])) ++first;
    while (last > first && IsBlank(text[last - 1])) --last;
    text = text.substr(first, last - first);
}

void AsciiLower(std::u16string& text) {
    for (char16_t& unit : text)
        if (unit >= u'A' && unit <= u'Z') unit = static_cast<char16_t>(unit - u'A' + u'a');
}

ContactSaveOutcome Refused(std::string message, F focus, bool lengthCheck) {
    ContactSaveOutcome outcome;
    outcome.message = std::move(message);
    outcome.caption = lengthCheck ? kDataErrorCaption : "";
    outcome.focus = focus;
    return outcome;
}

std::optional<ContactRecord> Copy(const ContactRecord* record) {
    return record ? std::optional<ContactRecord>(*record) : std::nullopt;
}

}  // namespace

ContactSaveOutcome ContactBook::Save(ContactValues& values, int id) {
    ContactRecord record{};
    record.id = id;

    if (auto message = CheckField(values, record, F::Name)) return Refused(*message, F::Name, true);
    if (const ContactRecord* same = store_.FindByName(record.name.view()); same && same->id != id)
        return Refused(kNameExists, F::Name, false);

    std::u16string& code = values[F::Code];
    TrimBlanks(code);
    if (code.empty()) code = GbkToUtf16(store_.MakeUniqueCode(record.name.view()));
    AsciiLower(code);
    if (auto message = CheckField(values, record, F::Code)) return Refused(*message, F::Code, true);
    if (store_.CodeExists(record.code.view(), id)) return Refused(kCodeExists, F::Code, false);

    if (auto message = CheckField(values, record, F::Phone)) return Refused(*message, F::Phone, true);
    if (const ContactRecord* same = store_.FindByPhone(record.phone.view()); same && same->id != id)
        return Refused(kPhoneExists, F::Phone, false);

    for (F field : kLaterChecks)
        if (auto message = CheckField(values, record, field)) return Refused(*message, field, true);

    ContactSaveOutcome outcome;
    if (id < 0) {
        if (store_.Append(record) < 0) return Refused(kStoreFailed, F::Name, false);
        outcome.added = true;
    } else {
        const int index = store_.IndexOfId(id);
        if (index < 0 || store_.Update(index, record) != 1) return Refused(kStoreFailed, F::Name, false);
    }
    store_.RebuildIndexes();
    outcome.saved = true;
    outcome.record = record;
    return outcome;
}

std::optional<ContactRecord> ContactBook::Find(int id) const {
    const int index = store_.IndexOfId(id);
    return index < 0 ? std::nullopt : std::optional<ContactRecord>(*store_.At(index));
}

std::optional<ContactRecord> ContactBook::LookUpName(std::u16string& text, std::string& message) const {
    return LookUp(F::Name, text, message);
}

std::optional<ContactRecord> ContactBook::LookUpPhone(std::u16string& text, std::string& message) const {
    return LookUp(F::Phone, text, message);
}

std::optional<ContactRecord> ContactBook::LookUp(ContactField field, std::u16string& text, std::string& message) const {
    ContactRecord probe{};
    const ContactFieldInfo& info = InfoOf(field);
    if (auto failed = CheckAndStoreText(text, FieldBytes(probe, field), info.formMinimum, info.formMaximum,
                                        info.checkName, false)) {
        message = *failed;
        return std::nullopt;
    }
    // An empty phone finds nothing: Enter through the empty field must not
    // replace what is typed with some contact that has no phone.
    const std::string_view key = FieldText(probe, field);
    if (key.empty()) return std::nullopt;
    return Copy(field == F::Name ? store_.FindByName(key) : store_.FindByPhone(key));
}

int ContactBook::Remove(const std::vector<int>& ids) {
    int removed = 0;
    for (int id : ids) {
        const int index = store_.IndexOfId(id);
        if (index >= 0 && store_.RemoveAt(index) == 1) ++removed;
    }
    store_.RebuildIndexes();
    return removed;
}

}  // namespace tallux
