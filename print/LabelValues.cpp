#include "print/LabelValues.h"

#include <unicode/uchar.h>

#include <charconv>
#include <cstdint>
#include <optional>
#include <utility>

#include "print/PrintFields.h"
#include "text/GbkCodec.h"
#include "text/GbkDoubleByte.h"
#include "text/StoredText.h"

namespace tallux {
namespace {

// Room for any stored field once decoded.
constexpr std::size_t kDecodedCapacity = 1024;

std::u16string Ascii(std::string_view text) { return std::u16string(text.begin(), text.end()); }

std::u16string Gbk(std::string_view text) { return GbkToUtf16(text); }

std::string ToGbk(std::u16string_view text) { return Utf8ToGbk(Utf16ToUtf8(text)); }

// printf's "%.<precision>f" in the C locale. Any double fits: the largest
// has 309 integer digits.
std::string Fixed(double value, int precision) {
    char digits[400];
    const std::to_chars_result r =
        std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, precision);
    return std::string(digits, static_cast<std::size_t>(r.ptr - digits));
}

std::string Integer(std::int64_t value) {
    char digits[24];
    const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, value);
    return std::string(digits, static_cast<std::size_t>(r.ptr - digits));
}

std::string TwoDigits(int value) { return value >= 0 && value < 10 ? "0" + Integer(value) : Integer(value); }

void UpperCase(std::u16string& text) {
    for (char16_t& unit : text)
        if (unit < 0xD800 || unit > 0xDFFF) unit = static_cast<char16_t>(u_toupper(unit));
}

void BreaksToSpaces(std::u16string& text) {
    std::erase(text, u'\r');
    for (char16_t& unit : text)
        if (unit == u'\n') unit = u' ';
}

bool IsBlank(char16_t unit) { return unit == u' ' || unit == u'\t' || unit == u'\r' || unit == u'\n'; }

std::u16string Trimmed(std::u16string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return std::u16string(text);
}

void ReplaceAll(std::u16string& text, std::u16string_view tag, std::u16string_view value) {
    if (tag.empty()) return;
    for (std::size_t at = text.find(tag); at != std::u16string::npos; at = text.find(tag, at + value.size()))
        text.replace(at, tag.size(), value);
}

PartyTexts Party(const ShipmentRecord& r, bool receiver, const LabelOptions& options) {
    const auto text = [receiver](std::string_view field) { return receiver ? DecodeReceiverText(field) : Gbk(field); };
    PartyTexts p = receiver ? PartyTexts{text(r.receiverName.view()),     text(r.receiverCompany.view()),
                                         text(r.receiverAddress.view()),  text(r.receiverPhone.view()),
                                         text(r.receiverPostcode.view()), text(r.receiverCountry.view()),
                                         text(r.receiverProvince.view()), text(r.receiverCity.view()),
                                         text(r.receiverEmail.view()),    text(r.receiverSms.view())}
                            : PartyTexts{text(r.senderName.view()),     text(r.senderCompany.view()),
                                         text(r.senderAddress.view()),  text(r.senderPhone.view()),
                                         text(r.senderPostcode.view()), text(r.senderCountry.view()),
                                         text(r.senderProvince.view()), text(r.senderCity.view()),
                                         text(r.senderEmail.view()),    text(r.senderSms.view())};
    if (options.upperCase)
        for (std::u16string* t : {&p.name, &p.company, &p.city, &p.province, &p.country, &p.address, &p.postcode})
            UpperCase(*t);
    if (options.breaksToSpaces) BreaksToSpaces(p.address);
    return p;
}

// One tag of a composition; filtered tags give way to a value already
// present.
struct CompositionTag {
    std::u16string_view tag;
    const std::u16string* value;
    bool filtered;
};

std::u16string Compose(std::u16string_view pattern, std::initializer_list<CompositionTag> tags, bool filter) {
    std::u16string text(pattern);
    for (const CompositionTag& t : tags) {
        const bool present = !t.value->empty() && text.find(*t.value) != std::u16string::npos;
        ReplaceAll(text, t.tag, t.filtered && filter && present ? std::u16string_view() : *t.value);
    }
    return Trimmed(text);
}

// The bytes a character takes in GBK: two for a double-byte character, one
// for ASCII, the euro sign and what GBK cannot hold (written as "?").
std::size_t GbkWidth(char16_t unit) { return GbkDoubleByteCode(unit) != 0 ? 2 : 1; }

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

