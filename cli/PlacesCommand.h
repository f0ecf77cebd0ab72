#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace tallux {

// tallux-cli places: the world-city and Japanese address tables of one
// program directory (city.dat and addr_jp.dat beside the program), loaded as
// the client's start-up loads them and searched as the two dialogs search
// them. JSON lines to out, messages to err.
enum class PlacesAction {
    Info,      // places info          {"cities":{…},"japan":{…}}: what each file loaded
    Postcode,  // places postcode CODE {"country","state","city","zipBegin","zipEnd"} per city
    City,      // places city TEXT     the same, by name or else by a part of it (at most 1,000)
    States,    // places states CC     {"country","state","cities"} per state of the country
    Japan,     // places jp CODE [--english]   {"index","postcode","address","province","city","country"}
};

struct PlacesRequest {
    PlacesAction action = PlacesAction::Info;
    std::string argument;  // UTF-8 as typed
    bool english = false;  // Japan: the address in English
};

// The request the words after "places" make; nullopt with why set to the
// usage error (exit 2) when they make none.
std::optional<PlacesRequest> ParsePlacesRequest(const std::vector<std::string>& words, std::string& why);

// Carries out request in programDirectory. Returns the exit status: 0 when
// a line was printed (info always prints one), 1 when nothing was found or
// the table's file did not load (its message on err).
int RunPlacesCommand(const PlacesRequest& request, const std::string& programDirectory, std::ostream& out,
                     std::ostream& err);

// Copies city.dat and addr_jp.dat of the source tree's resources/places
// into programDirectory where they are missing or older, for the demo.
// Returns the exit status: 1 when a copy failed; a source tree without the
// files is only mentioned on err.
int CopyPlaceData(const std::string& programDirectory, std::ostream& out, std::ostream& err);

}  // namespace tallux
