#include "print/LabelSheet.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <string_view>

#include "print/DocumentPictures.h"
#include "print/ExcelWorkbook.h"
#include "print/PrintConfirm.h"
#include "print/ScratchWorkbook.h"
#include "text/GbkCodec.h"

namespace tallux {

namespace {

constexpr std::string_view kScratchPrefix = "BILL_";
constexpr std::string_view kPieceName = "分单序";
constexpr std::string_view kSerialName = "序号";

std::string Gbk(std::string_view utf8) { return Utf8ToGbk(utf8); }

// Writes one label of the sheet into the open workbook.
class LabelFiller {
public:
    LabelFiller(ExcelWorkbook& workbook, const LabelSheetJob& job)
        : workbook_(workbook), job_(job), template_(*job.layout.Template()) {}

    void Fill(const LabelSheetRecord& fetched, const SheetLabel& label, int labelIndex) {
        const LabelSource source{fetched.record, fetched.goods, fetched.destination ? &*fetched.destination : nullptr,
                                 job_.dictionary, job_.customerAccount};
        for (const LabelValue& value : LabelValues(source, job_.options))
            Write(value.field >= 0 ? job_.layout.CellOf(value.field, labelIndex)
                                   : job_.layout.CellOf(value.name, labelIndex),
                  value.text);
        if (label.pieceIndex >= 1)
            Write(job_.layout.CellOf(Gbk(kPieceName), labelIndex), PieceText(label.pieceIndex, label.pieces));
        if (label.serial) Write(job_.layout.CellOf(Gbk(kSerialName), labelIndex), SerialText(*label.serial));
        PlaceDocumentPictures(workbook_, template_, LabelBarcodeFamilies(), source, job_.options,
                              [&](std::string_view anchor) { return job_.layout.CellOf(anchor, labelIndex); });
    }

private:
    void Write(const std::optional<CellRef>& cell, const std::u16string& text) {
        if (cell) workbook_.WriteValue(cell->row, cell->column, text);
    }

    ExcelWorkbook& workbook_;
    const LabelSheetJob& job_;
    const PrintTemplate& template_;
};

}  // namespace

std::optional<std::string> SheetLabel::Piece() const {
    if (pieceIndex < 1) return std::nullopt;
    return std::to_string(pieceIndex) + "/" + std::to_string(pieces);
}

LabelSheetPlan PlanLabelSheet(std::span<const LabelSheetRecord> records, int perSheet, const LabelSheetState& state,
                              int serialStart) {
    LabelSheetPlan plan;
    LabelSheetState& s = plan.after;
    s = state;
    if (serialStart >= 0) s.serial = serialStart;
    const int labels = std::max(perSheet, 1);
    std::size_t next = 0;
    for (int i = 0; i < labels && next < records.size(); ++i) {
        const LabelSheetRecord& fetched = records[next];
        const bool pieceMode = s.pieceIndex >= 1;
        s.pieceCount = pieceMode ? static_cast<int>(fetched.record.pieces) : 1;
        if (serialStart != kSerialUncounted && s.serial < INT_MAX) ++s.serial;
        plan.labels.push_back({next, fetched.id, std::string(fetched.record.waybillNumber.view()),
                               pieceMode ? s.pieceIndex : -1, pieceMode ? s.pieceCount : 0, s.serial});
        // Without piece mode, and after the last piece, the record is done;
        // otherwise its next piece follows, on the next sheet when this one
        // is full.
        if (pieceMode && s.pieceIndex < s.pieceCount) {
            ++s.pieceIndex;
            continue;
        }
        if (pieceMode) s.pieceIndex = 1;
        ++next;
    }
    plan.recordsDone = next;
    return plan;
}

std::vector<int> LabelSheetOutcome::MarkIds() const {
    std::vector<int> ids;
    if (!ok) return ids;
    for (const SheetLabel& label : labels)
        if (std::find(ids.begin(), ids.end(), label.id) == ids.end()) ids.push_back(label.id);
    return ids;
}

LabelSheetOutcome PrintLabelSheet(const LabelSheetJob& job, std::span<const LabelSheetRecord> records,
                                  LabelSheetState& state) {
    LabelSheetOutcome outcome;
    const std::shared_ptr<const PrintTemplate>& labelTemplate = job.layout.Template();
    if (!labelTemplate) {
        outcome.message = kNoLabelTemplate;
        return outcome;
    }
    if (records.empty()) {
        outcome.ok = true;
        return outcome;
    }

    LabelSheetPlan plan = PlanLabelSheet(records, job.layout.PerSheet(), state, job.serialStart);
    state = plan.after;
    outcome.labels = std::move(plan.labels);
    outcome.recordsDone = plan.recordsDone;
    outcome.copies = SheetCopies(job.answer);
    for (std::size_t i = 0; i < outcome.labels.size(); ++i)
        if (!job.layout.CellOf(Gbk(kSerialName), static_cast<int>(i))) outcome.labels[i].serial.reset();

    // Declared before the workbook, so that the workbook is closed before
    // its file goes.
    std::optional<ScratchWorkbook> scratch = ScratchWorkbook::Reserve(job.scratchFolder, kScratchPrefix);
    if (!scratch) {
        outcome.message = kScratchWorkbookFailed;
        return outcome;
    }
    ExcelWorkbook workbook(job.engine);
    workbook.SetConfirmReplace(0);
    if (!workbook.OpenNewFromBytes(u"", scratch->Path(), labelTemplate->Workbook(), false)) {
        outcome.message = workbook.LastError();
        return outcome;
    }
    workbook.SetPrinter(job.printer);

    LabelFiller filler(workbook, job);
    for (std::size_t i = 0; i < outcome.labels.size(); ++i) {
        const SheetLabel& label = outcome.labels[i];
        filler.Fill(records[label.record], label, static_cast<int>(i));
    }

    const int pages = LabelPages(*labelTemplate, job.layout.PerSheet());
    for (int copy = 0; copy < outcome.copies; ++copy)
        if (workbook.PrintOut(1, pages, 1, false)) ++outcome.prints;
    workbook.SaveAndClose();
    outcome.ok = outcome.prints == outcome.copies;
    if (!outcome.ok) outcome.message = kLabelPrintFailed;
    return outcome;
}

}  // namespace tallux
