// The demo template set as the build made it: every workbook opens in the
// office with the paper, captions and fonts its description gives and fits
// one page of that paper, and every definition loads from the set's folder
// with its cells where the print routines will look for them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "print/PrintFields.h"
#include "print/TemplateFolder.h"
#include "print/uno/make-templates/DemoTemplateSet.h"
#include "tests/print/uno/OfficeFixture.h"
#include "tests/support/TempDir.h"
#include "text/GbkCodec.h"

namespace tallux::test {
namespace {

namespace fs = std::filesystem;

const fs::path kSet = TALLUX_DEMO_TEMPLATES;
const fs::path kSources = TALLUX_DEMO_TEMPLATE_SOURCES;

// The list-entry names the print routines look up besides the printable
// fields (PrintFieldTable), numbered goods-line names given without their
// number.
const std::set<std::string> kDirectNames = {
    "发件人姓名",     "收件人姓名",       "网络渠道",         "备注",           "货币",
    "付款方式",       "内单号39码",       "目的地扫描码",     "目的地二字代码", "目的地三字代码",
    "目的地分区",     "物品别名",         "物品甲码",         "物品乙码",       "物品丙码",
    "物品关税",       "物品税率",         "物品明细备注",     "分单序",         "序号",
    "二维码位图",     "目的地扫描码位图", "内单条码位图",     "内单条码位图2",  "内单条码位图3",
    "内单条码位图4",  "转单条码位图",     "转单条码位图2",    "转单条码位图3",  "转单条码位图4",
    "参考号条码位图", "报关号条码位图",   "收件邮编条码位图", "物品名称",       "物品编码",
    "物品数量",       "物品价格",
};

bool IsPrintedName(const std::string& nameGbk) {
    if (PrintFieldIndex(nameGbk) >= 0) return true;
    std::string name = GbkToUtf8(nameGbk);
    while (!name.empty() && name.back() >= '0' && name.back() <= '9') name.pop_back();
    return kDirectNames.count(name) > 0;
}

// What one template's definition must say, beyond loading.
struct Expectation {
    const char* stem;
    std::map<std::string, std::string> cells;  // list entry → cell
    std::map<std::string, int> numbers;        // GetInt
    std::map<std::string, std::string> texts;  // GetString
};

const std::map<std::string, std::string> kDomesticCells = {
    {"内单条码位图", "M1"}, {"内部单号", "C2"}, {"收件人", "L4"}, {"收件地址", "L6"}, {"收件电话", "L8"},
    {"发件人", "C4"},       {"文件√", "M9"},    {"月结√", "M10"}, {"到付√", "Q10"},   {"代收货款", "L12"},
};
const std::map<std::string, int> kDomesticNumbers = {{"物品明细打印最大条数", 3}, {"打印页数", 1}};
const std::map<std::string, std::string> kInternationalCells = {
    {"内单条码位图", "O1"}, {"目的地编码", "K1"}, {"收件人", "O4"},      {"收件地址1", "O6"},
    {"收件地址3", "O8"},    {"收件国家", "O11"},  {"二维码位图", "S17"}, {"付款方式", "U14"},
};
const std::map<std::string, int> kInternationalNumbers = {{"全部转换大写", 1}, {"二维码宽", 100}};
const std::map<std::string, std::string> kInternationalTexts = {{"文件", "DOC"}, {"到付", "COLLECT"}};

const std::vector<Expectation>& Expectations() {
    static const std::vector<Expectation> expectations = [] {
        std::vector<Expectation> list = {
            {"LBL_默认标签",
             {{"内单号39码", "A3"},
              {"内单条码位图", "A2"},
              {"内部单号", "A4"},
              {"收件人", "B5"},
              {"收件电话", "I5"},
              {"收件地址", "B6"},
              {"发件人", "B8"},
              {"分单序", "J10"},
              {"二维码位图", "A13"}},
             {{"横向标签个数", 1}, {"纵向标签个数", 1}, {"内单条码宽", 250}, {"二维码宽", 84}},
             {}},
            {"LBL_a4四联",
             {{"内单条码位图", "A2"}, {"收件人", "B4"}, {"收件地址", "B6"}, {"物品描述", "B12"}},
             {{"横向标签个数", 2},
              {"纵向标签个数", 2},
              {"横向每标签占有栏数", 6},
              {"纵向每标签占有行数", 12},
              {"标签横向间隔栏数", 1},
              {"标签纵向间隔行数", 1}},
             {}},
            {"LBL_GJXB",
             {{"目的地编码", "G1"},
              {"内单条码位图", "A3"},
              {"物品名称1", "A14"},
              {"物品价格2", "I15"},
              {"二维码位图", "A18"}},
             {{"物品明细打印最大条数", 2}, {"物品名称语言选择", 2}, {"全部转换大写", 1}},
             {}},
            {"IVC_默认形式发票",
             {{"内单条码位图", "F3"}, {"发件邮箱", "A15"}, {"收件邮箱", "D15"}},
             {{"打印页数", 1}},
             {}},
        };
        for (const char* stem :
             {"TAB_默认面单", "TAB_GNTK", "TAB_GNJJ", "TAB_GNBZ", "TAB_TCKD", "TAB_CRD", "TAB_GRD", "TAB_DSHK"})
            list.push_back({stem, kDomesticCells, kDomesticNumbers, {{"包裹", "物品"}}});
        for (const char* stem : {"TAB_GJTK", "TAB_GJJJ", "TAB_GJXB", "TAB_GJDB", "TAB_GJWJ"})
            list.push_back({stem, kInternationalCells, kInternationalNumbers, kInternationalTexts});
        Expectation restricted{"TAB__NK_GJTK_US", kInternationalCells, kInternationalNumbers, kInternationalTexts};
        restricted.cells["收件邮编条码位图"] = "C19";
        restricted.cells["收件省州"] = "O10";
        restricted.numbers["收件邮编条码宽"] = 160;
        restricted.texts["快递类别限制"] = "|GJTK|";
        restricted.texts["目的地限制"] = "|US|CA|";
        list.push_back(restricted);
        return list;
    }();
    return expectations;
}

std::string CellName(int row, int column) { return ExcelWorkbook::CellReference(row, column); }

// The page size in points pdfinfo reports for page 1.
std::pair<double, double> PdfPageSize(const fs::path& pdf) {
    auto info = RunCommand("pdfinfo '" + pdf.string() + "' 2>/dev/null");
    std::size_t at = info ? info->find("Page size:") : std::string::npos;
    double width = 0, height = 0;
    if (at != std::string::npos) std::sscanf(info->c_str() + at + 10, " %lf x %lf", &width, &height);
    return {width, height};
}

class DemoTemplatesOfficeTest : public OfficeTest {
protected:
    static const DemoTemplateSources& Sources() {
        static const DemoTemplateSources sources = ReadDemoTemplateSources(kSources);
        return sources;
    }
};

TEST_F(DemoTemplatesOfficeTest, TheSetHoldsTheManifestsTemplatesAndNothingElse) {
    ASSERT_EQ(Sources().error, "");
    ASSERT_EQ(Sources().templates.size(), 18u);
    std::set<std::string> expected, found;
    for (const DemoTemplateSource& source : Sources().templates)
        for (const char* extension : {".xls", ".txt"}) expected.insert(source.stem + extension);
    for (const fs::directory_entry& entry : fs::directory_iterator(kSet)) found.insert(entry.path().filename());
    EXPECT_EQ(found, expected);

    // Listed per kind as clients list them: ASCII upper-cased, in
    // enumeration order.
    std::map<TemplateKind, std::vector<std::string>> listed;
    for (TemplateKind kind : {TemplateKind::Invoice, TemplateKind::Waybill, TemplateKind::Label}) {
        auto names = ListTemplates(kSet, kind);
        ASSERT_TRUE(names);
        for (const std::string& name : *names) listed[kind].push_back(GbkToUtf8(name));
    }
    EXPECT_EQ(listed[TemplateKind::Label], (std::vector<std::string>{"A4四联", "GJXB", "默认标签"}));
    EXPECT_EQ(listed[TemplateKind::Invoice], std::vector<std::string>{"默认形式发票"});
    EXPECT_EQ(listed[TemplateKind::Waybill],
              (std::vector<std::string>{"CRD", "DSHK", "GJDB", "GJJJ", "GJTK", "GJWJ", "GJXB", "GNBZ", "GNJJ", "GNTK",
                                        "GRD", "TCKD", "_NK_GJTK_US", "默认面单"}));
}

TEST_F(DemoTemplatesOfficeTest, EveryDefinitionLoadsWithItsCellsWhereThePrintRoutinesLook) {
    // One expectation for each template of the set.
    std::set<std::string> stems, expected;
    for (const DemoTemplateSource& source : Sources().templates) stems.insert(source.stem);
    for (const Expectation& e : Expectations()) expected.insert(e.stem);
    EXPECT_EQ(expected, stems);
    for (const Expectation& e : Expectations()) {
        SCOPED_TRACE(e.stem);
        const std::string stem = e.stem;
        std::optional<TemplateKind> kind = TemplateKindFromFileNameCode(TemplateKindFromFileName(stem));
        ASSERT_TRUE(kind);
        auto loaded = LoadTemplate(kSet, *kind, Utf8ToGbk(stem.substr(4)));
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->Workbook(), ReadWholeFile((kSet / (stem + ".xls")).string()));
        for (const auto& [name, cell] : e.cells) {
            std::optional<CellRef> found = loaded->FindListCell(Utf8ToGbk(name));
            EXPECT_EQ(found ? CellName(found->row, found->column) : "none", cell) << name;
        }
        for (const auto& [key, value] : e.numbers) EXPECT_EQ(loaded->GetInt(Utf8ToGbk(key)), value) << key;
        for (const auto& [key, value] : e.texts) EXPECT_EQ(GbkToUtf8(loaded->GetString(Utf8ToGbk(key))), value) << key;
        for (const ListCellEntry& entry : loaded->ListEntries())
            EXPECT_TRUE(IsPrintedName(entry.name)) << GbkToUtf8(entry.name) << " is no name the print routines use";

        // GBK with CR LF line ends, as clients read definitions.
        const std::string definition = loaded->Definition();
        for (std::size_t lf = definition.find('\n'); lf != std::string::npos; lf = definition.find('\n', lf + 1))
            ASSERT_TRUE(lf > 0 && definition[lf - 1] == '\r') << "a line without CR at byte " << lf;
        std::string source = ReadWholeFile((kSources / (stem + ".txt")).string());
        EXPECT_EQ(definition, DefinitionForClients(source).gbk);
    }
}

TEST_F(DemoTemplatesOfficeTest, TheWaybillTemplatesCarryTheirGoodsTableAndTheRestrictedOneItsKinds) {
    auto domestic = LoadTemplate(kSet, TemplateKind::Waybill, "GNTK");
    auto international = LoadTemplate(kSet, TemplateKind::Waybill, "gjtk");
    auto restricted = LoadTemplate(kSet, TemplateKind::Waybill, "_NK_GJTK_US");
    ASSERT_TRUE(domestic && international && restricted);
    EXPECT_EQ(domestic->GetCell(Utf8ToGbk("物品名称首行")), (CellRef{10, 1}));
    EXPECT_EQ(domestic->GetCell(Utf8ToGbk("物品价格首行")), (CellRef{10, 8}));
    EXPECT_EQ(international->GetCell(Utf8ToGbk("物品名称首行")), (CellRef{13, 1}));
    EXPECT_FALSE(domestic->HasRestrictions());
    EXPECT_FALSE(international->HasRestrictions());

    RestrictedWaybillTemplates restrictedSet(kSet);
    ASSERT_EQ(restrictedSet.Templates().size(), 1u);
    EXPECT_EQ(restrictedSet.Templates()[0]->Name(), "_NK_GJTK_US");
    for (auto [kind, destination, matches] :
         {std::tuple{"GJTK", "US", true}, {"GJTK", "CA", true}, {"GJTK", "GB", false}, {"GJJJ", "US", false}})
        EXPECT_EQ(restrictedSet.FindRestrictedWaybillTemplate(kind, destination) != nullptr, matches)
            << kind << " " << destination;
}

TEST_F(DemoTemplatesOfficeTest, EveryWorkbookOpensAsDescribedAndFitsOnePageOfItsPaper) {
    if (!HaveProgram("pdfinfo")) GTEST_SKIP() << "pdfinfo is not installed (poppler-utils)";
    ASSERT_EQ(Sources().error, "");
    for (const DemoTemplateSource& source : Sources().templates) {
        SCOPED_TRACE(source.stem);
        const fs::path copy = File(source.stem + ".xls");
        fs::copy_file(kSet / (source.stem + ".xls"), copy);
        auto document = Engine().Open(copy, true);
        ASSERT_TRUE(document);
        std::optional<PageSetup> page = document->Page();
        ASSERT_TRUE(page && source.sheet.page);
        EXPECT_NEAR(page->widthMm, source.sheet.page->widthMm, 0.5);
        EXPECT_NEAR(page->heightMm, source.sheet.page->heightMm, 0.5);
        EXPECT_NEAR(page->leftMm, source.sheet.page->leftMm, 0.5);
        EXPECT_NEAR(page->topMm, source.sheet.page->topMm, 0.5);
        int texts = 0;
        for (const SheetDescription::Step& step : source.sheet.steps) {
            if (const auto* text = std::get_if<SheetDescription::Text>(&step.action)) {
                EXPECT_EQ(document->Value(text->row, text->column), CellValue::OfText(text->text)) << step.origin;
                ++texts;
            }
            if (const auto* height = std::get_if<SheetDescription::RowHeight>(&step.action)) {
                EXPECT_NEAR(document->RowHeight(height->first).value_or(0), height->points, 0.1) << step.origin;
            }
        }
        EXPECT_GT(texts, 0);

        const fs::path pdf = File(source.stem + ".pdf");
        ASSERT_TRUE(document->ExportPdf(pdf, 1, 9));
        document->Close();
        EXPECT_EQ(PdfPages(pdf), 1);
        auto [width, height] = PdfPageSize(pdf);
        EXPECT_NEAR(width / 72 * 25.4, source.sheet.page->widthMm, 0.5);
        EXPECT_NEAR(height / 72 * 25.4, source.sheet.page->heightMm, 0.5);
    }
}

TEST_F(DemoTemplatesOfficeTest, TheLabelsCode39CellHasTheBarcodeFont) {
    auto label = LoadTemplate(kSet, TemplateKind::Label, Utf8ToGbk("默认标签"));
    ASSERT_TRUE(label);
    std::optional<CellRef> cell = label->FindListCell(Utf8ToGbk("内单号39码"));
    ASSERT_TRUE(cell);
    const fs::path copy = File("label.xls");
    fs::copy_file(kSet / "LBL_默认标签.xls", copy);
    auto document = Engine().Open(copy, true);
    ASSERT_TRUE(document);
    std::optional<CellFont> font = document->Font(cell->row, cell->column);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->face, u"3 of 9 Barcode");
    EXPECT_NEAR(font->points, 24, 0.1);
    // The captions keep the text face.
    std::optional<CellRef> receiver = label->FindListCell(Utf8ToGbk("收件人"));
    ASSERT_TRUE(receiver);
    EXPECT_EQ(document->Font(receiver->row, receiver->column)->face, u"Noto Sans CJK SC");
}

}  // namespace
}  // namespace tallux::test