// Splits off the first line of a longer address; returns the line and
// leaves the rest in text.
std::u16string TakeAddressLine(std::u16string_view& text) {
    std::size_t bytes = 0, pos = 0;
    std::optional<std::size_t> lastBlank;
    while (pos < text.size() && bytes < kAddressLineBytes) {
        if (text[pos] == u' ') lastBlank = pos;
        const std::size_t units = IsHighSurrogate(text[pos]) && pos + 1 < text.size() ? 2 : 1;
        bytes += units == 2 ? 1 : GbkWidth(text[pos]);
        pos += units;
    }
    if (pos >= text.size()) {
        std::u16string all(text);
        text = {};
        return all;
    }
    if (lastBlank) {
        std::u16string line(text.substr(0, *lastBlank));
        text.remove_prefix(*lastBlank + 1);
        return line;
    }
    std::u16string line(text.substr(0, pos));
    text.remove_prefix(pos);
    return line;
}

std::size_t GbkBytes(std::u16string_view text) {
    std::size_t bytes = 0;
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        if (IsHighSurrogate(text[pos]) && pos + 1 < text.size()) ++pos;
        bytes += GbkWidth(text[pos]);
    }
    return bytes;
}

std::string_view ItemTypeName(int itemType) {
    static constexpr std::string_view kNames[] = {"文件", "包裹", "防水袋"};
    return itemType >= 0 && itemType < 3 ? kNames[itemType] : std::string_view();
}

std::string_view PaymentName(int payment) {
    static constexpr std::string_view kNames[] = {"月结", "现付", "到付"};
    return payment >= 0 && payment < 3 ? kNames[payment] : std::string_view();
}

// What the rules read: the record and its texts as printed.
struct LabelContext {
    const LabelSource& source;
    const LabelOptions& options;
    const ShipmentRecord& r;
    const DestinationRecord* d;
    PartyTexts sender;
    PartyTexts receiver;
    std::array<std::u16string, 3> receiverLines;
    std::array<std::u16string, 3> senderLines;
};

using Rule = std::u16string (*)(const LabelContext&);

// One field of the label: its list entry's name (UTF-8), the rule of its
// text and whether the apostrophe rule applies.
struct FieldRule {
    std::string_view nameUtf8;
    Rule rule;
    bool numeric = false;
};

std::u16string Money(double value) { return Ascii("'" + Fixed(value, 2)); }
std::u16string Hundredths(std::int32_t value) { return Money(value / 100.0); }

// The destination entry's codes: which column of the destination table
// holds which. The scan code is the third field, the two- and
// three-letter codes are the version lines' extra fields, the zone is the
// second small number.
std::string_view EntryCode(const DestinationRecord& d) { return d.code.view(); }
std::string_view EntryEnglishName(const DestinationRecord& d) { return d.nameEn.view(); }
std::string_view EntryScanCode(const DestinationRecord& d) { return d.third.view(); }
std::string_view EntryTwoLetterCode(const DestinationRecord& d) { return d.extra1.view(); }
std::string_view EntryThreeLetterCode(const DestinationRecord& d) { return d.extra2.view(); }
int EntryZone(const DestinationRecord& d) { return d.secondNumber; }

// An entry's text; empty without an entry.
std::u16string FromEntry(const DestinationRecord* d, std::string_view (*field)(const DestinationRecord&)) {
    return d ? Gbk(field(*d)) : std::u16string();
}

