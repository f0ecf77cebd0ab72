// The answer of the price query (operation 9). Rows are numbered 1, 2, …
// without gaps and only for answers whose leading number is above 0; every
// row is a kind of the list with its own name; days are shown exactly when
// one of them is above 0; a remark neither begins nor ends with white space
// and holds no TAB; the detail text always shows the row's kind.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "query/PriceQuery.h"
#include "text/GbkCodec.h"

namespace {

using namespace tallux;
using fuzz::Check;

const KindList& Kinds() {
    static const KindList kinds = [] {
        KindList list;
        list.Append("GNTK", Utf8ToGbk("国内特快专递"));
        list.Append("GJTK", Utf8ToGbk("国际特快专递"));
        list.Append("XB", Utf8ToGbk("国际小包"));
        return list;
    }();
    return kinds;
}

bool White(char16_t unit) { return unit == u' ' || unit == u'\t' || unit == u'\r' || unit == u'\n' || unit == 0x3000; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view answer = fuzz::AsText(data, size);
    const PriceQueryReply reply = ParsePriceQueryReply(answer, Kinds());
    Check(reply.code > 0 || reply.rows.empty(), "rows of an answer without results");
    for (std::size_t i = 0; i < reply.rows.size(); ++i) {
        const PriceQueryRow& row = reply.rows[i];
        Check(row.number == static_cast<int>(i) + 1, "a gap in the row numbers");
        const ExpressKind* kind = Kinds().FindKindByCode(row.code);
        Check(kind && row.kind == GbkToUtf16(kind->name.view()), "a row of a kind the list does not have");
        Check(row.days.empty() == !(row.minDays > 0 || row.maxDays > 0), "days shown against their numbers");
        Check(row.remark.find(u'\t') == std::u16string::npos, "a TAB left in a remark");
        Check(row.remark.empty() || (!White(row.remark.front()) && !White(row.remark.back())), "a remark not trimmed");
        Check(PriceDetailText(row).starts_with(u"类别:" + row.kind), "a detail without its kind");
    }
    return 0;
}
