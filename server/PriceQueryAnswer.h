#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "server/PricingAnswer.h"
#include "server/ServerDatabase.h"
#include "server/TransactionCaller.h"

namespace tallux::server {

// The price query: what each express kind of a site would charge for one
// item, and how long it takes. Operation 9 answers it to logged-in clients,
// the price page (PricePage) to anyone; both list the same quotes.

// The item types a quote is asked for, by number.
inline constexpr std::string_view kQuoteItemTypeNames[] = {"文件", "包裹", "防水袋"};
inline constexpr std::int32_t kQuoteItemTypes = static_cast<std::int32_t>(std::size(kQuoteItemTypeNames));

// One kind's price for the item.
struct PriceQuote {
    std::string kindCode;  // UTF-8, as stored
    std::string kindName;
    Tariff tariff;
    double freight = 0.0;
};

// The site's kinds that serve the destination (kind_destinations; the
// destination is what the operator typed, found as operation 3 finds it),
// in the kinds' order, each with its tariff for the item type when it has
// one that takes grams. Throws DatabaseError.
std::vector<PriceQuote> QuotePrices(sqlite3* db, std::string_view site, std::int32_t itemType, std::int32_t grams,
                                    const std::string& destination);

// What a quote's remark says, one UTF-8 line each: how the freight was
// reckoned (TariffReckoning), then the lines of the kind's note (split at
// TABs and line breaks). No line is empty or holds a control byte.
std::vector<std::string> QuoteRemarkLines(const PriceQuote& quote, std::int32_t grams);

// Operation 9, data "destination\n" (GBK): "N\n" with the number of quotes,
// then per quote "code\tfreight\tcharged kg\tmin days\tmax days\tremark\n"
// (freight "%.2f", charged kg "%.3f", the remark's lines joined by TABs);
// "0\n" when no kind prices the item. An item type outside 0 to 2 is -104,
// grams not above 0 are -105, data of another form is -108.
std::string PriceQueryAnswer(ServerDatabase& db, const TransactionCaller& caller, std::int32_t itemType,
                             std::int32_t grams, std::string_view dataGbk);

}  // namespace tallux::server
