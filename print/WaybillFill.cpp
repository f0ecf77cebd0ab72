#include "print/WaybillFill.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "print/DocumentPictures.h"
#include "print/ExcelWorkbook.h"
#include "print/PrintConfirm.h"
#include "print/PrintFields.h"
#include "print/ScratchWorkbook.h"
#include "text/GbkCodec.h"

namespace tallux {
namespace {

std::u16string Ascii(std::string_view text) { return std::u16string(text.begin(), text.end()); }
std::u16string Gbk(std::string_view text) { return GbkToUtf16(text); }
std::string Key(std::string_view nameUtf8) { return Utf8ToGbk(nameUtf8); }

// printf's "%.<precision>f" and "%d" in the C locale.
std::u16string Fixed(double value, int precision) {
    char digits[400];  // any double: up to 309 integer digits
    const std::to_chars_result r =
        std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, precision);
    return Ascii(std::string_view(digits, static_cast<std::size_t>(r.ptr - digits)));
}

std::u16string Integer(std::int64_t value) {
    char digits[24];
    const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, value);
    return Ascii(std::string_view(digits, static_cast<std::size_t>(r.ptr - digits)));
}

// A pattern of blanks and line breaks only composes nothing: the plain
// name stands instead.
bool Blank(std::u16string_view pattern) { return pattern.find_first_not_of(u" \t\r\n") == std::u16string_view::npos; }

// The label values a waybill takes over unchanged: these indices of
// PrintFieldTable, and the directly named fields. Every other index is
// either the waybill's own (WaybillTexts) or not written on waybills
// ("收客户费" among them).
constexpr std::pair<int, int> kIndicesFromLabel[] = {
    {1, 7}, {9, 19}, {26, 31}, {34, 34}, {42, 51}, {58, 62}, {64, 64}, {67, 67}, {78, 79}, {98, 107},
};

constexpr std::string_view kDirectNamesFromLabel[] = {
    "发件人姓名",   "收件人姓名",     "网络渠道",       "备注",       "内单号39码",
    "目的地扫描码", "目的地二字代码", "目的地三字代码", "目的地分区", "物品别名",
    "物品甲码",     "物品乙码",       "物品丙码",       "物品关税",   "物品税率",
};

// The indices the waybill writes its own way.
constexpr std::size_t kSender = 0, kReceiver = 8, kCollectFreight = 32, kCollectOnDelivery = 33;

bool TakenFromLabel(int field) {
    return std::ranges::any_of(kIndicesFromLabel,
                               [field](const auto& range) { return field >= range.first && field <= range.second; });
}

// The three texts of item types 0–2 or payment kinds 0–2: the defaults, each
// replaced by the template's key of the same name when that holds 1–15
// characters.
std::array<std::u16string, 3> MarkTexts(const PrintTemplate& t, const std::array<std::string_view, 3>& names) {
    constexpr std::size_t kLongest = 15;
    std::array<std::u16string, 3> texts;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::u16string own = Gbk(t.GetString(Key(names[i])));
        texts[i] = !own.empty() && own.size() <= kLongest ? own : Utf8ToUtf16(names[i]);
    }
    return texts;
}

// The cell of a list entry, when it names one with positive row and column.
std::optional<CellRef> ListCell(const PrintTemplate& t, std::string_view nameGbk) {
    const std::optional<CellRef> cell = t.FindListCell(nameGbk);
    if (!cell || cell->row < 1 || cell->column < 1) return std::nullopt;
    return cell;
}

// The waybill's texts: the 108 prepared texts by index and the directly
// named fields (GBK name, text).
struct WaybillTexts {
    std::array<std::u16string, kPrintFieldCount> fields;
    std::vector<std::pair<std::string, std::u16string>> named;
};

