#include "query/PriceQuerySend.h"

#include <array>

#include "net/ResultCodes.h"
#include "preentry/FormAssists.h"
#include "query/PriceQuery.h"
#include "text/TextCheck.h"

namespace tallux {

PriceQueryAnswer SendPriceQuery(const TransactionContext& context, std::u16string& destination, double weightKg,
                                int itemType, int version) {
    std::array<char, 64> place{};
    if (auto message = CheckAndStoreText(destination, place, 1, 63, "目的地", false)) return {std::nullopt, *message};
    PriceQueryRequest request =
        BuildPriceQueryRequest(context, std::string_view(place.data()), weightKg, itemType, version);
    if (!request.body) return {std::nullopt, request.message};
    TransactionAnswer answer = PostTransaction(context.server, *request.body, kPriceAnswerBytes, context.timeouts);
    if (!answer.Delivered()) return {std::nullopt, kNoConnectionMessage};
    if (answer.code <= 0) return {std::nullopt, ResultCodeText(answer.code)};
    return {std::move(answer.text), {}};
}

}  // namespace tallux
