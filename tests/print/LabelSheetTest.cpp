#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "print/Code128Bitmap.h"
#include "print/ExcelWorkbook.h"
#include "print/LabelLayout.h"
#include "print/LabelSheet.h"
#include "print/LabelValues.h"
#include "print/PrintTemplate.h"
#include "print/QrBitmap.h"
#include "print/RecordingEngine.h"
#include "print/ScratchWorkbook.h"
#include "tests/support/GbkText.h"
#include "tests/support/TempDir.h"
#include "text/GbkCodec.h"

namespace tallux {
namespace {

using test::G;

// A label template whose definition is lines (UTF-8) and the list section's
// entries.
std::shared_ptr<const PrintTemplate> Label(const std::vector<std::string>& lines,
                                           const std::vector<std::string>& list) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    text += "<列表定义开始>\r\n";
    for (const std::string& entry : list) text += entry + "\r\n";
    text += "<列表定义结束>\r\n";
    return PrintTemplate::FromBytes(TemplateKind::Label, G("默认标签"), G(text), "xls");
}

// A fetched record: id, waybill number, pieces.
LabelSheetRecord Record(int id, const std::string& waybill, int pieces = 1) {
    LabelSheetRecord r;
    r.id = id;
    r.record.id = id;
    r.record.pieces = pieces;
    r.record.waybillNumber = waybill;
    r.record.receiverName = "Li Na";
    return r;
}

// One sheet printed on a RecordingEngine into a scratch folder of its own.
struct SheetRun {
    test::TempDir dir;
    RecordingEngine engine;
    std::shared_ptr<const LabelLayout> layout;
    LabelOptions options;
    LabelSheetState state;

    explicit SheetRun(std::shared_ptr<const PrintTemplate> labelTemplate)
        : layout(std::make_shared<const LabelLayout>(labelTemplate)),
          options(labelTemplate ? LabelOptions::FromTemplate(*labelTemplate, true) : LabelOptions()) {}

    LabelSheetOutcome Print(const std::vector<LabelSheetRecord>& records, int answer = 1,
                            int serialStart = kSerialContinue) {
        const LabelSheetJob job{engine, dir.Path(), "Labels", *layout, options, nullptr, "", answer, serialStart};
        return PrintLabelSheet(job, records, state);
    }