WaybillTexts PrepareTexts(const PrintTemplate& t, const LabelSource& source, const LabelOptions& options) {
    WaybillTexts w;
    for (LabelValue& value : LabelValues(source, options)) {
        if (value.field >= 0 && TakenFromLabel(value.field)) {
            w.fields[static_cast<std::size_t>(value.field)] = std::move(value.text);
        } else if (value.field < 0 && std::ranges::any_of(kDirectNamesFromLabel, [&value](std::string_view name) {
                       return Key(name) == value.name;
                   })) {
            w.named.emplace_back(std::move(value.name), std::move(value.text));
        }
    }

    const ShipmentRecord& r = source.record;
    // Compositions take the texts without their apostrophes; the apostrophe
    // rule then applies to the whole composed text. A "[目的地]" tag stays
    // as written: waybills have no such tag.
    const PartyTexts sender = SenderTexts(r, options);
    const PartyTexts receiver = ReceiverTexts(r, options);
    w.fields[kSender] =
        Blank(options.senderPattern) ? sender.name : NumericRule(ComposeSender(options.senderPattern, sender, false));
    w.fields[kReceiver] = Blank(options.receiverPattern)
                              ? receiver.name
                              : NumericRule(ComposeReceiver(options.receiverPattern, receiver, u"[目的地]", false));

    if (r.payment == 2) w.fields[kCollectFreight] = u"'" + Fixed(r.fee, 2);
    constexpr double kLeastCollect = 0.001;
    if (r.codGoodsAmount > kLeastCollect)
        w.fields[kCollectOnDelivery] = Gbk(r.currency.view()) + Fixed(r.codGoodsAmount, 2);

    const std::array<std::u16string, 3> itemTypes = MarkTexts(t, {"文件", "包裹", "防水袋"});
    const std::array<std::u16string, 3> payments = MarkTexts(t, {"月结", "现付", "到付"});
    constexpr int kItemTypeText = 52, kFirstItemTypeMark = 53, kFirstPaymentMark = 80;
    if (r.itemType < 3) {
        w.fields[kItemTypeText] = itemTypes[r.itemType];
        w.fields[kFirstItemTypeMark + r.itemType] = u"√";
    }
    if (r.payment < 3) {
        w.fields[static_cast<std::size_t>(kFirstPaymentMark + r.payment)] = u"√";
        w.named.emplace_back(Key("付款方式"), payments[r.payment]);
    }
    w.named.emplace_back(Key("货币"), Gbk(r.currency.view()));
    return w;
}

// The goods table's columns: which key gives which column. The first row is
// the row of the last defined key among the first five.
struct GoodsColumns {
    std::optional<int> name, alias, codeA, codeB, codeC, duty, rate, code, quantity, price;
    int firstRow = 0;
};

constexpr struct {
    std::string_view key;
    std::optional<int> GoodsColumns::*column;
    bool givesFirstRow;
} kGoodsColumnKeys[] = {
    {"物品名称首行", &GoodsColumns::name, true},      {"物品别名首行", &GoodsColumns::alias, true},
    {"物品甲码首行", &GoodsColumns::codeA, true},     {"物品乙码首行", &GoodsColumns::codeB, true},
    {"物品丙码首行", &GoodsColumns::codeC, true},     {"物品关税首行", &GoodsColumns::duty, false},
    {"物品税率首行", &GoodsColumns::rate, false},     {"物品编码首行", &GoodsColumns::code, false},
    {"物品数量首行", &GoodsColumns::quantity, false}, {"物品价格首行", &GoodsColumns::price, false},
};

GoodsColumns ReadGoodsColumns(const PrintTemplate& t) {
    GoodsColumns columns;
    for (const auto& entry : kGoodsColumnKeys) {
        const std::optional<CellRef> cell = t.GetCell(Key(entry.key));
        if (!cell) continue;
        columns.*entry.column = cell->column;
        if (entry.givesFirstRow) columns.firstRow = cell->row;
    }
    return columns;
}

// One row of the goods table, as texts (GBK where they are stored so).
struct GoodsRow {
    std::string description;
    std::u16string code;  // dictionary code; empty: none
    std::int64_t quantity = 0;
    double price = 0;
    std::string_view alias, codeA, codeB, codeC;
    double duty = 0;
    double rate = 0;
};

// Writes row at row, every column moved shift columns right; a column the
// template does not define is not written.
void WriteGoodsRow(ExcelWorkbook& book, const GoodsColumns& c, int row, int shift, const GoodsRow& g) {
    const auto put = [&](const std::optional<int>& column, const std::u16string& text) {
        if (column && !text.empty()) book.WriteValue(row, *column + shift, text);
    };
    put(c.code, g.code);
    put(c.name, Gbk(g.description));
    put(c.quantity, Integer(g.quantity));
    put(c.price, Fixed(g.price, 2));
    put(c.alias, Gbk(g.alias));
    put(c.codeA, Gbk(g.codeA));
    put(c.codeB, Gbk(g.codeB));
    put(c.codeC, Gbk(g.codeC));
    put(c.duty, Fixed(g.duty, 2));
    put(c.rate, Fixed(g.rate, 4));
}

