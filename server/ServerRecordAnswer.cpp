#include "server/ServerRecordAnswer.h"

#include <sqlite3.h>

#include <charconv>

#include "server/SqliteStatement.h"
#include "server/TaggedElements.h"
#include "server/TransactionCodes.h"

namespace tallux::server {

namespace {

constexpr std::string_view kQueryStart = " FROM varno.dbo.client_rec WHERE irid=";

// What operation 7 sends besides the shared elements.
constexpr ElementColumn kRecordElements[] = {
    {"RID", "irid", ElementKind::Int},
    {"WEIGHTB", "frealweight", ElementKind::Real3},
};

}  // namespace

std::optional<std::int32_t> ServerRecordIdOf(std::string_view data) {
    if (!data.starts_with(kQueryStart)) return std::nullopt;
    std::string_view digits = data.substr(kQueryStart.size());
    if (digits.empty()) return std::nullopt;
    for (char c : digits)
        if (c < '0' || c > '9') return std::nullopt;
    std::int32_t id = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return id;
}

std::string ServerRecordAnswer(ServerDatabase& database, const TransactionCaller& caller, std::string_view data) {
    std::optional<std::int32_t> irid = ServerRecordIdOf(data);
    if (!irid) return TransactionAnswerText(trans::kBadCommand);
    return database.Locked([&](sqlite3* db) {
        static const std::string kSelect = SelectElements({kRecordElements, SharedShipmentElements()},
                                                          "client_rec r WHERE r.irid = ?1 AND r.icid = ?2");
        SqliteStatement record(db, kSelect);
        record.Bind(1, *irid).Bind(2, caller.customerId).Bind(3, caller.siteId);
        if (!record.Step()) return TransactionAnswerText(trans::kNoResult);
        std::string payload;
        AppendRowElements(payload, record, {kRecordElements, SharedShipmentElements()});
        AppendElement(payload, "GOODSITEM_DETAIL", GoodsDetailLines(db, "client_rec_goods", "irid", *irid));
        return TransactionAnswerText(1, payload);
    });
}

}  // namespace tallux::server
