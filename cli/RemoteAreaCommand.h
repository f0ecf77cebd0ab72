#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace tallux {

struct ServerSettings;

// tallux-cli remote-area --country CC --postcode P: the pre-entry form's
// remote-area search, asked of the service the settings name (remote-area=
// in tallux.conf, --remote-area, else the central server).
struct RemoteAreaCommandRequest {
    std::string country;   // two ASCII letters, upper case
    std::string postcode;  // UTF-8, as given
};

// nullopt with why set when the words make no request (usage, exit 2): an
// unknown or repeated option, a missing one, a country that is not two
// ASCII letters.
std::optional<RemoteAreaCommandRequest> ParseRemoteAreaCommand(const std::vector<std::string>& words, std::string& why);

// Prints {"country","postcode","count","entries":[{"cells","postcode"}…],
// "text"} with every entry and the clipboard text (count 0, no entries and
// "" when the postcode is not remote); 1 with the message on err for a
// postcode under three characters or a service that did not answer.
int RunRemoteAreaCommand(const RemoteAreaCommandRequest& request, const ServerSettings& settings, std::ostream& out,
                         std::ostream& err);

}  // namespace tallux
