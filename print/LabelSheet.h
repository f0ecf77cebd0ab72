#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "net/DestinationTable.h"
#include "print/LabelLayout.h"
#include "print/LabelValues.h"
#include "print/SpreadsheetEngine.h"
#include "store/GoodsLineRecord.h"
#include "store/GoodsNameDictionary.h"
#include "store/ShipmentRecord.h"

namespace tallux {

// Filling and printing one sheet of labels: the labels of the records at
// the front of a label command's batch, each at its place in the layout's
// grid, with its barcode and QR pictures, printed copies times.
//
// The caller fetches the records (local store or server) and keeps the
// batch; the sheet says how far it got, so the caller drops the records
// printed completely from the batch's front and sets the marks of the
// labelled records only once the whole sheet printed. Everything read
// comes in as arguments (the layout holds its template), so a command that
// took its template and options at its start prints with exactly those.

inline constexpr std::string_view kNoLabelTemplate = "没有选择可用的标签模版。";
inline constexpr std::string_view kLabelPrintFailed = "标签打印失败。";

// serialStart of a sheet: ≥ 0 sets the serial counter to it, then each
// label counts on from there.
inline constexpr int kSerialContinue = -1;   // counts on from the last sheet
inline constexpr int kSerialUncounted = -2;  // writes the counter without counting (linked labels)

// What one sheet of a label command hands to the next.
struct LabelSheetState {
    // The piece the next label is of (1-based) in piece mode, which the
    // command starts at 1 when the template has "分单序"; −1: one label a
    // record.
    int pieceIndex = -1;
    int pieceCount = 1;  // the pieces of the record being labelled
    int serial = 0;      // "序号": the serial counter, kept across commands
    friend bool operator==(const LabelSheetState&, const LabelSheetState&) = default;
};

// One record of the batch as the caller fetched it.
struct LabelSheetRecord {
    int id = 0;  // local id, or the server's id of the record
    ShipmentRecord record{};
    std::vector<GoodsLineRecord> goods;            // its own goods lines in store order
    std::optional<DestinationRecord> destination;  // the entry of its destination, if any
};

// One label of a sheet, in fill order.
struct SheetLabel {
    std::size_t record = 0;  // index into the sheet's records
    int id = 0;
    std::string waybill;        // GBK
    int pieceIndex = -1;        // −1 outside piece mode
    int pieces = 0;             // the record's pieces, in piece mode
    std::optional<int> serial;  // "序号" as written; nullopt when the template has no cell for it
    // "2/3" in piece mode, else nullopt.
    std::optional<std::string> Piece() const;
    friend bool operator==(const SheetLabel&, const SheetLabel&) = default;
};

// Which labels a sheet of perSheet labels holds, taken from the front of
// records, and the state after it: one label a record, or in piece mode one
// a piece, a record's later pieces going on to the next sheet when this one
// is full. recordsDone counts the records, from the front, whose last label
// is on the sheet. The serial counter follows serialStart's rule; the
// labels' serials are all set.
struct LabelSheetPlan {
    std::vector<SheetLabel> labels;
    std::size_t recordsDone = 0;
    LabelSheetState after;
};
LabelSheetPlan PlanLabelSheet(std::span<const LabelSheetRecord> records, int perSheet, const LabelSheetState& state,
                              int serialStart);

// Where and how one sheet is printed.
struct LabelSheetJob {
    SpreadsheetEngine& engine;
    std::filesystem::path scratchFolder;  // DATA_TEMP: the sheet's "BILL_…" workbook
    std::string printer;                  // the template's queue; empty: the system's default
    const LabelLayout& layout;            // with the label template (none: kNoLabelTemplate)
    const LabelOptions& options;          // LabelOptions::FromTemplate of the layout's template
    const GoodsNameDictionary* dictionary = nullptr;
    std::string customerAccount;  // GBK: "客户帐号"; empty when logged out
    int answer = 1;               // the print confirmation's answer: SheetCopies copies
    int serialStart = kSerialContinue;
};

struct LabelSheetOutcome {
    // The labels the sheet held, in fill order, and the records, from the
    // front of the batch, that are done with it. Also set when the sheet's
    // workbook could not be opened or printed, so that the caller drops
    // those records as it would after printing and reports them failed;
    // empty without a template.
    std::vector<SheetLabel> labels;
    std::size_t recordsDone = 0;
    int copies = 0;  // print calls asked for
    int prints = 0;  // print calls that succeeded
    bool ok = false;
    std::string message;  // UTF-8; empty when ok

    // The ids to mark as labelled, each once in fill order: every record
    // with a label on the sheet, and none unless every print call
    // succeeded.
    std::vector<int> MarkIds() const;
};

// Fills the sheet PlanLabelSheet gives for records in a scratch copy of the
// template's workbook (ScratchWorkbook, removed on every path) and prints
// pages 1–LabelPages of it SheetCopies(answer) times on job.printer; state
// becomes the plan's state after. A failed print call fails the sheet and
// the remaining copies are still printed. No records: nothing is opened or
// printed and the outcome is ok and empty. Values go where the layout puts
// them for label i: the LabelValues, "分单序" in piece mode, "序号";
// barcode and QR pictures are placed from their bitmaps' bytes (no picture
// when one cannot be made).
LabelSheetOutcome PrintLabelSheet(const LabelSheetJob& job, std::span<const LabelSheetRecord> records,
                                  LabelSheetState& state);

}  // namespace tallux