// The rules of the fields a label writes, in writing order. Fields of
// PrintFieldTable not named here are not written on labels.
const FieldRule kFieldRules[] = {
    {"客户帐号", [](const LabelContext& c) { return Gbk(c.source.customerAccount); }},
    {"网络渠道", [](const LabelContext& c) { return Gbk(c.r.expressKind.view()); }},
    {"发件人姓名", [](const LabelContext& c) { return c.sender.name; }},
    {"发件人",
     [](const LabelContext& c) {
         return c.options.senderPattern.size() >= 6
                    ? ComposeSender(c.options.senderPattern, c.sender, c.options.filterCompositions)
                    : c.sender.name;
     }},
    {"发件单位", [](const LabelContext& c) { return c.sender.company; }},
    {"发件城市", [](const LabelContext& c) { return c.sender.city; }},
    {"发件省州", [](const LabelContext& c) { return c.sender.province; }},
    {"发件国家", [](const LabelContext& c) { return c.sender.country; }},
    {"发件地址", [](const LabelContext& c) { return c.sender.address; }},
    {"发件电话", [](const LabelContext& c) { return c.sender.phone; }, true},
    {"发件邮编", [](const LabelContext& c) { return c.sender.postcode; }, true},
    {"发件短信", [](const LabelContext& c) { return c.sender.sms; }, true},
    {"发件邮箱", [](const LabelContext& c) { return c.sender.email; }},
    {"收件人姓名", [](const LabelContext& c) { return c.receiver.name; }},
    {"收件人",
     [](const LabelContext& c) {
         return c.options.receiverPattern.size() >= 6
                    ? ComposeReceiver(c.options.receiverPattern, c.receiver, Gbk(c.r.destination.view()),
                                      c.options.filterCompositions)
                    : c.receiver.name;
     }},
    {"收件单位", [](const LabelContext& c) { return c.receiver.company; }},
    {"收件地址", [](const LabelContext& c) { return c.receiver.address; }},
    {"收件城市", [](const LabelContext& c) { return c.receiver.city; }},
    {"收件省州", [](const LabelContext& c) { return c.receiver.province; }},
    {"收件国家", [](const LabelContext& c) { return c.receiver.country; }},
    {"收件电话", [](const LabelContext& c) { return c.receiver.phone; }, true},
    {"收件邮编", [](const LabelContext& c) { return c.receiver.postcode; }, true},
    {"收件短信", [](const LabelContext& c) { return c.receiver.sms; }, true},
    {"收件邮箱", [](const LabelContext& c) { return c.receiver.email; }},
    {"收客户费", [](const LabelContext& c) { return Money(c.r.fee); }},
    {"到付运费", [](const LabelContext& c) { return Money(c.r.fee); }},
    {"代收货款", [](const LabelContext& c) { return Money(c.r.codGoodsAmount); }},
    {"目的地编码", [](const LabelContext& c) { return FromEntry(c.d, EntryCode); }},
    {"目的地英文", [](const LabelContext& c) { return FromEntry(c.d, EntryEnglishName); }},
    {"目的地扫描码", [](const LabelContext& c) { return FromEntry(c.d, EntryScanCode); }},
    {"目的地二字代码", [](const LabelContext& c) { return FromEntry(c.d, EntryTwoLetterCode); }},
    {"目的地三字代码", [](const LabelContext& c) { return FromEntry(c.d, EntryThreeLetterCode); }},
    {"目的地分区", [](const LabelContext& c) { return c.d ? Ascii(Integer(EntryZone(*c.d))) : std::u16string(); }},
    {"入重", [](const LabelContext& c) { return Ascii(Fixed(c.r.weight, 3) + "kg"); }},
    {"称重", [](const LabelContext& c) { return Ascii(Fixed(c.r.actualWeight, 3) + "kg"); }},
    {"业务日期",
     [](const LabelContext& c) {
         return Ascii("'" + Integer(c.r.businessYear) + "-" + TwoDigits(c.r.businessMonth) + "-" +
                      TwoDigits(c.r.businessDay));
     }},
    {"出发地", [](const LabelContext& c) { return Gbk(c.r.origin.view()); }},
    {"目的地", [](const LabelContext& c) { return Gbk(c.r.destination.view()); }},
    {"物品描述", [](const LabelContext& c) { return Gbk(c.r.goodsDescription.view()); }},
    {"物品包装", [](const LabelContext& c) { return Gbk(c.r.packing.view()); }},
    {"托运备注", [](const LabelContext& c) { return Gbk(c.r.consignmentRemark.view()); }},
    {"声明价值", [](const LabelContext& c) { return Hundredths(c.r.declaredValue); }},
    {"投保价值", [](const LabelContext& c) { return Hundredths(c.r.insuredValue); }},
    {"件数", [](const LabelContext& c) { return Ascii(Integer(c.r.pieces)); }},
    {"物品数量", [](const LabelContext& c) { return Ascii("'" + Integer(c.r.goodsQuantity)); }},
    {"物品单价", [](const LabelContext& c) { return Hundredths(c.r.goodsUnitPrice); }},
    {"内部单号", [](const LabelContext& c) { return Gbk(c.r.waybillNumber.view()); }, true},
    {"转运单号", [](const LabelContext& c) { return Gbk(c.r.transferNumber.view()); }, true},
    {"参考号", [](const LabelContext& c) { return Gbk(c.r.referenceNumber.view()); }, true},
    {"报关单号", [](const LabelContext& c) { return Gbk(c.r.customsNumber.view()); }, true},
    {"标签", [](const LabelContext& c) { return Gbk(c.r.labelText.view()); }},
    {"所属部门", [](const LabelContext& c) { return Gbk(c.r.department.view()); }},
    {"结算指示", [](const LabelContext& c) { return Gbk(c.r.settlementInstruction.view()); }},
    {"收件地址1", [](const LabelContext& c) { return c.receiverLines[0]; }},
    {"收件地址2", [](const LabelContext& c) { return c.receiverLines[1]; }},
    {"收件地址3", [](const LabelContext& c) { return c.receiverLines[2]; }},
    {"发件地址1", [](const LabelContext& c) { return c.senderLines[0]; }},
    {"发件地址2", [](const LabelContext& c) { return c.senderLines[1]; }},
    {"发件地址3", [](const LabelContext& c) { return c.senderLines[2]; }},
    {"文件√", [](const LabelContext& c) { return Utf8ToUtf16(ItemTypeName(c.r.itemType)); }},
    {"月结√", [](const LabelContext& c) { return Utf8ToUtf16(PaymentName(c.r.payment)); }},
    {"留用串", [](const LabelContext& c) { return Gbk(c.r.reservedText.view()); }},
    {"留用数", [](const LabelContext& c) { return Ascii(Integer(c.r.reservedNumber)); }},
    {"备用一", [](const LabelContext& c) { return Gbk(c.r.spare1.view()); }},
    {"备用二", [](const LabelContext& c) { return Gbk(c.r.spare2.view()); }},
    {"备用三", [](const LabelContext& c) { return Gbk(c.r.spare3.view()); }},
    {"备用四", [](const LabelContext& c) { return Gbk(c.r.spare4.view()); }},
    {"备用五", [](const LabelContext& c) { return Gbk(c.r.spare5.view()); }},
    {"内单号39码",
     [](const LabelContext& c) {
         return c.r.waybillNumber.empty() ? std::u16string() : u"*" + Gbk(c.r.waybillNumber.view()) + u"*";
     }},
    {"备注", [](const LabelContext& c) { return Gbk(c.r.remark.view()); }},
    {"物品别名", [](const LabelContext& c) { return Gbk(c.r.goodsAlias.view()); }},
    {"物品甲码", [](const LabelContext& c) { return Gbk(c.r.goodsCodeA.view()); }},
    {"物品乙码", [](const LabelContext& c) { return Gbk(c.r.goodsCodeB.view()); }},
    {"物品丙码", [](const LabelContext& c) { return Gbk(c.r.goodsCodeC.view()); }},
    {"物品关税", [](const LabelContext& c) { return Ascii(Fixed(c.r.duty, 2)); }},
    {"物品税率", [](const LabelContext& c) { return Ascii(Fixed(c.r.dutyRate, 4)); }},
};