    // The sheet as the last job saved it.
    const RecordingEngine::Sheet& Saved() const {
        const std::vector<std::string> opened = engine.OperationsStartingWith("Open ");
        static const RecordingEngine::Sheet none;
        if (opened.empty()) return none;
        auto saved = engine.workbooks.find(opened.back().substr(5));
        return saved == engine.workbooks.end() ? none : saved->second;
    }
    CellValue Cell(const std::string& ref) const {
        for (int row = 1; row < 40; ++row)
            for (int column = 1; column < 40; ++column)
                if (ExcelWorkbook::CellReference(row, column) == ref) {
                    auto found = Saved().cells.find({row, column});
                    return found == Saved().cells.end() ? CellValue() : found->second;
                }
        return {};
    }
    bool ScratchFolderEmpty() const { return std::filesystem::is_empty(dir.Path()); }
};

CellValue Text(const std::string& utf8) { return CellValue::OfText(Utf8ToUtf16(utf8)); }

// 3 across, 4 down, 2 columns a label and a gap of 1, 5 rows a label.
const std::vector<std::string> kThreeByFour = {"横向标签个数=3",       "纵向标签个数=4",     "横向每标签占有栏数=2",
                                               "纵向每标签占有行数=5", "标签横向间隔栏数=1", "标签纵向间隔行数=0"};

TEST(LabelSheet, EachLabelOfAThreeByFourSheetLiesAtItsPlaceInTheGrid) {
    SheetRun run(Label(kThreeByFour, {"内部单号=A1", "收件人姓名=B2", "序号=A3"}));
    std::vector<LabelSheetRecord> records;
    for (int id = 1; id <= 6; ++id) records.push_back(Record(id, "SV00" + std::to_string(id) + "CN"));

    const LabelSheetOutcome outcome = run.Print(records, 1, 0);
    ASSERT_TRUE(outcome.ok) << outcome.message;
    EXPECT_EQ(outcome.labels.size(), 6u);
    EXPECT_EQ(outcome.recordsDone, 6u);
    struct Case {
        std::string waybill, name, serial;  // the cells of "内部单号", "收件人姓名", "序号"
        CellValue waybillText;
        double serialNumber;
    } cases[] = {
        {"A1", "B2", "A3", Text("SV001CN"), 1},  // label 0
        {"G6", "H7", "G8", Text("SV006CN"), 6},  // label 5: 2 × 3 columns right, 5 rows down
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run.Cell(c.waybill), c.waybillText) << c.waybill;
        EXPECT_EQ(run.Cell(c.name), Text("Li Na")) << c.name;
        EXPECT_EQ(run.Cell(c.serial), CellValue::OfNumber(c.serialNumber)) << c.serial;
    }
    EXPECT_EQ(run.engine.OperationsStartingWith("Print"), std::vector<std::string>{"Print 1-1 x1 \"Labels\""});
    EXPECT_EQ(outcome.MarkIds(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

TEST(LabelSheet, PiecesFillTheSheetAndGoOnToTheNext) {
    // A record of 3 pieces, then one of 1 piece, on 2-label sheets.
    const std::vector<LabelSheetRecord> batch = {Record(1, "SV001CN", 3), Record(2, "SV002CN", 1)};
    struct Expected {
        int id;
        std::optional<std::string> piece;
        int serial;
    };
    struct Sheet {
        int serialStart;
        std::vector<Expected> labels;
        std::size_t recordsDone;
    } sheets[] = {
        {0, {{1, "1/3", 1}, {1, "2/3", 2}}, 0},
        {kSerialContinue, {{1, "3/3", 3}, {2, "1/1", 4}}, 2},
    };
    LabelSheetState state{1, 1, 0};
    for (const Sheet& sheet : sheets) {
        const LabelSheetPlan plan = PlanLabelSheet(batch, 2, state, sheet.serialStart);
        ASSERT_EQ(plan.labels.size(), sheet.labels.size());
        for (std::size_t i = 0; i < sheet.labels.size(); ++i) {
            EXPECT_EQ(plan.labels[i].id, sheet.labels[i].id) << i;
            EXPECT_EQ(plan.labels[i].Piece(), sheet.labels[i].piece) << i;
            EXPECT_EQ(plan.labels[i].serial, sheet.labels[i].serial) << i;
        }
        EXPECT_EQ(plan.recordsDone, sheet.recordsDone);
        state = plan.after;
    }
    EXPECT_EQ(state, (LabelSheetState{1, 1, 4}));

    // The same on the sheets themselves: "分单序" is '1/3, '2/3, then '3/3
    // and the next record's '1/1.
    SheetRun run(Label({"纵向标签个数=2"}, {"分单序=B1", "内部单号=A1"}));
    run.state = {1, 1, 0};
    ASSERT_TRUE(run.Print(batch, 1, 0).ok);
    EXPECT_EQ(run.engine.OperationsStartingWith("SetText B"),
              (std::vector<std::string>{"SetText B1 \"1/3\"", "SetText B2 \"2/3\""}));
    run.engine.operations.clear();
    const LabelSheetOutcome second = run.Print(batch);
    ASSERT_TRUE(second.ok);
    EXPECT_EQ(second.recordsDone, 2u);
    EXPECT_EQ(run.Cell("B1"), Text("3/3"));
    EXPECT_EQ(run.Cell("B2"), Text("1/1"));
    EXPECT_EQ(run.Cell("A2"), Text("SV002CN"));
}

TEST(LabelSheet, SerialCountsEveryLabelUnlessUncounted) {
    const std::vector<LabelSheetRecord> batch = {Record(1, "A1"), Record(2, "A2")};
    struct Case {
        int before, serialStart;
        std::vector<int> serials;
        int after;
    } cases[] = {
        {7, 0, {1, 2}, 2},
        {7, 5, {6, 7}, 7},
        {7, kSerialContinue, {8, 9}, 9},
        {7, kSerialUncounted, {7, 7}, 7},
    };
    for (const Case& c : cases) {
        const LabelSheetPlan plan = PlanLabelSheet(batch, 2, {-1, 1, c.before}, c.serialStart);
        std::vector<int> serials;
        for (const SheetLabel& label : plan.labels) serials.push_back(label.serial.value_or(-99));
        EXPECT_EQ(serials, c.serials) << c.serialStart;
        EXPECT_EQ(plan.after.serial, c.after) << c.serialStart;
        EXPECT_EQ(plan.recordsDone, 2u);
    }
}

TEST(LabelSheet, NumericPhonesKeepTheirTextAndTheirSigns) {
    struct Case {
        std::string phone;
        std::string written;  // the engine's entry
        CellValue cell;
    } cases[] = {
        {"+86-755", "SetText C1 \"+86-755\"", Text("+86-755")},
        {"0755123", "SetText C1 \"0755123\"", Text("0755123")},  // no number 755123
        {"555 0100", "SetText C1 \"555 0100\"", Text("555 0100")},
    };
    for (const Case& c : cases) {
        SheetRun run(Label({}, {"发件电话=C1"}));
        LabelSheetRecord record = Record(1, "SV001CN");
        record.record.senderPhone = c.phone;
        ASSERT_TRUE(run.Print({record}).ok);
        EXPECT_EQ(run.engine.OperationsStartingWith("SetText C1"), std::vector<std::string>{c.written}) << c.phone;
        EXPECT_EQ(run.Cell("C1"), c.cell) << c.phone;
        // Without a "序号" cell the label reports no serial.
        EXPECT_EQ(run.Print({record}).labels.at(0).serial, std::nullopt);
    }
}

TEST(LabelSheet, AnEmptySheetIsNotPrinted) {
    SheetRun run(Label({}, {"内部单号=A1"}));
    const LabelSheetOutcome outcome = run.Print({}, 3, 0);
    EXPECT_TRUE(outcome.ok);
    EXPECT_TRUE(outcome.labels.empty());
    EXPECT_EQ(outcome.prints, 0);
    EXPECT_TRUE(run.engine.operations.empty());
    EXPECT_TRUE(run.ScratchFolderEmpty());
    EXPECT_EQ(run.state, LabelSheetState());
}

TEST(LabelSheet, CopiesArePrintedEachAndAFailedOneFailsTheSheet) {
    struct Case {
        int answer;
        bool everyPrintFails;
        std::set<int> failing;
        int prints;
        bool ok;
    } cases[] = {
        {109, false, {}, 9, true},  // the force mark prints 9 copies all the same
        {3, false, {2}, 2, false},  // the third copy is still tried
        {2, true, {}, 0, false},
    };
    for (const Case& c : cases) {
        SheetRun run(Label({}, {"内部单号=A1"}));
        run.engine.printFails = c.everyPrintFails;
        run.engine.failingPrints = c.failing;
        const LabelSheetOutcome outcome = run.Print({Record(4, "SV004CN"), Record(5, "SV005CN")}, c.answer);
        const int copies = c.answer % 10;
        EXPECT_EQ(outcome.copies, copies) << c.answer;
        EXPECT_EQ(run.engine.OperationsStartingWith("Print"),
                  std::vector<std::string>(static_cast<std::size_t>(copies), "Print 1-1 x1 \"Labels\""))
            << c.answer;
        EXPECT_EQ(outcome.prints, c.prints) << c.answer;
        EXPECT_EQ(outcome.ok, c.ok) << c.answer;
        EXPECT_EQ(outcome.message, c.ok ? "" : std::string(kLabelPrintFailed)) << c.answer;
        // Marks only when every copy printed; the records are done either way.
        EXPECT_EQ(outcome.MarkIds(), c.ok ? std::vector<int>{4} : std::vector<int>{}) << c.answer;
        EXPECT_EQ(outcome.recordsDone, 1u) << c.answer;
    }
}

TEST(LabelSheet, TheScratchWorkbookIsGoneOnEveryPath) {
    struct Case {
        const char* what;
        bool startFails, openFails, printFails;
        std::string message;
    } cases[] = {
        {"printed", false, false, false, ""},
        {"print failed", false, false, true, std::string(kLabelPrintFailed)},
        {"open failed", false, true, false, ExcelWorkbook::kOpenFailedMessage},
        {"no engine", true, false, false, ExcelWorkbook::kNoEngineMessage},
    };
    for (const Case& c : cases) {
        SheetRun run(Label({}, {"内部单号=A1"}));
        run.engine.startFails = c.startFails;
        run.engine.openFails = c.openFails;
        run.engine.printFails = c.printFails;
        const LabelSheetOutcome outcome = run.Print({Record(1, "SV001CN")});
        EXPECT_EQ(outcome.message, c.message) << c.what;
        // The sheet still says what it held, so the caller moves on.
        EXPECT_EQ(outcome.recordsDone, 1u) << c.what;
        EXPECT_TRUE(run.ScratchFolderEmpty()) << c.what;
        if (c.startFails) continue;
        // "Open <folder>/BILL_<tick><random>.xls"
        const std::vector<std::string> opened = run.engine.OperationsStartingWith("Open ");
        ASSERT_EQ(opened.size(), 1u) << c.what;
        const std::filesystem::path file = opened[0].substr(5);
        EXPECT_EQ(file.parent_path(), run.dir.Path()) << c.what;
        EXPECT_EQ(file.filename().string().rfind("BILL_", 0), 0u) << c.what;
        EXPECT_EQ(file.extension(), ".xls") << c.what;
    }

    SheetRun missingFolder(Label({}, {"内部单号=A1"}));
    const LabelSheetJob job{missingFolder.engine,
                            missingFolder.dir.Path() / "gone",
                            "",
                            *missingFolder.layout,
                            missingFolder.options,
                            nullptr,
                            "",
                            1,
                            kSerialContinue};
    const std::vector<LabelSheetRecord> one = {Record(1, "SV001CN")};
    EXPECT_EQ(PrintLabelSheet(job, one, missingFolder.state).message, kScratchWorkbookFailed);
    EXPECT_TRUE(missingFolder.engine.operations.empty());
}

TEST(ScratchWorkbook, ANameIsHeldByOneJobAndGoesWithIt) {
    test::TempDir dir;
    std::filesystem::path firstPath;
    {
        std::optional<ScratchWorkbook> first = ScratchWorkbook::Reserve(dir.Path(), "TAB_");
        std::optional<ScratchWorkbook> second = ScratchWorkbook::Reserve(dir.Path(), "TAB_");
        ASSERT_TRUE(first && second);
        EXPECT_NE(first->Path(), second->Path());
        EXPECT_EQ(first->Path().parent_path(), dir.Path());
        EXPECT_TRUE(std::filesystem::exists(first->Path()));
        firstPath = first->Path();
        // Moving hands the file on; only the last holder removes it.
        ScratchWorkbook moved(std::move(*first));
        first.reset();
        EXPECT_TRUE(std::filesystem::exists(firstPath));
    }
    EXPECT_FALSE(std::filesystem::exists(firstPath));
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

TEST(LabelSheet, WithoutATemplateNothingIsPrinted) {
    SheetRun run(nullptr);
    const LabelSheetOutcome outcome = run.Print({Record(1, "SV001CN")});
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.message, kNoLabelTemplate);
    EXPECT_TRUE(outcome.labels.empty());
    EXPECT_TRUE(run.engine.operations.empty());
}

TEST(LabelSheet, BarcodesAndTheQrCodeArePlacedFromTheirBitmaps) {
    // Two labels across; the fake grid's cells are 48 × 15 points, the
    // pictures sit 2 points into their cell.
    SheetRun run(
        Label({"横向标签个数=2", "横向每标签占有栏数=3", "内单条码像素高=60", "内单条码宽=120", "参考号条码方向=1",
               "参考号条码宽=90", "二维码宽=80", "<二维码定义开始>[运单号]<二维码定义结束>"},
              {"内单条码位图=A2", "参考号条码位图=B3", "参考号条码位图2=B4", "二维码位图=C5"}));
    LabelSheetRecord first = Record(1, "SV0001CN");
    first.record.referenceNumber = "REF42";
    LabelSheetRecord second = Record(2, "SV0002CN");  // no reference number: no reference barcode
    ASSERT_TRUE(run.Print({first, second}).ok);

    const auto code128 = [](const std::string& text, int height, int direction) {
        return MakeCode128Bitmap(text, height, false, {}, direction)->FileBytes();
    };
    const auto qr = [](const std::string& text) { return DrawQr(*QrSymbol::Encode(text))->FileBytes(); };
    struct Case {
        SheetPoint at;
        double width, height;
        std::string bytes;
    } cases[] = {
        {{2, 17}, 120, -1, code128("SV0001CN", 60, -1)},
        {{50, 32}, -1, 90, code128("REF42", 20, 1)},  // turned: the width key is its height
        {{50, 47}, -1, 90, code128("REF42", 20, 1)},  // the same picture again
        {{98, 62}, 80, 80, qr("SV0001CN")},
        {{146, 17}, 120, -1, code128("SV0002CN", 60, -1)},  // label 1: 3 columns right
        {{242, 62}, 80, 80, qr("SV0002CN")},
    };
    const std::vector<RecordingEngine::Picture>& pictures = run.Saved().pictures;
    ASSERT_EQ(pictures.size(), std::size(cases));
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        EXPECT_EQ(pictures[i].at, cases[i].at) << i;
        EXPECT_EQ(pictures[i].width, cases[i].width) << i;
        EXPECT_EQ(pictures[i].height, cases[i].height) << i;
        EXPECT_TRUE(pictures[i].bytes == cases[i].bytes) << i;
    }
    // No bitmap file is left anywhere in the folder.
    EXPECT_TRUE(run.ScratchFolderEmpty());
}

}  // namespace
}  // namespace tallux
