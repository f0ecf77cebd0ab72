#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "server/QueryString.h"

namespace tallux::server {

// EmsPriceQuery, the price page a client opens in the browser when it is
// not logged in: "?EmsPriceQuery&w=SITE&itype=N&fweight=KG&cdes=DEST", the
// destination percent-encoded GBK. No login; the page lists the quotes
// operation 9 would answer (QuotePrices).
struct PricePageRequest {
    std::string site;
    std::int32_t itemType = 0;
    std::int32_t grams = 0;
    std::string destinationGbk;
};

// nullopt for a missing or bad parameter: no site, an item type other than
// 0, 1 or 2, a weight (kg) that is no decimal number or whose grams are not
// above 0 or beyond int32, a destination that is empty, longer than 63
// bytes or holds control bytes.
std::optional<PricePageRequest> ParsePricePageRequest(const QueryString& query);

class PricePage {
public:
    explicit PricePage(std::string databasePath);

    // The page, UTF-8 HTML, every text from the request or the database
    // escaped; nullopt when the site does not exist. Throws DatabaseError.
    std::optional<std::string> ForRequest(const PricePageRequest& request) const;

private:
    std::string databasePath_;
};

}  // namespace tallux::server