// Adds name (UTF-8) with text unless the text is empty.
void Add(std::vector<LabelValue>& values, std::string_view nameUtf8, std::u16string text) {
    if (text.empty()) return;
    std::string name = Utf8ToGbk(nameUtf8);
    const int field = PrintFieldIndex(name);
    values.push_back({std::move(name), field, std::move(text)});
}

// The goods line values: the record's own lines up to the maximum, or the
// record's single goods line.
void AddGoods(std::vector<LabelValue>& values, const LabelContext& c) {
    const ShipmentRecord& r = c.r;
    const int language = c.options.goodsLanguage;
    const GoodsNameDictionary* dictionary = c.source.dictionary;
    const auto code = [dictionary](std::string_view description) {
        std::optional<std::string_view> found;
        if (dictionary && !description.empty()) found = dictionary->CodeForName(description);
        return found ? Gbk(*found) : std::u16string();
    };
    const std::u16string currency = Gbk(r.currency.view());
    const int maximum = c.options.goodsMaximum;
    if (maximum >= 1 && !c.source.goods.empty()) {
        int n = 0;
        for (const GoodsLineRecord& line : c.source.goods) {
            if (++n > maximum) break;
            const std::string number = Integer(n);
            const std::string_view description = line.description.view();
            Add(values, "物品名称" + number, Gbk(TranslateGoodsName(description, language, dictionary)));
            Add(values, "物品编码" + number, code(description));
            Add(values, "物品数量" + number, Ascii(Integer(line.quantity)));
            Add(values, "物品价格" + number, currency + Ascii(Fixed(line.unitPrice, 2)));
        }
        if (c.source.goods.size() > static_cast<std::size_t>(maximum))
            Add(values, "物品明细备注",
                Ascii("Total:" + Integer(static_cast<std::int64_t>(c.source.goods.size())) + "."));
        return;
    }
    const std::string_view description = r.goodsDescription.view();
    Add(values, "物品名称1", Gbk(TranslateGoodsName(description, language, dictionary)));
    Add(values, "物品编码1", code(description));
    Add(values, "物品数量1", Ascii(Integer(r.goodsQuantity)));
    Add(values, "物品价格1", currency + Ascii(Fixed(r.goodsUnitPrice / 100.0, 2)));
}

}  // namespace

