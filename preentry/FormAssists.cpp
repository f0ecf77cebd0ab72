#include "preentry/FormAssists.h"

#include "addressbook/ContactFields.h"
#include "preentry/PreEntryList.h"
#include "store/ContactStore.h"
#include "text/GbkCodec.h"
#include "text/StoredText.h"

namespace tallux {

namespace {

constexpr std::size_t kLongestContactFilter = 62;
constexpr std::size_t kShortestSmsPhone = 8;
constexpr std::size_t kLongestSmsPhone = 22;
constexpr std::size_t kFeeAnswerBytes = 65536;

// Which contact field fills which form field of each party.
constexpr ContactField kFilledFrom[kContactFilledFields] = {
    ContactField::Address, ContactField::City,     ContactField::Country,  ContactField::Email, ContactField::Name,
    ContactField::Phone,   ContactField::Postcode, ContactField::Province, ContactField::Sms,   ContactField::Company,
};
constexpr PartyMembers kReceiverMembers = {
    &PreEntryValues::receiverAddress,  &PreEntryValues::receiverCity,     &PreEntryValues::receiverCountry,
    &PreEntryValues::receiverEmail,    &PreEntryValues::receiverName,     &PreEntryValues::receiverPhone,
    &PreEntryValues::receiverPostcode, &PreEntryValues::receiverProvince, &PreEntryValues::receiverSms,
    &PreEntryValues::receiverCompany,
};
constexpr PartyMembers kSenderMembers = {
    &PreEntryValues::senderAddress,  &PreEntryValues::senderCity,     &PreEntryValues::senderCountry,
    &PreEntryValues::senderEmail,    &PreEntryValues::senderName,     &PreEntryValues::senderPhone,
    &PreEntryValues::senderPostcode, &PreEntryValues::senderProvince, &PreEntryValues::senderSms,
    &PreEntryValues::senderCompany,
};

}  // namespace

std::vector<ContactRecord> SuggestContacts(ContactStore& store, std::u16string_view typed, bool byPhone) {
    std::vector<ContactRecord> rows;
    if (typed.empty() || !store.IsOpen()) return rows;
    const std::string text = ToGbkFolded(typed.substr(0, kLongestContactFilter));
    const ContactStore::Suggestions found = byPhone ? store.SuggestByPhone(text) : store.SuggestByCodeOrName(text);
    for (const ContactRecord* contact : found)
        if (contact) rows.push_back(*contact);
    return rows;
}

std::optional<ContactRecord> CurrentContact(const ContactStore& store, const ContactRecord& row) {
    const int index = store.IndexOfId(row.id);
    const ContactRecord* now = index >= 0 ? store.At(index) : nullptr;
    if (!now) return std::nullopt;
    return *now;
}

const PartyMembers& ContactFilledMembers(FormParty party) {
    return party == FormParty::Receiver ? kReceiverMembers : kSenderMembers;
}

void FillPartyFromContact(const ContactRecord& contact, FormParty party, PreEntryValues& values) {
    const ContactValues texts = ValuesOf(contact);
    const PartyMembers& members = ContactFilledMembers(party);
    for (std::size_t i = 0; i < kContactFilledFields; ++i) values.*members[i] = texts[kFilledFrom[i]];
}

bool CopyPhoneToSms(FormParty party, PreEntryValues& values) {
    const std::u16string& phone = party == FormParty::Receiver ? values.receiverPhone : values.senderPhone;
    if (phone.size() < kShortestSmsPhone || phone.size() > kLongestSmsPhone) return false;
    (party == FormParty::Receiver ? values.receiverSms : values.senderSms) = phone;
    return true;
}

int RowFilterOfChecks(bool unmarked, bool marked) {
    if (unmarked && !marked) return kShowUnmarked;
    if (marked && !unmarked) return kShowMarked;
    return kShowAll;
}

FeeReply AskFee(const TransactionContext& context, const KindList& kinds, std::u16string& kindName,
                std::u16string& destination, double weightKg, int itemType) {
    FeeQueryRequest request = BuildFeeQueryRequest(context, kinds, kindName, destination, weightKg, itemType);
    if (!request.body) return {std::nullopt, {}, request.message};
    const TransactionAnswer answer = PostTransaction(context.server, *request.body, kFeeAnswerBytes, context.timeouts);
    if (!answer.Delivered()) return {std::nullopt, {}, kNoConnectionMessage};
    return ReadFeeReply(answer.text);
}

}  // namespace tallux
