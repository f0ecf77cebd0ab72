#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "print/CurrentTemplates.h"
#include "print/PrintTemplate.h"
#include "print/TemplateKinds.h"

namespace tallux {

// What the template choice dialog (CTemplateSelectDlg) shows and does for
// one kind, without the window: the texts, the templates to choose from
// with the current one marked, and the confirmation that loads the choice
// before it replaces anything. The dialog only shows this and forwards the
// operator's choice.

inline constexpr const char* kTemplateChoiceLoadFailed = "模版加载失败，选择未完成。";

struct TemplateChoiceList {
    TemplateKind kind = TemplateKind::Label;
    std::string caption;        // "选择当前启用的%s模版" with the kind's dialog name (UTF-8)
    std::string columnHeading;  // "%s模版名称"
    // The listed names (GBK) in enumeration order; empty when the folder
    // could not be read (then unreadable holds what to tell instead).
    std::vector<std::string> names;
    // The row of the kind's current template; −1 when there is none or it
    // is not listed (any more).
    int currentRow = -1;
    std::optional<std::string> unreadable;  // UTF-8
};

// The list of folder's templates of kind, current being the kind's current
// template (may be null).
TemplateChoiceList PrepareTemplateChoice(const std::filesystem::path& folder, TemplateKind kind,
                                         const PrintTemplate* current);

// The status line under the list: "↑请选择" with nothing chosen, else
// "当前选择：%s" (UTF-8; nameGbk as listed).
std::string TemplateChoiceStatus(std::string_view nameGbk);

enum class TemplateChoiceOutcome {
    Unchanged,   // nothing was chosen
    Selected,    // loaded and made the kind's current template
    LoadFailed,  // it did not load; the kind's current template stays
};

struct TemplateChoiceResult {
    TemplateChoiceOutcome outcome = TemplateChoiceOutcome::Unchanged;
    std::string message;  // what to show (UTF-8); empty unless LoadFailed
};

// The dialog's OK with nameGbk chosen (empty: none): loads the template
// from folder (its files are read again even when it is the current one,
// a download may have replaced them) and, only when it loads, makes it
// the kind's current template.
TemplateChoiceResult ConfirmTemplateChoice(const std::filesystem::path& folder, TemplateKind kind,
                                           std::string_view nameGbk, CurrentTemplates& current);

}  // namespace tallux
