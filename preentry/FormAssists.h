#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/ExpressKinds.h"
#include "net/TransactionPost.h"
#include "preentry/FeeQuery.h"
#include "preentry/PreEntryValues.h"
#include "store/ContactRecord.h"

namespace tallux {

class ContactStore;

// The small helps of the pre-entry form that need no window: the address
// book's rows for a name or phone field and the ten fields a contact fills,
// the SMS number from the phone, the list filter of the two checks and the
// form's fee and online price questions to the server.

enum class FormParty { Receiver, Sender };

// Typing in a name (byPhone false) or phone field: the contacts whose code or
// name (or phone) the text leads, else whose name contains it, at most five.
// Copies, so a store that grows or changes meanwhile leaves none dangling;
// at most the first 62 characters of typed count; empty text gives none.
std::vector<ContactRecord> SuggestContacts(ContactStore& store, std::u16string_view typed, bool byPhone);

// The contact of a popup row as the store has it now (changed or not);
// nullopt when it has been deleted since the row was shown.
std::optional<ContactRecord> CurrentContact(const ContactStore& store, const ContactRecord& row);

// Fills the party's ten fields from the contact: address, city, country,
// e-mail, name, phone, postcode, province, SMS number and company.
inline constexpr std::size_t kContactFilledFields = 10;
using PartyMembers = std::array<std::u16string PreEntryValues::*, kContactFilledFields>;
// The members of the party that fill fills, in the order above.
const PartyMembers& ContactFilledMembers(FormParty party);
void FillPartyFromContact(const ContactRecord& contact, FormParty party, PreEntryValues& values);

// "短信:": the party's phone becomes its SMS number when it has 8 to 22
// characters; false (nothing changed) otherwise.
bool CopyPhoneToSms(FormParty party, PreEntryValues& values);

// The list filter of the checks "未标记" and "已标记": kShowUnmarked when
// only the first is ticked, kShowMarked when only the second is, else
// kShowAll.
int RowFilterOfChecks(bool unmarked, bool marked);

// "费用:" asked and answered: the request's checks (kind, destination), the
// exchange and the answer. A transport failure gives
// kNoConnectionMessage. kindName and destination are trimmed in place as
// BuildFeeQueryRequest does.
FeeReply AskFee(const TransactionContext& context, const KindList& kinds, std::u16string& kindName,
                std::u16string& destination, double weightKg, int itemType);

inline constexpr const char* kNoConnectionMessage = "未能与服务器建立通信。";

}  // namespace tallux
