#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/ServerDatabase.h"
#include "server/TransactionCaller.h"

namespace tallux::server {

// One row of the tariff table (prices): what operation 3, operation 9 and
// the price page reckon with.
struct Tariff {
    std::int64_t firstGrams = 0;
    double firstPrice = 0.0;
    std::int64_t stepGrams = 0;
    double stepPrice = 0.0;
    std::int64_t maxGrams = 0;  // the heaviest item the row takes; 0: no limit
    int minDays = 0;            // transit time; 0: not told
    int maxDays = 0;
    std::string remark;  // the kind's service note, UTF-8
};

// The first weight costs firstPrice; every started step beyond it adds
// stepPrice (nothing more when stepGrams is not above 0).
double TariffPrice(const Tariff& tariff, std::int64_t grams);

// Whether the row prices an item of grams at all (its weight limit).
bool TariffTakes(const Tariff& tariff, std::int64_t grams);

// How the price of grams was reckoned, one UTF-8 line each: the first
// weight, the step (when there is one) and the charged weight.
std::vector<std::string> TariffReckoning(const Tariff& tariff, std::int64_t grams);

// A destination as the tariffs know it: its code and its zone in the base
// data (destinations.zone_text).
struct PricePlace {
    std::string code;
    std::string zone;
};

// The client sends what the operator typed (UTF-8 here): a code, the
// Chinese name or the English one in any letter case. A text no
// destination has comes back as its own code without a zone, which no
// kind serves and no tariff names.
PricePlace FindPricePlace(sqlite3* db, const std::string& destination);

// The most specific tariff of the site's kind for the place: the
// destination's own row before its price zone (price_zones) before its zone
// in the base data, and within that the item type's row before the row for
// every type (-1). Throws DatabaseError.
std::optional<Tariff> FindTariff(sqlite3* db, std::string_view site, std::string_view kind, const PricePlace& place,
                                 std::int32_t itemType);

// Operation 3: the fee of one shipment of grams to the destination and kind
// in data ("destination\nkind code\n", GBK). The answer starts with the fee
// ("%.2f") so the client reads it as the leading number, then a line with
// how it was reckoned (lines joined by "<BR>"). "0\n" when no tariff
// applies or the weight is beyond the tariff's limit.
std::string PricingAnswer(ServerDatabase& db, const TransactionCaller& caller, std::int32_t itemType,
                          std::int32_t grams, std::string_view dataGbk);

// A destination or kind code as the transactions take it: 1 to 63 bytes,
// no control bytes.
bool PlainPriceField(std::string_view text);

}  // namespace tallux::server
