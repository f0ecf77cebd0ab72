#include "print/PrintConfirm.h"

#include <algorithm>

namespace tallux {

PrintConfirmSetup PrintConfirmStart(TemplateKind document) {
    switch (document) {
    case TemplateKind::Invoice: return {"形式发票打印确认", 2, false};
    case TemplateKind::Waybill: return {"面单打印确认", 1, true};
    case TemplateKind::Label: break;
    }
    return {"标签打印确认", 1, true};
}

int PrintConfirmResult(int copies, bool force) {
    return std::clamp(copies, kLeastCopies, kMostCopies) + (force ? kForcedCopies : 0);
}

int SheetCopies(int answer) { return std::clamp(answer % 10, kLeastCopies, kMostCopies); }

bool IsForced(int answer) { return answer >= kForcedCopies; }

}  // namespace tallux
