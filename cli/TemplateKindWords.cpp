#include "cli/TemplateKindWords.h"

#include <array>
#include <utility>

namespace tallux {

namespace {

constexpr std::array<std::pair<TemplateKind, std::string_view>, 3> kWords = {{
    {TemplateKind::Invoice, "invoice"},
    {TemplateKind::Waybill, "waybill"},
    {TemplateKind::Label, "label"},
}};

}  // namespace

std::string_view TemplateKindWord(TemplateKind kind) {
    for (const auto& [known, word] : kWords)
        if (known == kind) return word;
    return {};
}

std::optional<TemplateKind> TemplateKindFromWord(std::string_view word) {
    for (const auto& [kind, known] : kWords)
        if (known == word) return kind;
    return std::nullopt;
}

}  // namespace tallux
