#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "net/ServerSettings.h"

namespace tallux {

// tallux-cli price, quote and price-page: the three price questions of the
// counter without a window.
//   price --kind K --dest D --weight KG [--item-type N]   the pre-entry form's "费用:" (operation 3)
//   quote --dest D --weight KG [--item-type N]            the price query dialog (operation 9, WER 3)
//   price-page --dest D --weight KG [--item-type N]       the address " $" opens when logged out
// price and quote log in and update the base data first, as basedata does;
// price-page contacts nobody.
enum class PriceAction { Price, Quote, Page };

struct PriceRequest {
    PriceAction action = PriceAction::Price;
    std::string kind;         // UTF-8, a kind's name or code; price only
    std::string destination;  // UTF-8
    double weightKg = 0;
    int itemType = 1;  // 0 文件, 1 包裹, 2 防水袋
};

// True for the words this file answers.
bool IsPriceCommand(const std::string& command);

// nullopt with why set when the words make no request (usage, exit 2): an
// unknown or repeated option, a missing --dest or --weight (--kind for
// price), a weight that is no finite number, an item type other than 0, 1
// or 2. Limits on the values are the command's checks (exit 1).
std::optional<PriceRequest> ParsePriceRequest(const std::string& command, const std::vector<std::string>& words,
                                              std::string& why);

// Whether the request needs --account and --password.
inline bool PriceRequestLogsIn(const PriceRequest& request) { return request.action != PriceAction::Page; }

// Runs the request and prints one JSON object per line: price {code, kind,
// destination, itemType, grams, fee, detail}; quote one {row, code, kind,
// freight, minDays, maxDays, days, remark} per listed row; price-page {url}.
// Returns 0, or 1 with the message on err: the checks of the weight, kind and
// destination, a login or base data failure, no connection
// ("未能与服务器建立通信。") or a reply code of 0 or below (its
// ResultCodeText).
int RunPriceCommand(const PriceRequest& request, const ServerSettings& settings, const std::string& account,
                    const std::string& password, const std::string& programDirectory, std::ostream& out,
                    std::ostream& err);

}  // namespace tallux