// The goods table: the goods lines up to the maximum, the second half (for
// an even maximum with a shift) again from the first row, shifted; a record
// without lines writes its own goods in the first row.
void WriteGoodsTable(ExcelWorkbook& book, const PrintTemplate& t, const LabelSource& source,
                     const LabelOptions& options) {
    const int maximum = options.goodsMaximum;
    const GoodsColumns columns = ReadGoodsColumns(t);
    if (maximum < 1 || columns.firstRow < 1) return;
    const ShipmentRecord& r = source.record;
    if (source.goods.empty()) {
        WriteGoodsRow(book, columns, columns.firstRow, 0,
                      {std::string(r.goodsDescription.view()),
                       {},
                       r.goodsQuantity,
                       r.goodsUnitPrice / 100.0,
                       r.goodsAlias.view(),
                       r.goodsCodeA.view(),
                       r.goodsCodeB.view(),
                       r.goodsCodeC.view(),
                       r.duty,
                       r.dutyRate});
        return;
    }
    int shift = 0;
    if (maximum % 2 == 0) shift = std::max(0, t.GetInt(Key("物品第二组右移列数")));
    const int half = maximum / 2;
    int written = 0;
    for (const GoodsLineRecord& line : source.goods) {
        if (written >= maximum) break;
        const bool second = shift > 0 && written >= half;
        const std::string_view description = line.description.view();
        std::u16string code;
        if (source.dictionary && !description.empty())
            if (const auto found = source.dictionary->CodeForName(description)) code = Gbk(*found);
        WriteGoodsRow(book, columns, columns.firstRow + (second ? written - half : written), second ? shift : 0,
                      {TranslateGoodsName(description, options.goodsLanguage, source.dictionary), std::move(code),
                       line.quantity, line.unitPrice, line.alias.view(), line.codeA.view(), line.codeB.view(),
                       line.codeC.view(), line.duty, line.dutyRate});
        ++written;
    }
}

// The barcode pictures of a waybill: labels' values, with the waybill's
// anchors (four of the waybill and transfer numbers, each with keys of its
// own). In placing order.
const std::vector<LabelBarcodeFamily>& WaybillBarcodeFamilies() {
    using B = LabelBarcode;
    static const std::vector<LabelBarcodeFamily> families = {
        {B::Waybill,
         "内单条码",
         {{"内单条码位图", "", "N1"},
          {"内单条码位图2", "2", "N2"},
          {"内单条码位图3", "3", "N3"},
          {"内单条码位图4", "4", "N4"}}},
        {B::Transfer,
         "转单条码",
         {{"转单条码位图", "", "Z1"},
          {"转单条码位图2", "2", "Z2"},
          {"转单条码位图3", "3", "Z3"},
          {"转单条码位图4", "4", "Z4"}}},
        {B::Customs,
         "报关号条码",
         {{"报关号条码位图", "", "C1"},
          {"报关号条码位图2", "", "C1"},
          {"报关号条码位图3", "", "C1"},
          {"报关号条码位图4", "", "C1"}}},
        {B::Reference,
         "参考号条码",
         {{"参考号条码位图", "", "R1"},
          {"参考号条码位图2", "", "R1"},
          {"参考号条码位图3", "", "R1"},
          {"参考号条码位图4", "", "R1"}}},
        {B::ReceiverPostcode,
         "收件邮编条码",
         {{"收件邮编条码位图", "", "R1"},
          {"收件邮编条码位图2", "", "R1"},
          {"收件邮编条码位图3", "", "R1"},
          {"收件邮编条码位图4", "", "R1"}}},
        {B::DestinationScanCode, "目的地扫描码", {{"目的地扫描码位图", "", "CRR"}}},
    };
    return families;
}

WaybillOutcome Failed(WaybillOutcome outcome, std::string_view message) {
    outcome.ok = false;
    outcome.message = std::string(message);
    return outcome;
}

}  // namespace

const DestinationRecord* WaybillDestination(const DestinationTable& destinations, const ShipmentRecord& record) {
    return record.destination.empty() ? nullptr : destinations.FindDestinationByChineseName(record.destination.view());
}

