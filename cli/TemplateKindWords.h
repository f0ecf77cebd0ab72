#pragma once

#include <optional>
#include <string_view>

#include "print/TemplateKinds.h"

namespace tallux {

// The words the commands take and print for the template kinds: "invoice",
// "waybill", "label".
std::string_view TemplateKindWord(TemplateKind kind);
// nullopt for any other word (the words are lower case only).
std::optional<TemplateKind> TemplateKindFromWord(std::string_view word);

}  // namespace tallux
