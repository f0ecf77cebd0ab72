#include "server/PricePage.h"

#include <charconv>
#include <cmath>

#include "server/HtmlText.h"
#include "server/PriceQueryAnswer.h"
#include "server/PricingAnswer.h"
#include "server/ReadOnlyConnection.h"
#include "server/SqliteStatement.h"
#include "server/TransactionCodes.h"
#include "text/FixedPoint.h"
#include "text/GbkCodec.h"

namespace tallux::server {

namespace {

std::optional<double> Kilograms(const std::string& text) {
    double value = 0.0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::string Cell(std::string_view tag, std::string_view markup) {
    return "<" + std::string(tag) + ">" + std::string(markup) + "</" + std::string(tag) + ">";
}

std::string Days(const Tariff& tariff) {
    if (tariff.minDays <= 0 && tariff.maxDays <= 0) return "";
    return std::to_string(tariff.minDays) + " - " + std::to_string(tariff.maxDays) + " 天";
}

}  // namespace

std::optional<PricePageRequest> ParsePricePageRequest(const QueryString& query) {
    PricePageRequest request;
    std::optional<std::string> site = query.Get("w");
    std::optional<std::string> itemType = query.Get("itype");
    std::optional<std::string> weight = query.Get("fweight");
    std::optional<std::string> destination = query.Get("cdes");
    if (!site || site->empty() || !itemType || !weight || !destination) return std::nullopt;
    if (itemType->size() != 1 || (*itemType)[0] < '0' || (*itemType)[0] >= '0' + kQuoteItemTypes) return std::nullopt;
    std::optional<double> kilograms = Kilograms(*weight);
    if (!kilograms || *kilograms <= 0.0) return std::nullopt;
    std::optional<std::int32_t> grams = ToFixed(*kilograms, kGramScale);
    if (!grams || *grams <= 0) return std::nullopt;
    if (!PlainPriceField(*destination)) return std::nullopt;
    request.site = std::move(*site);
    request.itemType = (*itemType)[0] - '0';
    request.grams = *grams;
    request.destinationGbk = std::move(*destination);
    return request;
}

PricePage::PricePage(std::string databasePath) : databasePath_(std::move(databasePath)) {}

std::optional<std::string> PricePage::ForRequest(const PricePageRequest& request) const {
    ReadOnlyConnection connection(databasePath_);
    sqlite3* db = connection.Handle();
    SqliteStatement site(db, "SELECT name FROM sites WHERE site_id = ?");
    site.Bind(1, request.site);
    if (!site.Step()) return std::nullopt;
    const std::string destination = GbkToUtf8(request.destinationGbk);
    const std::vector<PriceQuote> quotes = QuotePrices(db, request.site, request.itemType, request.grams, destination);

    std::string body = "<h1>资费查询</h1>\n<table class=\"query\">\n";
    auto parameter = [&body](std::string_view name, const std::string& value) {
        body += "<tr>" + Cell("th", name) + Cell("td", HtmlEscape(value)) + "</tr>\n";
    };
    parameter("网点", request.site + " " + site.Text(0));
    parameter("目的地", destination);
    parameter("物品类型", std::string(kQuoteItemTypeNames[request.itemType]));
    parameter("重量", FixedDecimal(request.grams / 1000.0, 3) + " 公斤");
    body += "</table>\n";
    if (quotes.empty()) {
        body += "<p>没有查询结果。</p>\n";
        return HtmlPage("资费查询", body);
    }
    body += "<table class=\"prices\" border=\"1\">\n<tr>";
    for (std::string_view heading : {"快递类别", "代码", "运费(元)", "计费重量(公斤)", "时效", "备注"})
        body += Cell("th", heading);
    body += "</tr>\n";
    for (const PriceQuote& quote : quotes) {
        std::string remark;
        for (const std::string& line : QuoteRemarkLines(quote, request.grams))
            remark += (remark.empty() ? "" : "<br>") + HtmlEscape(line);
        body += "<tr>" + Cell("td", HtmlEscape(quote.kindName)) + Cell("td", HtmlEscape(quote.kindCode)) +
                Cell("td", FixedDecimal(quote.freight, 2)) + Cell("td", FixedDecimal(request.grams / 1000.0, 3)) +
                Cell("td", HtmlEscape(Days(quote.tariff))) + Cell("td", remark) + "</tr>\n";
    }
    body += "</table>\n";
    return HtmlPage("资费查询", body);
}

}  // namespace tallux::server
