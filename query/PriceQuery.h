#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/ExpressKinds.h"
#include "net/TransactionPost.h"

namespace tallux {

// The price query of operation 9: what each express kind would charge for
// an item type, a weight and a destination, and how many days it takes.
// The request and the reading of the answer live here; the price query
// dialog and the pre-entry form only show them.

// The item types the query names, by index.
inline constexpr const char* kPriceItemTypes[] = {"文件", "包裹", "防水袋"};
inline constexpr int kPriceQueryFromForm = 1;    // WER of the form's online query
inline constexpr int kPriceQueryFromDialog = 3;  // WER of the price query dialog
inline constexpr const char* kWeightNeededMessage = "必须提供重量。";
inline constexpr const char* kDestinationNeededMessage = "目的地不能为空。";  // the price page's

// Why no price can be asked for weightKg (UTF-8): not a number or not above
// 0.001 kg (kWeightNeededMessage), or grams beyond int32 (kFixedOutOfRange);
// nothing when it can.
std::optional<std::string> PriceWeightProblem(double weightKg);

// The request body, or the message (UTF-8) saying why none can be sent: a
// weight that is no number or not above 0.001 kg, or whose grams do not
// fit; an item type outside 0–2; a destination that is empty or would
// break the request's lines. destination is GBK.
struct PriceQueryRequest {
    std::optional<std::string> body;
    std::string message;
};
PriceQueryRequest BuildPriceQueryRequest(const TransactionContext& context, std::string_view destination,
                                         double weightKg, int itemType, int version);

// The operator's price page on the server, which answers without a login:
// "http://HOST[:PORT]/cgi-bin/DIzur.dll?EmsPriceQuery&w=SITE&itype=N&fweight=KG&cdes=DEST"
// with the port only when it is not 80, the weight as "%.3f" in the C
// locale, and the site id and destination (GBK) percent-encoded byte by byte
// (all but A-Z a-z 0-9 - . _ ~), so that "&", "#" or a blank in them stay
// part of their value.
std::string PriceQueryPageUrl(std::string_view host, std::uint16_t port, std::string_view site, int itemType,
                              double weightKg, std::string_view destinationGbk);

// One row of the answer as the list shows it. Texts are UTF-16.
struct PriceQueryRow {
    int number = 0;  // 1, 2, … without gaps (the row's tag)
    std::string code;
    std::u16string kind;  // the kind's name
    double freight = 0;
    std::u16string freightText;  // "%.2f"
    int minDays = 0;
    int maxDays = 0;
    std::u16string days;    // "%d - %d 天" when either is above 0, else empty
    std::u16string remark;  // trimmed, its TABs as line breaks
};

struct PriceQueryReply {
    std::int32_t code = 0;  // the leading number; rows only when above 0
    std::vector<PriceQueryRow> rows;
};

// Reads an answer (GBK): after the first line, one result per line ended by
// a line feed, fields separated by TABs (kind code, freight, a field not
// used, minimum days, maximum days, remark to the end of the line). A line
// without a TAB ends the reading; a line of a kind code the list does not
// have adds no row; a line that stops after the freight, the third or the
// fourth field gives a row of what it has and ends the reading.
PriceQueryReply ParsePriceQueryReply(std::string_view answer, const KindList& kinds);

// The detail view of a row: kind, freight, days and, for a row with a tag
// above 0, the remark.
std::u16string PriceDetailText(const PriceQueryRow& row);

// The dialog's caption for a shown answer: "客户报价查询结果[%s,%.3fkg,%s]".
std::u16string PriceQueryCaption(std::u16string_view destination, double weightKg, int itemType);

}  // namespace tallux