LabelOptions LabelOptions::FromTemplate(const PrintTemplate& t, bool filterCompositions) {
    const auto key = [&t](std::string_view nameUtf8) { return t.GetInt(Utf8ToGbk(nameUtf8)); };
    const auto pattern = [&t](std::string_view nameUtf8) {
        std::string block = t.GetBlock(Utf8ToGbk(nameUtf8));
        std::erase(block, '\r');
        return Gbk(block);
    };
    LabelOptions o;
    o.upperCase = key("全部转换大写") == 1;
    o.breaksToSpaces = key("换行转空格") == 1;
    o.noTextBarcodes = key("条码不要字符") == 1;
    o.goodsMaximum = key("物品明细打印最大条数");
    o.goodsLanguage = key("物品名称语言选择");
    o.filterCompositions = filterCompositions;
    o.senderPattern = pattern("发件人定义");
    o.receiverPattern = pattern("收件人定义");
    o.qrPattern = t.GetBlock(Utf8ToGbk("二维码定义"));
    return o;
}

int LabelPages(const PrintTemplate& labelTemplate, int perSheet) {
    const int pages = labelTemplate.GetInt(Utf8ToGbk("打印页数"));
    return pages < 1 || perSheet > 1 ? 1 : pages;
}

PartyTexts SenderTexts(const ShipmentRecord& record, const LabelOptions& options) {
    return Party(record, false, options);
}

PartyTexts ReceiverTexts(const ShipmentRecord& record, const LabelOptions& options) {
    return Party(record, true, options);
}

std::u16string DecodeReceiverText(std::string_view stored) { return DecodeStoredText(stored, kDecodedCapacity); }

std::u16string NumericRule(std::u16string text) {
    if (text.empty()) return text;
    for (char16_t unit : text)
        if (!(unit >= u'0' && unit <= u'9') && unit != u'+' && unit != u'-' && unit != u'.') return text;
    return u"'" + text;
}

std::u16string ComposeSender(std::u16string_view pattern, const PartyTexts& s, bool filter) {
    return Compose(pattern,
                   {{u"[发件人]", &s.name, false},
                    {u"[单位]", &s.company, false},
                    {u"[地址]", &s.address, false},
                    {u"[电话]", &s.phone, false},
                    {u"[邮编]", &s.postcode, false},
                    {u"[短信]", &s.sms, false},
                    {u"[电邮]", &s.email, false},
                    {u"[邮编]", &s.postcode, true},
                    {u"[电话]", &s.phone, true},
                    {u"[国家]", &s.country, true},
                    {u"[省州]", &s.province, true},
                    {u"[城市]", &s.city, true}},
                   filter);
}

std::u16string ComposeReceiver(std::u16string_view pattern, const PartyTexts& r, std::u16string_view destination,
                               bool filter) {
    const std::u16string place(destination);
    return Compose(pattern,
                   {{u"[目的地]", &place, false},
                    {u"[收件人]", &r.name, false},
                    {u"[单位]", &r.company, false},
                    {u"[地址]", &r.address, false},
                    {u"[短信]", &r.sms, false},
                    {u"[电邮]", &r.email, false},
                    {u"[邮编]", &r.postcode, true},
                    {u"[电话]", &r.phone, true},
                    {u"[国家]", &r.country, true},
                    {u"[省州]", &r.province, true},
                    {u"[城市]", &r.city, true}},
                   filter);
}

