#include "preentry/FeeQuery.h"

#include <array>

#include "net/DecimalText.h"
#include "net/ResultCodes.h"
#include "net/ServerOperations.h"
#include "preentry/PreEntryBatch.h"
#include "text/GbkCodec.h"
#include "text/TextCheck.h"

namespace tallux {

FeeQueryRequest BuildFeeQueryRequest(const TransactionContext& context, const KindList& kinds, std::u16string& kindName,
                                     std::u16string& destination, double weightKg, int itemType) {
    std::array<char, 16> kind{};
    if (auto message = CheckAndStoreText(kindName, kind, 0, 15, "快递类别", false)) return {std::nullopt, *message};
    const ExpressKind* found = kinds.FindKindByName(std::string_view(kind.data()));
    if (!found) return {std::nullopt, kUnknownKindMessage};
    std::array<char, 64> place{};
    if (auto message = CheckAndStoreText(destination, place, 1, 63, "目的地", false)) return {std::nullopt, *message};
    std::optional<std::string> body = BuildPricingRequest(
        context, PricingShipment{itemType, weightKg, std::string_view(place.data()), found->code.view()});
    if (!body) return {std::nullopt, "不能查询这票的费用。"};
    return {std::move(body), {}};
}

FeeReply ReadFeeReply(std::string_view answer) {
    FeeReply reply;
    const int hundredths = PriceHundredths(answer);
    if (hundredths <= 0) {
        // A leading number above 0 that is still no fee (beyond any fee)
        // has no result code's text: it says there is no price.
        const std::int32_t code = ReadDecimalInt(answer);
        reply.message = ResultCodeText(code > 0 ? 0 : code);
        return reply;
    }
    reply.hundredths = hundredths;
    const std::size_t lineFeed = answer.find('\n');
    if (lineFeed == std::string_view::npos) return reply;
    std::string_view second = answer.substr(lineFeed + 1);
    if (second.ends_with('\n')) second.remove_suffix(1);
    if (second.ends_with('\r')) second.remove_suffix(1);
    std::string text(second);
    for (std::size_t at = text.find("<BR>"); at != std::string::npos; at = text.find("<BR>", at + 2))
        text.replace(at, 4, "\r\n");
    reply.detail = GbkToUtf16(text);
    return reply;
}

}  // namespace tallux
