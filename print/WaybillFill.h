#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "net/DestinationTable.h"
#include "net/ExpressKinds.h"
#include "print/LabelValues.h"
#include "print/PrintTemplate.h"
#include "print/SpreadsheetEngine.h"
#include "store/ShipmentRecord.h"

namespace tallux {

// Filling and printing one waybill: the sheet of one shipment on its
// waybill template, written from the label values (LabelValues) with the
// waybill's own differences (compositions, collect amounts, the item-type
// and payment marks), its barcode and QR pictures, its goods table and one
// sheet a piece.
//
// Everything the fill reads comes in as arguments (the template, the
// record with its goods lines, the queue), so a batch that took its
// templates and tables at its start prints with exactly those, and the
// tests decide every cell on a RecordingEngine. Linked documents (a label,
// an invoice) are not printed here: the outcome says what the template asks
// for and the caller prints them.

inline constexpr std::string_view kNoWaybillTemplate = "没有选择可用的面单模版。";
inline constexpr std::string_view kWaybillPiecesBelowOne = "件数小于1，面单未打印。";
inline constexpr std::string_view kWaybillPrintFailed = "面单打印失败。";

// What the template choice of one record looks at.
struct WaybillTemplateChoice {
    const KindList& kinds;
    const DestinationTable& destinations;
    // The restricted waybill templates (RestrictedWaybillTemplates::Templates),
    // in their order.
    std::span<const std::shared_ptr<const PrintTemplate>> restricted;
    // An express kind's own waybill template by its file stem ("TAB_<name>",
    // ExpressKind::waybillTemplate); null when it does not load. Unset: no
    // kind has one.
    std::function<std::shared_ptr<const PrintTemplate>(std::string_view fileStemGbk)> kindTemplate;
    // The current waybill template; may be null.
    std::shared_ptr<const PrintTemplate> current;
};

// The destination entry of a record: its destination's Chinese name in the
// table; nullptr when the table has none.
const DestinationRecord* WaybillDestination(const DestinationTable& destinations, const ShipmentRecord& record);

// The template a record's waybill prints with: when the record's express
// kind is known (by name, else by code), the first restricted template that
// admits the kind's code and the destination entry's code, else the kind's
// own template; otherwise, or when neither exists, the current one. Null
// when there is none at all (kNoWaybillTemplate).
std::shared_ptr<const PrintTemplate> ChooseWaybillTemplate(const WaybillTemplateChoice& choice,
                                                           const ShipmentRecord& record);

// Where and how one waybill is printed.
struct WaybillJob {
    SpreadsheetEngine& engine;
    std::filesystem::path scratchFolder;  // DATA_TEMP
    std::string printer;                  // the template's queue; empty: the system's default
    bool fromServer = false;              // a server record: its scratch file is "TABR_…", else "TAB_…"
};

struct WaybillOutcome {
    int prints = 0;       // print calls that succeeded
    bool ok = false;      // every print call succeeded
    std::string message;  // UTF-8; empty when ok
    // What the template links to the waybill: the label template's name
    // ("联动打印标签", GBK; empty: none) and the invoice copies
    // ("联动打印形式发票", 0: none).
    std::string linkedLabel;
    int linkedInvoiceCopies = 0;
};

// Fills the waybill of source on waybillTemplate (null: kNoWaybillTemplate)
// in a scratch copy of its workbook, made under a name no other job holds
// and removed on every path, and prints it: answer is the print
// confirmation's (SheetCopies copies; the force mark changes nothing). A
// template with "分单序" prints every piece with its "'p/n" copies times and
// nothing for fewer than one piece (kWaybillPiecesBelowOne). A failed print
// fails the waybill; the remaining prints are still tried.
WaybillOutcome PrintWaybillSheet(const WaybillJob& job, const std::shared_ptr<const PrintTemplate>& waybillTemplate,
                                 const LabelSource& source, int answer);

}  // namespace tallux
