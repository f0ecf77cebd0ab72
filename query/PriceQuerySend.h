#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "net/TransactionPost.h"

namespace tallux {

// Sends the price query (operation 9) and says what came of it: the answer
// to list, or the message to show instead (UTF-8) — the request's own
// check, "未能与服务器建立通信。" for a transport failure, the result
// code's text for an answer that leads with 0 or less ("没有查询结果。").
// The dialog, the form's " $" and tallux-cli ask through this one path.
struct PriceQueryAnswer {
    std::optional<std::string> reply;  // the whole answer, GBK
    std::string message;
};
// destination is checked as the operator typed it (1 to 63 GBK bytes,
// "目的地") and trimmed in place.
PriceQueryAnswer SendPriceQuery(const TransactionContext& context, std::u16string& destination, double weightKg,
                                int itemType, int version);

inline constexpr std::size_t kPriceAnswerBytes = 1'048'576;

}  // namespace tallux
