// What the server decodes of the pages' requests: a form body (the
// remote-area search's) and the price page's query parameters, and the text
// it echoes into those pages. Decoding takes back what encoding every byte
// gives, a repeated name keeps its first value, a search request holds a
// country and a postcode that are not blank, postcodes meet both ways, a
// price page request holds only values the page can show, and an escaped
// text holds no markup and unescapes to itself.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "server/FormBody.h"
#include "server/HtmlText.h"
#include "server/PricePage.h"
#include "server/QueryString.h"
#include "server/RemoteAreaAnswer.h"

namespace {

using namespace tallux::server;
using tallux::fuzz::Check;

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

void CheckFormDecoding(std::string_view body) {
    const std::string decoded = FormDecode(body);
    Check(decoded.size() <= body.size(), "form decoding made a text longer");
    Check(FormDecode(tallux::fuzz::PercentEncodeAll(body, true)) == body, "an encoded text does not form-decode back");
    if (body.find_first_of("%+") == std::string_view::npos) Check(decoded == body, "a plain text changed");

    // The items the slow way: split at "&", skip those without "=", keep
    // the first value of a name.
    const FormFields fields(body);
    std::vector<std::pair<std::string, std::string>> firsts;
    for (std::string_view item : tallux::fuzz::SplitInput(body, "&", SIZE_MAX)) {
        std::size_t equals = item.find('=');
        if (equals == std::string_view::npos) continue;
        std::string name = FormDecode(item.substr(0, equals));
        bool known = false;
        for (const auto& first : firsts) known = known || first.first == name;
        if (!known) firsts.emplace_back(std::move(name), FormDecode(item.substr(equals + 1)));
    }
    for (const auto& [name, value] : firsts) Check(fields.Get(name) == value, "a form name without its first value");

    // The search the slow way: both fields, the country trimmed and
    // upper-cased, neither blank.
    const std::optional<std::string> country = fields.Get("selectedCtry");
    const std::optional<std::string> postcode = fields.Get("inputPostalCode");
    std::optional<RemoteAreaRequest> expected;
    if (country && postcode) {
        std::string_view trimmed = *country;
        while (!trimmed.empty() && Blank(trimmed.front())) trimmed.remove_prefix(1);
        while (!trimmed.empty() && Blank(trimmed.back())) trimmed.remove_suffix(1);
        std::string upper;
        for (char c : trimmed) upper += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        if (!upper.empty() && !PostcodeKey(*postcode).empty()) expected = RemoteAreaRequest{upper, *postcode};
    }
    const std::optional<RemoteAreaRequest> search = ParseRemoteAreaRequest(body);
    Check(search.has_value() == expected.has_value(), "a search taken or refused against its fields");
    if (search)
        Check(search->country == expected->country && search->postcode == expected->postcode,
              "a search other than its fields");
}

void CheckPostcodes(std::string_view input) {
    const std::size_t half = input.size() / 2;
    const std::string_view a = input.substr(0, half), b = input.substr(half);
    const std::string key = PostcodeKey(a);
    Check(PostcodeKey(key) == key, "a postcode key changed by keying again");
    for (char c : key) Check(!Blank(c) && !(c >= 'a' && c <= 'z'), "a postcode key with a blank or lower case");
    Check(PostcodesMeet(a, b) == PostcodesMeet(b, a), "postcodes meet one way only");
    Check(PostcodesMeet(a, a) == !key.empty(), "a postcode does not meet itself");
    if (PostcodesMeet(a, b)) {
        const std::string other = PostcodeKey(b);
        Check(key.rfind(other, 0) == 0 || other.rfind(key, 0) == 0, "postcodes meet without a common prefix");
    }
}

void CheckPricePage(std::string_view input) {
    const QueryString query(input);
    const std::optional<PricePageRequest> request = ParsePricePageRequest(query);
    if (!request) return;
    Check(query.Get("w") == request->site && !request->site.empty(), "a page site other than w");
    Check(query.Get("cdes") == request->destinationGbk, "a page destination other than cdes");
    Check(request->itemType >= 0 && request->itemType <= 2, "a page item type beyond 0 to 2");
    Check(request->grams > 0, "a page weight not above 0");
    Check(!request->destinationGbk.empty() && request->destinationGbk.size() <= 63, "a page destination too long");
    for (unsigned char c : request->destinationGbk) Check(c >= 0x20 && c != 0x7F, "a page destination with a control");
}

std::string Unescaped(std::string_view html) {
    static const std::pair<std::string_view, char> kEntities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&#39;", '\''}};
    std::string out;
    for (std::size_t i = 0; i < html.size();) {
        bool entity = false;
        for (const auto& [name, c] : kEntities) {
            if (html.substr(i, name.size()) == name) {
                out += c;
                i += name.size();
                entity = true;
                break;
            }
        }
        if (!entity) {
            Check(html[i] != '&', "an ampersand that starts no entity");
            out += html[i++];
        }
    }
    return out;
}

void CheckEscape(std::string_view text) {
    const std::string escaped = HtmlEscape(text);
    Check(escaped.find_first_of("<>\"'") == std::string::npos, "markup left in an escaped text");
    Check(Unescaped(escaped) == text, "an escaped text does not unescape back");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = tallux::fuzz::AsText(data, size);
    CheckFormDecoding(input);
    CheckPostcodes(input);
    CheckPricePage(input);
    CheckEscape(input);
    return 0;
}
