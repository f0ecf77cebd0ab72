#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "print/RecordingEngine.h"
#include "print/ScratchWorkbook.h"
#include "print/WaybillFill.h"
#include "tests/support/GbkText.h"
#include "tests/support/ShipmentFixtures.h"
#include "tests/support/TempDir.h"
#include "text/GbkCodec.h"

namespace tallux {
namespace {

using test::G;

// A waybill template named name whose definition is lines (UTF-8), with the
// list section entries after them.
std::shared_ptr<const PrintTemplate> Waybill(const std::vector<std::string>& lines,
                                             const std::vector<std::string>& list = {},
                                             const std::string& name = "默认面单") {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    text += "<列表定义开始>\r\n";
    for (const std::string& entry : list) text += entry + "\r\n";
    text += "<列表定义结束>\r\n";
    return PrintTemplate::FromBytes(TemplateKind::Waybill, G(name), G(text), "xls");
}

GoodsLineRecord Line(const std::string& description, int quantity, double price) {
    GoodsLineRecord line{};
    line.description = G(description);
    line.quantity = quantity;
    line.unitPrice = price;
    return line;
}

// A waybill printed on a RecordingEngine into a scratch folder of its own.
struct Printed {
    test::TempDir folder;
    RecordingEngine engine;
    WaybillOutcome outcome;

