#include "server/TransactionHandler.h"

#include <ctime>

#include "server/CheckScanUpload.h"
#include "server/DatabaseError.h"
#include "server/PreEntryAnswer.h"
#include "server/PriceQueryAnswer.h"
#include "server/PricingAnswer.h"
#include "server/ServerRecordAnswer.h"
#include "server/SettlementAnswer.h"
#include "server/ShipmentUpload.h"
#include "server/TransactionCodes.h"
#include "text/GbkCodec.h"

namespace tallux::server {

namespace {

// The payload format versions each served operation is sent with (0: no
// further version); operations not listed are not served.
struct ServedOperation {
    int operation;
    int versions[2];
};
constexpr ServedOperation kServed[] = {
    {0, {1, 0}},  {3, {1, 0}},  {4, {1, 0}},
    {5, {1, 0}},  {7, {2, 0}},  {9, {1, 3}},  // 1 from the pre-entry form, 3 from the price query dialog
    {11, {2, 0}}, {12, {1, 0}},
};

const ServedOperation* FindServed(int operation) {
    for (const ServedOperation& served : kServed)
        if (served.operation == operation) return &served;
    return nullptr;
}

bool VersionAccepted(const ServedOperation& served, int version) {
    for (int accepted : served.versions)
        if (accepted != 0 && accepted == version) return true;
    return false;
}

}  // namespace

TransactionHandler::TransactionHandler(ServerDatabase& db, std::vector<std::string> refusedNumberKeys, Clock clock)
    : db_(db), numbers_(db, std::move(refusedNumberKeys)), clock_(std::move(clock)) {
    if (!clock_) clock_ = [] { return static_cast<std::int64_t>(std::time(nullptr)); };
}

std::string TransactionHandler::Handle(std::string_view body) {
    try {
        return HandleChecked(body);
    } catch (const DatabaseError&) {
        return TransactionAnswerText(trans::kDatabaseError);
    }
}

std::optional<TransactionCaller> TransactionHandler::FindCaller(const TransactionRequest& request, int& code) {
    // The wire carries GBK; the database keeps UTF-8.
    std::string site = GbkToUtf8(request.site);
    if (!db_.SiteExists(site)) {
        code = trans::kBadSite;
        return std::nullopt;
    }
    std::string account = GbkToUtf8(request.account);
    std::optional<Account> found = db_.FindAccount(site, account);
    if (!found) {
        code = trans::kBadAccount;
        return std::nullopt;
    }
    // The session must be a live one this account obtained; its customer
    // decides whose records the caller sees.
    std::optional<std::int32_t> customer =
        request.session > 0 ? db_.UseSession(request.session, site, account, clock_()) : std::nullopt;
    if (!customer) {
        code = trans::kNotLoggedIn;
        return std::nullopt;
    }
    return TransactionCaller{site, account, *customer, found->memberMode, found->numberServiceFlag};
}

std::string TransactionHandler::HandleChecked(std::string_view body) {
    TransactionRequest request;
    if (int code = ParseTransactionRequest(body, request); code != 0) return TransactionAnswerText(code);
    int code = 0;
    std::optional<TransactionCaller> caller = FindCaller(request, code);
    if (!caller) return TransactionAnswerText(code);

    const ServedOperation* served = FindServed(request.operation);
    if (!served) return TransactionAnswerText(trans::kUnsupportedOperation);
    if (!VersionAccepted(*served, request.version)) return TransactionAnswerText(trans::kBadVersion);
    switch (request.operation) {
    case 0: return ShipmentUploadAnswer(db_, *caller, request.id, request.data);
    case 3: return PricingAnswer(db_, *caller, request.id, request.number, request.data);
    case 4: return CheckScanUploadAnswer(db_, *caller, request.id, request.data);
    case 5: return SettlementAnswer(db_, *caller);
    case 7: return ServerRecordAnswer(db_, *caller, request.data);
    case 9: return PriceQueryAnswer(db_, *caller, request.id, request.number, request.data);
    case 11: return PreEntryAnswer(db_, *caller, request.id);
    case 12: return numbers_.Answer(*caller, request.data);
    default: return TransactionAnswerText(trans::kUnsupportedOperation);
    }
}

}  // namespace tallux::server
