#pragma once

#include <string_view>

#include "print/TemplateKinds.h"

namespace tallux {

// CPrintConfirmDlg's rules (one of the shared names; the dialog itself is a
// window over these): what it starts with for each kind of document and
// the one number it answers with, which the print routines of labels,
// waybills and invoices decode each in their own way.
//
// The answer packs the copies (1–9) and the force box (+100); label sheets
// use only the copies. Callers that print take SheetCopies of the answer,
// so a number from anywhere else still prints 1–9 copies.
struct PrintConfirmSetup {
    std::string_view caption;  // UTF-8
    int copies;                // the copies box's first value
    bool force;                // whether the force box starts ticked
};

// The dialog's fixed texts (UTF-8).
struct PrintConfirmTexts {
    static constexpr std::string_view kCopiesLabel = "打印份数:";
    static constexpr std::string_view kCopiesHint = "份(有效值:1-9)";
    static constexpr std::string_view kForce = "强制打印上面所设份数";
    static constexpr std::string_view kConfirm = "确认打印 &S";
    static constexpr std::string_view kCancel = "放弃退出 &C";
};

inline constexpr int kLeastCopies = 1;
inline constexpr int kMostCopies = 9;
inline constexpr int kForcedCopies = 100;

// Invoice: 2 copies, force clear; label and waybill: 1 copy, force ticked.
PrintConfirmSetup PrintConfirmStart(TemplateKind document);

// The answer after OK: copies clamped to 1–9 (≤ 0 gives 1, ≥ 10 gives 9),
// plus kForcedCopies when force is ticked.
int PrintConfirmResult(int copies, bool force);

// The copies an answer prints: the answer modulo 10, clamped to 1–9 (109
// prints 9, 100 prints 1, a negative answer 1).
int SheetCopies(int answer);
// Whether the answer carries the force mark.
bool IsForced(int answer);

}  // namespace tallux
