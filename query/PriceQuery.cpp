#include "query/PriceQuery.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "net/DecimalText.h"
#include "text/FixedPoint.h"
#include "text/GbkCodec.h"

namespace tallux {
namespace {

constexpr double kLeastWeightKg = 0.001;

std::u16string Ascii(const char* text) {
    std::u16string wide;
    for (; *text; ++text) wide.push_back(static_cast<unsigned char>(*text));
    return wide;
}

std::u16string Format2(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    return Ascii(text);
}

// Blanks, TABs, CR, LF and the full-width space (GBK A1 A1) off both ends,
// on the decoded text: what a damaged byte sequence decodes to decides, as
// the operator sees it.
bool RemarkWhite(char16_t unit) {
    return unit == u' ' || unit == u'\t' || unit == u'\r' || unit == u'\n' || unit == 0x3000;
}

std::u16string TrimRemark(std::u16string text) {
    std::size_t first = 0, last = text.size();
    while (first < last && RemarkWhite(text[first])) ++first;
    while (last > first && RemarkWhite(text[last - 1])) --last;
    return text.substr(first, last - first);
}

// The next TAB-ended field of line from at; nullopt when no TAB follows.
std::optional<std::string_view> Field(std::string_view line, std::size_t& at) {
    const std::size_t tab = line.find('\t', at);
    if (tab == std::string_view::npos) return std::nullopt;
    std::string_view field = line.substr(at, tab - at);
    at = tab + 1;
    return field;
}

// Every byte but the unreserved ones as %XX, so a value cannot end early or
// start a fragment.
void AppendPercentEncoded(std::string& out, std::string_view bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                                (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
                                byte == '~';
        if (unreserved) {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
    }
}

}  // namespace

std::optional<std::string> PriceWeightProblem(double weightKg) {
    if (!(weightKg > kLeastWeightKg)) return kWeightNeededMessage;  // also NaN
    if (!ToFixed(weightKg, kGramScale)) return kFixedOutOfRange;
    return std::nullopt;
}

PriceQueryRequest BuildPriceQueryRequest(const TransactionContext& context, std::string_view destination,
                                         double weightKg, int itemType, int version) {
    if (std::optional<std::string> problem = PriceWeightProblem(weightKg)) return {std::nullopt, std::move(*problem)};
    const std::int32_t grams = *ToFixed(weightKg, kGramScale);
    if (itemType < 0 || itemType >= static_cast<int>(std::size(kPriceItemTypes)))
        return {std::nullopt, "物品类型错误。"};
    if (destination.empty()) return {std::nullopt, "[目的地]不得短于 1 字符。"};
    if (destination.find_first_of(std::string_view("\n\x07", 2)) != std::string_view::npos)
        return {std::nullopt, "目的地含有不能发送的字符。"};
    std::string data(destination);
    data += '\n';
    return {TransactionBody(context.Header(op::kPriceQuery, version, itemType, grams), data), {}};
}

std::string PriceQueryPageUrl(std::string_view host, std::uint16_t port, std::string_view site, int itemType,
                              double weightKg, std::string_view destinationGbk) {
    std::string url = "http://";
    url += host;
    if (port != 80) url += ":" + std::to_string(port);
    url += "/cgi-bin/DIzur.dll?EmsPriceQuery&w=";
    AppendPercentEncoded(url, site);
    url += "&itype=" + std::to_string(itemType) + "&fweight=";
    char weight[400];  // room for any double in fixed notation
    const std::to_chars_result written =
        std::to_chars(weight, weight + sizeof weight, weightKg, std::chars_format::fixed, 3);
    url.append(weight, written.ptr);
    url += "&cdes=";
    AppendPercentEncoded(url, destinationGbk);
    return url;
}

PriceQueryReply ParsePriceQueryReply(std::string_view answer, const KindList& kinds) {
    PriceQueryReply reply;
    reply.code = ReadDecimalInt(answer);
    if (reply.code <= 0) return reply;
    std::size_t lineFeed = answer.find('\n');
    while (lineFeed != std::string_view::npos) {
        const std::size_t start = lineFeed + 1;
        lineFeed = answer.find('\n', start);
        if (lineFeed == std::string_view::npos) break;  // a line counts only with its line feed
        const std::string_view line = answer.substr(start, lineFeed - start);
        std::size_t at = 0;
        const std::optional<std::string_view> code = Field(line, at);
        if (!code) break;
        const ExpressKind* kind = kinds.FindKindByCode(*code);
        if (!kind) continue;

        PriceQueryRow row;
        row.number = static_cast<int>(reply.rows.size()) + 1;
        row.code = std::string(*code);
        row.kind = GbkToUtf16(kind->name.view());
        // Each later field stands only when a TAB follows it; the first that
        // does not ends the row and the reading.
        bool complete = false;
        std::size_t freightEnd = line.find('\t', at);
        row.freight =
            ReadDecimalReal(line.substr(at, freightEnd == std::string_view::npos ? line.size() - at : freightEnd - at));
        if (freightEnd != std::string_view::npos) {
            at = freightEnd + 1;
            if (Field(line, at)) {  // the field not used
                const std::size_t minEnd = line.find('\t', at);
                row.minDays =
                    ReadDecimalInt(line.substr(at, minEnd == std::string_view::npos ? line.size() - at : minEnd - at));
                if (minEnd != std::string_view::npos) {
                    at = minEnd + 1;
                    const std::size_t maxEnd = line.find('\t', at);
                    row.maxDays = ReadDecimalInt(
                        line.substr(at, maxEnd == std::string_view::npos ? line.size() - at : maxEnd - at));
                    complete = true;
                    if (maxEnd != std::string_view::npos) {
                        std::u16string remark = TrimRemark(GbkToUtf16(line.substr(maxEnd + 1)));
                        for (std::size_t i = 0; i < remark.size(); ++i)
                            if (remark[i] == u'\t') remark.replace(i, 1, u"\r\n");
                        row.remark = std::move(remark);
                    }
                }
            }
        }
        row.freightText = Format2(row.freight);
        if (row.minDays > 0 || row.maxDays > 0) {
            char days[64];
            std::snprintf(days, sizeof days, "%d - %d ", row.minDays, row.maxDays);
            row.days = Ascii(days) + u"天";
        }
        reply.rows.push_back(std::move(row));
        if (!complete) break;
    }
    return reply;
}

std::u16string PriceDetailText(const PriceQueryRow& row) {
    std::u16string text = u"类别:" + row.kind + u"\r\n运费:" + row.freightText + u"\r\n时效:" + row.days;
    if (row.number > 0) text += u"\r\n--- 备注 ---\r\n" + row.remark;
    return text;
}

std::u16string PriceQueryCaption(std::u16string_view destination, double weightKg, int itemType) {
    char weight[64];
    std::snprintf(weight, sizeof weight, "%.3fkg", weightKg);
    const char* type =
        itemType >= 0 && itemType < static_cast<int>(std::size(kPriceItemTypes)) ? kPriceItemTypes[itemType] : "";
    return u"客户报价查询结果[" + std::u16string(destination) + u"," + Ascii(weight) + u"," + Utf8ToUtf16(type) + u"]";
}

}  // namespace tallux