    // The last value each cell got ("\"text\"" or the number), by reference.
    std::map<std::string, std::string> Cells() const {
        std::map<std::string, std::string> cells;
        for (const std::string& op : engine.operations) {
            for (const std::string_view verb : {"SetText ", "SetNumber "}) {
                if (!op.starts_with(verb)) continue;
                const std::string rest = op.substr(verb.size());
                const std::size_t blank = rest.find(' ');
                cells[rest.substr(0, blank)] = rest.substr(blank + 1);
            }
        }
        return cells;
    }
    bool FolderEmpty() const { return std::filesystem::is_empty(folder.Path()); }
};

void Print(Printed& p, const std::shared_ptr<const PrintTemplate>& t, const ShipmentRecord& record,
           const std::vector<GoodsLineRecord>& goods = {}, int answer = 1, bool fromServer = false) {
    const LabelSource source{record, goods};
    p.outcome = PrintWaybillSheet({p.engine, p.folder.Path(), "Queue", fromServer}, t, source, answer);
}

ShipmentRecord Record() {
    ShipmentRecord r = test::ReadyShipment("SV100");
    r.senderPhone = "0755123";
    r.fee = 12.5;
    r.codGoodsAmount = 30;
    return r;
}

TEST(WaybillFill, FieldsTakeTheWaybillsOwnTexts) {
    struct Case {
        std::string what;
        int itemType, payment;
        double cod;
        std::vector<std::string> lines;
        std::map<std::string, std::string> expected;  // cell → value; "" not written
    } cases[] = {
        {"parcel in cash",
         1,
         1,
         30,
         {},
         {{"A1", "\"张伟\""},
          {"A2", "\"李娜\""},
          {"A3", "\"13912345678\""},
          {"A4", ""},
          {"A5", "\"CNY30.00\""},
          {"A6", ""},
          {"A7", "\"包裹\""},
          {"A8", ""},
          {"A9", "\"√\""},
          {"A10", ""},
          {"A11", ""},
          {"A12", "\"√\""},
          {"A13", ""},
          {"A14", "\"现付\""},
          {"A15", "\"CNY\""},
          {"A16", "\"*SV100*\""},
          {"A17", "\"2.500kg\""},
          {"A18", "\"上海市浦东新区世纪大道100号\""}}},
        {"collect document, own names",
         0,
         2,
         0.0005,
         {"文件=DOC", "到付=COLLECT"},
         {{"A4", "\"12.50\""},
          {"A5", ""},
          {"A7", "\"DOC\""},
          {"A8", "\"√\""},
          {"A9", ""},
          {"A11", ""},
          {"A13", "\"√\""},
          {"A14", "\"COLLECT\""}}},
        {"monthly, a name of 16 characters is ignored",
         0,
         0,
         0,
         {"文件=ABCDEFGHIJKLMNOP", "月结=0123456789ABCDE"},
         {{"A4", ""}, {"A7", "\"文件\""}, {"A11", "\"√\""}, {"A12", ""}, {"A13", ""}, {"A14", "\"0123456789ABCDE\""}}},
    };
    const std::vector<std::string> list = {
        "发件人=A1",   "收件人=A2",    "收件电话=A3", "到付运费=A4",    "代收货款=A5", "收客户费=A6",
        "快件类型=A7", "文件√=A8",     "包裹√=A9",    "防水袋√=A10",    "月结√=A11",   "现付√=A12",
        "到付√=A13",   "付款方式=A14", "货币=A15",    "内单号39码=A16", "入重=A17",    "收件地址1=A18"};
    for (const Case& c : cases) {
        ShipmentRecord r = Record();
        r.itemType = static_cast<std::uint8_t>(c.itemType);
        r.payment = static_cast<std::uint8_t>(c.payment);
        r.codGoodsAmount = c.cod;
        Printed p;
        Print(p, Waybill(c.lines, list), r);
        ASSERT_TRUE(p.outcome.ok) << c.what << ": " << p.outcome.message;
        const auto cells = p.Cells();
        for (const auto& [cell, value] : c.expected) {
            const auto found = cells.find(cell);
            EXPECT_EQ(found == cells.end() ? "" : found->second, value) << c.what << " " << cell;
        }
    }
}

TEST(WaybillFill, CompositionsTakeTheApostropheRuleOnTheWholeText) {
    struct Case {
        std::string pattern;
        std::string expected;
    } cases[] = {
        {"", "\"张伟\""},           // a blank pattern composes nothing
        {"[电话]", "\"0755123\""},  // kept as text: the whole text is numeric
        {"[发件人] [电话]", "\"张伟 0755123\""},
    };
    for (const Case& c : cases) {
        Printed p;
        Print(p, Waybill({"<发件人定义开始>", c.pattern, "<发件人定义结束>"}, {"发件人=B2"}), Record());
        EXPECT_EQ(p.Cells()["B2"], c.expected) << c.pattern;
    }
}

// Lines "g1" … "g8" with quantities 1 … 8.
std::vector<GoodsLineRecord> EightLines() {
    std::vector<GoodsLineRecord> lines;
    for (int i = 1; i <= 8; ++i) lines.push_back(Line("g" + std::to_string(i), i, i + 0.5));
    return lines;
}

TEST(WaybillFill, GoodsTableFillsItsRowsAndShiftsTheSecondGroup) {
    const std::vector<std::string> columns = {"物品名称首行=B10", "物品数量首行=C10", "物品价格首行=D10",
                                              "物品第二组右移列数=5"};
    struct Case {
        std::string what;
        std::string maximum;
        std::vector<GoodsLineRecord> goods;
        std::map<std::string, std::string> expected;  // "" not written
    } cases[] = {
        {"maximum 6, shift 5: lines 7 and 8 left out",
         "物品明细打印最大条数=6",
         EightLines(),
         {{"B10", "\"g1\""},
          {"C11", "2"},
          {"D12", "3.5"},
          {"G10", "\"g4\""},
          {"H11", "5"},
          {"G12", "\"g6\""},
          {"I12", "6.5"},
          {"B13", ""},
          {"G13", ""}}},
        {"maximum 5: no shift",
         "物品明细打印最大条数=5",
         EightLines(),
         {{"B10", "\"g1\""}, {"B14", "\"g5\""}, {"C14", "5"}, {"B15", ""}, {"G10", ""}}},
        {"no maximum: no table", "", EightLines(), {{"B10", ""}}},
        {"no lines: the record's own goods in the first row",
         "物品明细打印最大条数=6",
         {},
         {{"B10", "\"衣服\""}, {"C10", "1"}, {"D10", "0.25"}, {"B11", ""}}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines = columns;
        lines.push_back(c.maximum);
        ShipmentRecord r = Record();
        r.goodsUnitPrice = 25;
        Printed p;
        Print(p, Waybill(lines), r, c.goods);
        ASSERT_TRUE(p.outcome.ok) << c.what;
        const auto cells = p.Cells();
        for (const auto& [cell, value] : c.expected) {
            const auto found = cells.find(cell);
            EXPECT_EQ(found == cells.end() ? "" : found->second, value) << c.what << " " << cell;
        }
    }
}

TEST(WaybillFill, GoodsColumnsTheTemplateDoesNotDefineAreNotWritten) {
    // The alias gives the first row; name, quantity and price have no column.
    GoodsLineRecord line = Line("g1", 4, 2);
    line.alias = "shirt";
    Printed p;
    Print(p, Waybill({"物品别名首行=E3", "物品明细打印最大条数=2"}), Record(), {line});
    ASSERT_TRUE(p.outcome.ok);
    EXPECT_EQ(p.Cells(), (std::map<std::string, std::string>{{"E3", "\"shirt\""}}));
}

TEST(WaybillFill, BarcodesAndTheQrCodeArePlacedAtTheirAnchors) {
    Printed p;
    Print(p,
          Waybill({"内单条码宽=120", "内单条码方向2=1", "内单条码宽2=80", "二维码宽=60", "<二维码定义开始>", "[运单号]",
                   "<二维码定义结束>"},
                  {"内单条码位图=C3", "内单条码位图2=E5", "报关号条码位图=B2", "二维码位图=A1"}),
          Record());
    ASSERT_TRUE(p.outcome.ok);
    // No customs number: no picture at its anchor.
    EXPECT_EQ(p.engine.OperationsStartingWith("AddPicture"),
              (std::vector<std::string>{"AddPicture 98,32 120x-1", "AddPicture 194,62 -1x80", "AddPicture 2,2 60x60"}));
}

TEST(WaybillFill, PiecesAndCopiesGiveThePrints) {
    struct Case {
        std::string what;
        bool byPiece;
        int pieces;
        int answer;
        std::vector<std::string> expected;  // piece texts and prints in order
    } cases[] = {
        {"3 pieces, 2 copies",
         true,
         3,
         2,
         {"SetText Z1 \"1/3\"", "Print", "Print", "SetText Z1 \"2/3\"", "Print", "Print", "SetText Z1 \"3/3\"", "Print",
          "Print"}},
        {"forced 3 copies print 3", false, 3, 103, {"Print", "Print", "Print"}},
        {"109 prints 9", false, 1, 109, std::vector<std::string>(9, "Print")},
        {"0 prints 1", false, 1, 0, {"Print"}},
    };
    for (const Case& c : cases) {
        ShipmentRecord r = Record();
        r.pieces = c.pieces;
        Printed p;
        Print(p,
              Waybill({"打印页数=2"}, c.byPiece ? std::vector<std::string>{"分单序=Z1"} : std::vector<std::string>{}),
              r, {}, c.answer);
        ASSERT_TRUE(p.outcome.ok) << c.what;
        std::vector<std::string> seen;
        for (const std::string& op : p.engine.operations) {
            if (op.starts_with("SetText Z1")) seen.push_back(op);
            if (op.starts_with("Print")) {
                EXPECT_EQ(op, "Print 1-2 x1 \"Queue\"");
                seen.push_back("Print");
            }
        }
        EXPECT_EQ(seen, c.expected) << c.what;
        EXPECT_EQ(p.outcome.prints, static_cast<int>(std::count(seen.begin(), seen.end(), "Print"))) << c.what;
        EXPECT_TRUE(p.FolderEmpty()) << c.what;
    }
}

TEST(WaybillFill, PiecesBelowOnePrintNothingInPieceMode) {
    ShipmentRecord r = Record();
    r.pieces = 0;
    Printed p;
    Print(p, Waybill({}, {"分单序=Z1"}), r);
    EXPECT_FALSE(p.outcome.ok);
    EXPECT_EQ(p.outcome.message, kWaybillPiecesBelowOne);
    EXPECT_TRUE(p.engine.OperationsStartingWith("Print").empty());

    Printed sheet;  // without pieces the sheet prints once
    Print(sheet, Waybill({}), r);
    EXPECT_TRUE(sheet.outcome.ok);
    EXPECT_EQ(sheet.outcome.prints, 1);
}

TEST(WaybillFill, AFailedPrintFailsTheWaybillButEveryCopyIsTried) {
    struct Case {
        std::string what;
        bool allFail;
        std::set<int> failing;
        int prints;
    } cases[] = {{"every print fails", true, {}, 0}, {"the second print fails", false, {2}, 5}};
    for (const Case& c : cases) {
        Printed p;
        p.engine.printFails = c.allFail;
        p.engine.failingPrints = c.failing;
        ShipmentRecord r = Record();
        r.pieces = 2;
        Print(p, Waybill({}, {"分单序=Z1"}), r, {}, 3);
        EXPECT_FALSE(p.outcome.ok) << c.what;
        EXPECT_EQ(p.outcome.message, kWaybillPrintFailed) << c.what;
        EXPECT_EQ(p.outcome.prints, c.prints) << c.what;
        EXPECT_EQ(p.engine.OperationsStartingWith("Print").size(), 6u) << c.what;
        EXPECT_TRUE(p.FolderEmpty()) << c.what;
    }
}

TEST(WaybillFill, TheScratchWorkbookIsUniqueAndRemovedOnEveryPath) {
    struct Case {
        bool fromServer;
        bool openFails;
        std::string prefix;
    } cases[] = {{false, false, "TAB_"}, {true, false, "TABR_"}, {false, true, "TAB_"}};
    for (const Case& c : cases) {
        Printed p;
        p.engine.openFails = c.openFails;
        Print(p, Waybill({}), Record(), {}, 1, c.fromServer);
        EXPECT_EQ(p.outcome.ok, !c.openFails);
        const std::vector<std::string> opens = p.engine.OperationsStartingWith("Open ");
        ASSERT_EQ(opens.size(), 1u);
        const std::string file = std::filesystem::path(opens[0].substr(5)).filename().string();
        EXPECT_TRUE(file.starts_with(c.prefix) && file.ends_with(".xls")) << file;
        EXPECT_TRUE(p.FolderEmpty()) << file;
    }

    Printed missing;  // no folder to reserve a name in
    const ShipmentRecord record = Record();
    const LabelSource source{record, {}};
    missing.outcome =
        PrintWaybillSheet({missing.engine, missing.folder.Path() / "gone", "", false}, Waybill({}), source, 1);
    EXPECT_FALSE(missing.outcome.ok);
    EXPECT_EQ(missing.outcome.message, kScratchWorkbookFailed);
}

TEST(WaybillFill, WithoutATemplateNothingIsPrinted) {
    Printed p;
    Print(p, nullptr, Record());
    EXPECT_FALSE(p.outcome.ok);
    EXPECT_EQ(p.outcome.message, kNoWaybillTemplate);
    EXPECT_TRUE(p.engine.operations.empty());
}

TEST(WaybillFill, TheOutcomeNamesWhatTheTemplateLinks) {
    Printed p;
    Print(p, Waybill({"联动打印标签=默认标签", "联动打印形式发票=2"}), Record());
    EXPECT_EQ(p.outcome.linkedLabel, G("默认标签"));
    EXPECT_EQ(p.outcome.linkedInvoiceCopies, 2);

    Printed none;
    Print(none, Waybill({}), Record());
    EXPECT_EQ(none.outcome.linkedLabel, "");
    EXPECT_EQ(none.outcome.linkedInvoiceCopies, 0);
}

TEST(WaybillTemplateChoice, RestrictedThenTheKindsOwnThenTheCurrent) {
    KindList kinds;
    kinds.Append("GJTK", G("国际特快"));
    kinds.Append("GNTK", G("国内特快"));
    kinds.FindKindByCode("GNTK")->waybillTemplate = "TAB_GN";
    DestinationTable destinations;
    ASSERT_TRUE(
        destinations.Parse(G("1 0\tUS\tUSA\t1\t美国\tUnited States\n"
                             "1 0\tJP\tJPN\t81\t日本\tJapan\n")));
    const auto restricted = Waybill({"快递类别限制=|GJTK|", "目的地限制=|US|CA|"}, {}, "_NK_GJTK_US");
    const auto kindOwn = Waybill({}, {}, "GN");
    const auto current = Waybill({});
    const std::vector<std::shared_ptr<const PrintTemplate>> restrictedList = {restricted};
    std::vector<std::string> asked;
    const WaybillTemplateChoice choice{kinds, destinations, restrictedList,
                                       [&](std::string_view stem) {
                                           asked.emplace_back(stem);
                                           return stem == "TAB_GN" ? kindOwn : nullptr;
                                       },
                                       current};
    struct Case {
        std::string kind, destination;
        std::shared_ptr<const PrintTemplate> expected;
    } cases[] = {
        {"国际特快", "美国", restricted},
        {"GJTK", "美国", restricted},
        {"国际特快", "日本", current},
        {"国内特快", "美国", kindOwn},
        {"国内特快", "", kindOwn},
        {"不存在", "美国", current},
        {"", "美国", current},
    };
    for (const Case& c : cases) {
        ShipmentRecord r = Record();
        r.expressKind = G(c.kind);
        r.destination = G(c.destination);
        EXPECT_EQ(ChooseWaybillTemplate(choice, r), c.expected) << c.kind << " " << c.destination;
    }
    EXPECT_EQ(asked, (std::vector<std::string>{"TAB_GN", "TAB_GN"}));

    const WaybillTemplateChoice nothing{kinds, destinations, {}, {}, nullptr};
    EXPECT_EQ(ChooseWaybillTemplate(nothing, Record()), nullptr);
}

}  // namespace
}  // namespace tallux