std::array<std::u16string, 3> SplitAddress(std::u16string_view address) {
    std::array<std::u16string, 3> lines;
    if (const std::size_t first = address.find(u'\n'); first != std::u16string_view::npos) {
        lines[0] = address.substr(0, first);
        std::u16string_view rest = address.substr(first + 1);
        const std::size_t second = rest.find(u'\n');
        lines[1] = rest.substr(0, second);
        if (second != std::u16string_view::npos) lines[2] = rest.substr(second + 1);
    } else if (GbkBytes(address) <= kAddressLineBytes) {
        lines[0] = address;
    } else {
        std::u16string_view rest = address;
        lines[0] = TakeAddressLine(rest);
        lines[1] = TakeAddressLine(rest);
        lines[2] = rest;
    }
    for (std::u16string& line : lines) line = CleanAddressLine(line);
    return lines;
}

std::u16string CleanAddressLine(std::u16string_view line) {
    // Markup first: comments, then tags; an unclosed one stays as text.
    std::u16string plain;
    for (std::size_t pos = 0; pos < line.size();) {
        if (line.substr(pos).starts_with(u"<!--")) {
            const std::size_t end = line.find(u"-->", pos + 4);
            if (end != std::u16string_view::npos) {
                pos = end + 3;
                continue;
            }
        } else if (line[pos] == u'<') {
            const std::size_t end = line.find(u'>', pos + 1);
            if (end != std::u16string_view::npos) {
                pos = end + 1;
                continue;
            }
        }
        plain += line[pos++];
    }

    // Entities in one pass, so a decoded "&" never starts another one.
    static constexpr std::pair<std::u16string_view, std::u16string_view> kEntities[] = {
        {u"&nbsp;", u""}, {u"&amp;", u"&"}, {u"&lt;", u"<"}, {u"&gt;", u">"}, {u"&quot;", u"\""}};
    std::u16string decoded;
    for (std::size_t pos = 0; pos < plain.size();) {
        bool replaced = false;
        for (const auto& [entity, character] : kEntities) {
            if (std::u16string_view(plain).substr(pos).starts_with(entity)) {
                decoded += character;
                pos += entity.size();
                replaced = true;
                break;
            }
        }
        if (!replaced) decoded += plain[pos++];
    }

    std::u16string out;
    for (char16_t unit : decoded) {
        if (IsBlank(unit)) {
            if (!out.empty() && out.back() != u' ') out += u' ';
        } else {
            out += unit;
        }
    }
    return Trimmed(out);
}

std::string TranslateGoodsName(std::string_view nameGbk, int language, const GoodsNameDictionary* dictionary) {
    if (!dictionary) return std::string(nameGbk);
    if (language == 1) return dictionary->TranslateToChinese(nameGbk);
    if (language == 2) return dictionary->TranslateToEnglish(nameGbk);
    return std::string(nameGbk);
}

std::vector<LabelValue> LabelValues(const LabelSource& source, const LabelOptions& options) {
    LabelContext c{source,
                   options,
                   source.record,
                   source.destination,
                   SenderTexts(source.record, options),
                   ReceiverTexts(source.record, options),
                   {},
                   {}};
    c.receiverLines = SplitAddress(c.receiver.address);
    c.senderLines = SplitAddress(c.sender.address);

    std::vector<LabelValue> values;
    for (const FieldRule& field : kFieldRules) {
        std::u16string text = field.rule(c);
        Add(values, field.nameUtf8, field.numeric ? NumericRule(std::move(text)) : std::move(text));
    }
    AddGoods(values, c);
    return values;
}

std::u16string PieceText(int pieceIndex, int pieces) {
    return Ascii("'" + Integer(pieceIndex) + "/" + Integer(pieces));
}

std::u16string SerialText(int serial) { return Ascii(Integer(serial)); }

