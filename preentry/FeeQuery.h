#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "net/ExpressKinds.h"
#include "net/TransactionPost.h"

namespace tallux {

// "费用:" of the pre-entry form: the price of the shipment being typed
// (operation 3), without a window. The form asks only when logged in, with
// a weight above 0 and a destination.

// The request, or the message (UTF-8) of the check that refused it: the
// kind name (0–15 bytes, "快递类别", and one the kind list has: else
// "快递类别不存在。") and the destination (1–63 bytes, "目的地"). kindName
// and destination are what the operator typed; they are trimmed in place
// as the form shows them.
struct FeeQueryRequest {
    std::optional<std::string> body;
    std::string message;
};
FeeQueryRequest BuildFeeQueryRequest(const TransactionContext& context, const KindList& kinds, std::u16string& kindName,
                                     std::u16string& destination, double weightKg, int itemType);

// What the answer says: its leading number is the fee when above 0; then
// the text of its second line (a final line feed and carriage return cut,
// every "<BR>" a line break) is the detail to show under "报价查询结果",
// when there is any. At 0 or below, message is ResultCodeText of it.
struct FeeReply {
    std::optional<std::int64_t> hundredths;
    std::u16string detail;
    std::string message;  // UTF-8; empty with a fee
};
FeeReply ReadFeeReply(std::string_view answer);

inline constexpr const char* kFeeDetailCaption = "报价查询结果";
inline constexpr const char* kUnknownKindMessage = "快递类别不存在。";

}  // namespace tallux
