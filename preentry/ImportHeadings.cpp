#include "preentry/ImportHeadings.h"

#include <string_view>

#include "text/GbkCodec.h"

namespace tallux {
namespace {

// Index order; the import's field table names its columns by these texts.
constexpr SheetHeading kHeadings[] = {
    {"运单号", 110},    {"出发地", 80},     {"目的地", 80},     {"网络渠道", 70},   {"类型", 50},
    {"件数", 40},       {"重量", 70},       {"发件人", 70},     {"发件单位", 150},  {"发件地址", 200},
    {"发件电话", 90},   {"发件邮编", 70},   {"发件国家", 70},   {"发件省州", 70},   {"发件城市", 70},
    {"收件人", 70},     {"收件单位", 150},  {"收件地址", 200},  {"收件电话", 90},   {"收件邮编", 70},
    {"收件国家", 70},   {"收件省州", 70},   {"收件城市", 70},   {"物品描述", 90},   {"物品数量", 70},
    {"物品单价", 70},   {"物品别名", 90},   {"物品甲码", 80},   {"物品乙码", 80},   {"物品丙码", 80},
    {"物品关税", 70},   {"物品税率", 70},   {"物品包装", 70},   {"托运备注", 90},   {"声明价值", 70},
    {"投保价值", 70},   {"计价货币", 70},   {"原产地", 50},     {"代收货款", 70},   {"代收货款返回", 90},
    {"付款方式", 70},   {"备注", 90},       {"短信电话", 90},   {"发件邮箱", 90},   {"收件邮箱", 90},
    {"收件短信", 90},   {"发件地址1", 150}, {"发件地址2", 150}, {"发件地址3", 150}, {"收件地址1", 150},
    {"收件地址2", 150}, {"收件地址3", 150}, {"标签", 60},       {"所属部门", 80},   {"转单号", 110},
    {"参考号", 110},    {"报关号", 110},    {"留用串", 90},     {"留用数", 60},     {"备用一", 100},
    {"备用二", 100},    {"备用三", 100},    {"备用四", 100},    {"备用五", 100},    {"业务日期", 90},
};
static_assert(std::size(kHeadings) == kImportHeadingCount);

// Not on the form's empty sheet.
constexpr std::string_view kLeftOffTheSheet[] = {"物品包装", "托运备注"};

}  // namespace

std::span<const SheetHeading> ImportHeadings() { return kHeadings; }

std::vector<SheetHeading> PreEntryHeaderSheetHeadings() {
    std::vector<SheetHeading> headings;
    for (const SheetHeading& heading : kHeadings) {
        bool leftOff = false;
        for (std::string_view name : kLeftOffTheSheet) leftOff = leftOff || name == heading.text;
        if (!leftOff) headings.push_back(heading);
    }
    return headings;
}

std::string WritePreEntryHeaderSheet(SpreadsheetEngine& engine, ExcelWorkbook::Prompts* prompts,
                                     const std::filesystem::path& file) {
    return WriteHeadingSheet(engine, prompts, file, Utf8ToUtf16(kPreEntrySheetName), PreEntryHeaderSheetHeadings());
}

}  // namespace tallux
