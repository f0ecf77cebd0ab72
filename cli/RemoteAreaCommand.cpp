#include "cli/RemoteAreaCommand.h"

#include <ostream>

#include "cli/JsonObjectWriter.h"
#include "net/ServerSettings.h"
#include "preentry/RemoteArea.h"
#include "text/GbkCodec.h"

namespace tallux {

namespace {

constexpr const char* kUsage = "remote-area takes --country CC --postcode P (CC: two letters)";

}  // namespace

std::optional<RemoteAreaCommandRequest> ParseRemoteAreaCommand(const std::vector<std::string>& words,
                                                               std::string& why) {
    std::optional<std::string> country, postcode;
    for (std::size_t i = 0; i < words.size(); i += 2) {
        std::optional<std::string>* value = words[i] == "--country"    ? &country
                                            : words[i] == "--postcode" ? &postcode
                                                                       : nullptr;
        if (!value || value->has_value() || i + 1 >= words.size()) {
            why = kUsage;
            return std::nullopt;
        }
        *value = words[i + 1];
    }
    if (!country || !postcode) {
        why = kUsage;
        return std::nullopt;
    }
    // The rule for a destination's code, with nothing around the letters.
    const std::optional<std::string> code =
        country->size() == 2 ? RemoteAreaCountry(u"", *country) : std::optional<std::string>();
    if (!code) {
        why = "--country needs two ASCII letters";
        return std::nullopt;
    }
    return RemoteAreaCommandRequest{*code, *postcode};
}

int RunRemoteAreaCommand(const RemoteAreaCommandRequest& request, const ServerSettings& settings, std::ostream& out,
                         std::ostream& err) {
    const std::u16string postcode = RemoteAreaPostcode(Utf8ToUtf16(request.postcode));
    const std::optional<std::string> body = RemoteAreaRequestBody(request.country, postcode);
    if (!body) {
        err << "tallux-cli: the postcode needs at least " << kRemoteAreaMinPostcode << " characters\n";
        return 1;
    }
    const Endpoint service = settings.RemoteAreaService();
    const RemoteAreaResult result = QueryRemoteArea(service, *body);
    if (!result.answered) {
        err << "tallux-cli: the remote-area service " << service.host << ':' << service.port << " did not answer\n";
        return 1;
    }
    out << "{\"country\":" << JsonQuote(request.country) << ",\"postcode\":" << JsonQuote(Utf16ToUtf8(postcode))
        << ",\"count\":" << result.entries.size() << ",\"entries\":[";
    const char* separator = "";
    for (const RemoteAreaEntry& entry : result.entries) {
        out << separator << "{\"cells\":[" << JsonQuote(Utf16ToUtf8(entry.cells[0])) << ','
            << JsonQuote(Utf16ToUtf8(entry.cells[1])) << ',' << JsonQuote(Utf16ToUtf8(entry.cells[2]))
            << "],\"postcode\":" << JsonQuote(Utf16ToUtf8(entry.postcode)) << '}';
        separator = ",";
    }
    out << "],\"text\":" << JsonQuote(Utf16ToUtf8(result.clipboardText)) << "}\n";
    return 0;
}

}  // namespace tallux