const std::vector<LabelBarcodeFamily>& LabelBarcodeFamilies() {
    using B = LabelBarcode;
    static const std::vector<LabelBarcodeFamily> families = {
        {B::DestinationScanCode, "目的地扫描码", {{"目的地扫描码位图", "", "RR"}}},
        {B::Waybill,
         "内单条码",
         {{"内单条码位图", "", "N1"}, {"内单条码位图2", "2", "N2"}, {"内单条码位图3", "3", "N3"}}},
        {B::Transfer,
         "转单条码",
         {{"转单条码位图", "", "Z1"}, {"转单条码位图2", "2", "Z2"}, {"转单条码位图3", "3", "Z3"}}},
        {B::Reference,
         "参考号条码",
         {{"参考号条码位图", "", "R8"},
          {"参考号条码位图2", "", "R8"},
          {"参考号条码位图3", "", "R8"},
          {"参考号条码位图4", "", "R8"}}},
        {B::Customs,
         "报关号条码",
         {{"报关号条码位图", "", "C9"},
          {"报关号条码位图2", "", "C9"},
          {"报关号条码位图3", "", "C9"},
          {"报关号条码位图4", "", "C9"}}},
        {B::ReceiverPostcode,
         "收件邮编条码",
         {{"收件邮编条码位图", "", "RZIP"},
          {"收件邮编条码位图2", "", "RZIP"},
          {"收件邮编条码位图3", "", "RZIP"},
          {"收件邮编条码位图4", "", "RZIP"}}},
    };
    return families;
}

std::string LabelBarcodeValue(LabelBarcode barcode, const LabelSource& source) {
    const ShipmentRecord& r = source.record;
    switch (barcode) {
    case LabelBarcode::DestinationScanCode:
        return source.destination ? std::string(EntryScanCode(*source.destination)) : std::string();
    case LabelBarcode::Waybill: return std::string(r.waybillNumber.view());
    case LabelBarcode::Transfer: {
        constexpr std::size_t kShortest = 4;
        std::string_view value = r.transferNumber.view();
        if (value.size() < kShortest) value = r.waybillNumber.view();
        return value.size() < kShortest ? std::string() : std::string(value);
    }
    case LabelBarcode::Reference: return std::string(r.referenceNumber.view());
    case LabelBarcode::Customs: return std::string(r.customsNumber.view());
    case LabelBarcode::ReceiverPostcode: return ToGbk(DecodeReceiverText(r.receiverPostcode.view()));
    }
    return {};
}

std::string LabelQrText(std::string_view patternGbk, const LabelSource& source, const LabelOptions& options) {
    if (patternGbk.empty()) return {};
    const ShipmentRecord& r = source.record;
    const DestinationRecord* d = source.destination;
    const PartyTexts s = SenderTexts(r, options);
    const PartyTexts v = ReceiverTexts(r, options);
    const std::u16string twoPlaces[] = {Ascii(Fixed(r.codGoodsAmount, 2)), Ascii(Fixed(r.codSettledAmount, 2))};
    // In the order of QrTagTable.
    const std::array<std::u16string, kQrTagCount> values = {
        Gbk(r.waybillNumber.view()),
        Gbk(r.destination.view()),
        Gbk(r.expressKind.view()),
        Utf8ToUtf16(ItemTypeName(r.itemType)),
        Ascii(Integer(r.pieces)),
        Ascii(Fixed(r.weight, 3)),
        s.name,
        s.company,
        s.address,
        s.phone,
        s.postcode,
        s.country,
        s.province,
        s.city,
        s.email,
        s.sms,
        v.name,
        v.company,
        v.address,
        v.phone,
        v.postcode,
        v.country,
        v.province,
        v.city,
        v.email,
        v.sms,
        Gbk(r.goodsDescription.view()),
        Ascii(Integer(r.goodsQuantity)),
        Ascii(Fixed(r.goodsUnitPrice / 100.0, 2)),
        Gbk(r.packing.view()),
        Gbk(r.consignmentRemark.view()),
        Ascii(Fixed(r.declaredValue / 100.0, 2)),
        Ascii(Fixed(r.insuredValue / 100.0, 2)),
        Gbk(r.currency.view()),
        Gbk(r.goodsOrigin.view()),
        twoPlaces[0],
        twoPlaces[1],
        Utf8ToUtf16(PaymentName(r.payment)),
        FromEntry(d, EntryCode),
        FromEntry(d, EntryEnglishName),
        Gbk(r.labelText.view()),
        std::u16string(),  // "[备注]" stays empty
    };
    // Tags are replaced in UTF-16: in GBK a "[" may be a trail byte.
    std::u16string text = Gbk(patternGbk);
    const auto& tags = QrTagTable();
    for (std::size_t i = 0; i < kQrTagCount; ++i)
        if (text.find(Gbk(tags[i])) != std::u16string::npos) ReplaceAll(text, Gbk(tags[i]), values[i]);
    return ToGbk(text);
}

}  // namespace tallux
