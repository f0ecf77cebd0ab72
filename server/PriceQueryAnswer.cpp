#include "server/PriceQueryAnswer.h"

#include "server/SqliteStatement.h"
#include "server/TransactionCodes.h"
#include "text/GbkCodec.h"

namespace tallux::server {

namespace {

// A stored text as one line of the answer: control bytes become blanks.
std::string Clean(std::string text) {
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    return text;
}

}  // namespace

std::vector<PriceQuote> QuotePrices(sqlite3* db, std::string_view site, std::int32_t itemType, std::int32_t grams,
                                    const std::string& destination) {
    const PricePlace place = FindPricePlace(db, destination);
    SqliteStatement kinds(db,
                          "SELECT k.code, k.name FROM express_kinds k JOIN kind_destinations a"
                          " ON a.site_id = k.site_id AND a.kind_code = k.code"
                          " WHERE k.site_id = ?1 AND a.destination_code = ?2 ORDER BY k.sort_order, k.code");
    kinds.Bind(1, site).Bind(2, place.code);
    std::vector<PriceQuote> quotes;
    while (kinds.Step()) {
        PriceQuote quote{kinds.Text(0), kinds.Text(1), {}, 0.0};
        std::optional<Tariff> tariff = FindTariff(db, site, quote.kindCode, place, itemType);
        if (!tariff || !TariffTakes(*tariff, grams)) continue;
        quote.tariff = std::move(*tariff);
        quote.freight = TariffPrice(quote.tariff, grams);
        quotes.push_back(std::move(quote));
    }
    return quotes;
}

std::vector<std::string> QuoteRemarkLines(const PriceQuote& quote, std::int32_t grams) {
    std::vector<std::string> lines = TariffReckoning(quote.tariff, grams);
    std::string_view note = quote.tariff.remark;
    while (!note.empty()) {
        std::size_t end = note.find_first_of("\t\r\n");
        std::string line = Clean(std::string(note.substr(0, end)));
        if (line.find_first_not_of(' ') != std::string::npos) lines.push_back(std::move(line));
        note = end == std::string_view::npos ? std::string_view() : note.substr(end + 1);
    }
    return lines;
}

std::string PriceQueryAnswer(ServerDatabase& database, const TransactionCaller& caller, std::int32_t itemType,
                             std::int32_t grams, std::string_view dataGbk) {
    if (itemType < 0 || itemType >= kQuoteItemTypes) return TransactionAnswerText(trans::kBadId);
    if (grams <= 0) return TransactionAnswerText(trans::kBadCounter);
    std::size_t end = dataGbk.find('\n');
    if (end == std::string_view::npos || end + 1 != dataGbk.size()) return TransactionAnswerText(trans::kBadCommand);
    std::string_view destination = dataGbk.substr(0, end);
    if (!PlainPriceField(destination)) return TransactionAnswerText(trans::kBadCommand);

    std::vector<PriceQuote> quotes = database.Locked(
        [&](sqlite3* db) { return QuotePrices(db, caller.siteId, itemType, grams, GbkToUtf8(destination)); });
    std::string rows;
    for (const PriceQuote& quote : quotes) {
        std::string remark;
        for (const std::string& line : QuoteRemarkLines(quote, grams)) remark += (remark.empty() ? "" : "\t") + line;
        rows += Utf8ToGbk(Clean(quote.kindCode)) + '\t' + FixedDecimal(quote.freight, 2) + '\t' +
                FixedDecimal(grams / 1000.0, 3) + '\t' + std::to_string(quote.tariff.minDays) + '\t' +
                std::to_string(quote.tariff.maxDays) + '\t' + Utf8ToGbk(remark) + '\n';
    }
    return TransactionAnswerText(static_cast<std::int64_t>(quotes.size()), rows);
}

}  // namespace tallux::server