std::shared_ptr<const PrintTemplate> ChooseWaybillTemplate(const WaybillTemplateChoice& choice,
                                                           const ShipmentRecord& record) {
    const std::string_view kindText = record.expressKind.view();
    const ExpressKind* kind = choice.kinds.FindKindByName(kindText);
    if (!kind) kind = choice.kinds.FindKindByCode(kindText);
    if (kind && !kindText.empty()) {
        const DestinationRecord* destination = WaybillDestination(choice.destinations, record);
        const std::string_view code = destination ? destination->code.view() : std::string_view();
        for (const std::shared_ptr<const PrintTemplate>& restricted : choice.restricted)
            if (restricted && restricted->MatchesRestrictions(kind->code.view(), code)) return restricted;
        if (!kind->waybillTemplate.empty() && choice.kindTemplate)
            if (std::shared_ptr<const PrintTemplate> own = choice.kindTemplate(kind->waybillTemplate)) return own;
    }
    return choice.current;
}

WaybillOutcome PrintWaybillSheet(const WaybillJob& job, const std::shared_ptr<const PrintTemplate>& waybillTemplate,
                                 const LabelSource& source, int answer) {
    WaybillOutcome outcome;
    if (!waybillTemplate) return Failed(std::move(outcome), kNoWaybillTemplate);
    const PrintTemplate& t = *waybillTemplate;
    outcome.linkedLabel = t.GetString(Key("联动打印标签"));
    outcome.linkedInvoiceCopies = std::max(0, t.GetInt(Key("联动打印形式发票")));

    const ShipmentRecord& r = source.record;
    const bool byPiece = ListCell(t, Key("分单序")).has_value();
    if (byPiece && r.pieces < 1) return Failed(std::move(outcome), kWaybillPiecesBelowOne);

    LabelOptions options = LabelOptions::FromTemplate(t, false);
    options.breaksToSpaces = false;  // labels only
    const WaybillTexts texts = PrepareTexts(t, source, options);

    // Declared before the workbook, so the workbook is closed before its
    // file goes.
    const std::optional<ScratchWorkbook> scratch =
        ScratchWorkbook::Reserve(job.scratchFolder, job.fromServer ? "TABR_" : "TAB_");
    if (!scratch) return Failed(std::move(outcome), kScratchWorkbookFailed);
    ExcelWorkbook book(job.engine);
    book.SetConfirmReplace(0);  // the reserved empty file is ours to replace
    if (!book.OpenNewFromBytes(u"", scratch->Path(), t.Workbook(), false))
        return Failed(std::move(outcome), book.LastError());
    book.SetPrinter(job.printer);

    for (std::size_t field = 0; field < kPrintFieldCount; ++field) {
        if (texts.fields[field].empty()) continue;
        if (const auto cell = ListCell(t, PrintFieldName(static_cast<int>(field))))
            book.WriteValue(cell->row, cell->column, texts.fields[field]);
    }
    for (const auto& [name, text] : texts.named)
        if (const auto cell = ListCell(t, name); cell && !text.empty()) book.WriteValue(cell->row, cell->column, text);
    PlaceDocumentPictures(book, t, WaybillBarcodeFamilies(), source, options,
                          [&t](std::string_view anchor) { return ListCell(t, anchor); });
    WriteGoodsTable(book, t, source, options);

    const int copies = SheetCopies(answer);
    const int pages = std::max(1, t.GetInt(Key("打印页数")));
    bool failed = false;
    const auto printCopies = [&] {
        for (int copy = 0; copy < copies; ++copy) {
            if (book.PrintOut(1, pages, 1, false)) {
                ++outcome.prints;
            } else {
                failed = true;
            }
        }
    };
    if (const auto pieceCell = ListCell(t, Key("分单序"))) {
        for (int piece = 1; piece <= r.pieces; ++piece) {
            book.WriteValue(pieceCell->row, pieceCell->column, PieceText(piece, r.pieces));
            printCopies();
        }
    } else {
        printCopies();
    }
    // The scratch file is removed unsaved: nothing reads it again.
    book.Close();
    if (failed) return Failed(std::move(outcome), kWaybillPrintFailed);
    outcome.ok = true;
    return outcome;
}

}  // namespace tallux
