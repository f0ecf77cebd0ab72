#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tallux::server {

// A form-encoded POST body as the client sends it: "+" is a blank, then %XX
// is decoded; other bytes, GBK ones included, stay as they are.
std::string FormDecode(std::string_view text);

// The name=value items of a form body, both sides decoded. An item without
// "=" is skipped; a repeated name keeps its first value.
class FormFields {
public:
    explicit FormFields(std::string_view body);

    std::optional<std::string> Get(std::string_view name) const;

private:
    std::map<std::string, std::string, std::less<>> values_;
};

}  // namespace tallux::server
