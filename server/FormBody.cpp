#include "server/FormBody.h"

#include "server/QueryString.h"

namespace tallux::server {

std::string FormDecode(std::string_view text) {
    std::string plus(text);
    for (char& c : plus)
        if (c == '+') c = ' ';
    return PercentDecode(plus);
}

FormFields::FormFields(std::string_view body) {
    while (!body.empty()) {
        std::size_t amp = body.find('&');
        std::string_view item = body.substr(0, amp);
        body = amp == std::string_view::npos ? std::string_view() : body.substr(amp + 1);
        std::size_t eq = item.find('=');
        if (eq == std::string_view::npos) continue;
        values_.emplace(FormDecode(item.substr(0, eq)), FormDecode(item.substr(eq + 1)));
    }
}

std::optional<std::string> FormFields::Get(std::string_view name) const {
    auto found = values_.find(name);
    if (found == values_.end()) return std::nullopt;
    return found->second;
}

}  // namespace tallux::server
