#include "print/TemplateChoice.h"

#include <algorithm>

#include "print/TemplateFolder.h"
#include "text/GbkCodec.h"

namespace tallux {

TemplateChoiceList PrepareTemplateChoice(const std::filesystem::path& folder, TemplateKind kind,
                                         const PrintTemplate* current) {
    const std::string kindName(TemplateDialogName(kind));
    TemplateChoiceList list;
    list.kind = kind;
    list.caption = "选择当前启用的" + kindName + "模版";
    list.columnHeading = kindName + "模版名称";
    std::optional<std::vector<std::string>> names = ListTemplates(folder, kind);
    if (!names) {
        list.unreadable = "无法读取打印模版目录：\r\n" + folder.string() + "\r\n没有可选择的" + kindName + "模版。";
        return list;
    }
    list.names = std::move(*names);
    // The current template's name is the listed form of its files.
    if (current) {
        const auto found = std::find(list.names.begin(), list.names.end(), current->NameGbk());
        if (found != list.names.end()) list.currentRow = static_cast<int>(found - list.names.begin());
    }
    return list;
}

std::string TemplateChoiceStatus(std::string_view nameGbk) {
    if (nameGbk.empty()) return "↑请选择";
    return "当前选择：" + GbkToUtf8(nameGbk);
}

TemplateChoiceResult ConfirmTemplateChoice(const std::filesystem::path& folder, TemplateKind kind,
                                           std::string_view nameGbk, CurrentTemplates& current) {
    if (nameGbk.empty()) return {};
    std::shared_ptr<const PrintTemplate> loaded = LoadTemplate(folder, kind, nameGbk);
    if (!loaded) return {TemplateChoiceOutcome::LoadFailed, kTemplateChoiceLoadFailed};
    current.Replace(kind, std::move(loaded));
    return {TemplateChoiceOutcome::Selected, {}};
}

}  // namespace tallux
