#include "cli/PlacesCommand.h"

#include <algorithm>
#include <filesystem>
#include <ostream>

#include "addressbook/JapanAddressTable.h"
#include "addressbook/WorldCityTable.h"
#include "cli/JsonObjectWriter.h"
#include "cli/Subcommands.h"
#include "text/GbkCodec.h"

namespace tallux {

namespace {

namespace fs = std::filesystem;

constexpr Subcommand<PlacesAction> kActions[] = {
    {"info", PlacesAction::Info, 0, 0, "places info takes no arguments"},
    {"postcode", PlacesAction::Postcode, 1, 1, "places postcode needs CODE"},
    {"city", PlacesAction::City, 1, 1, "places city needs TEXT"},
    {"states", PlacesAction::States, 1, 1, "places states needs CC"},
    {"jp", PlacesAction::Japan, 1, 2, "places jp needs CODE, then --english or nothing"},
};

// As many cities as the world-city dialog lists for a part of a name.
constexpr int kMostContaining = 1000;

std::string LoadJson(const WorldCityLoad& load) {
    return std::string("{\"loaded\":") + (load.loaded ? "true" : "false") +
           ",\"countries\":" + std::to_string(load.countries) + ",\"cities\":" + std::to_string(load.cities) +
           ",\"skipped\":" + std::to_string(load.skippedLines) + "}";
}

std::string LoadJson(const JapanAddressLoad& load) {
    return std::string("{\"loaded\":") + (load.loaded ? "true" : "false") +
           ",\"prefectures\":" + std::to_string(load.prefectures) + ",\"cities\":" + std::to_string(load.cities) +
           ",\"towns\":" + std::to_string(load.towns) + ",\"skipped\":" + std::to_string(load.skippedLines) + "}";
}

std::string JapanUtf8(std::string_view gbk) { return Utf16ToUtf8(JapanTextToUtf16(gbk)); }

// The cities as the dialog's list shows a search's result: last collected first.
int PrintCities(const WorldCityTable& table, const std::vector<int>& cities, std::ostream& out) {
    for (auto city = cities.rbegin(); city != cities.rend(); ++city) {
        const WorldCity entry = table.City(*city);
        JsonObjectWriter json;
        json.AddText("country", GbkToUtf8(entry.country));
        json.AddText("state", GbkToUtf8(entry.state));
        json.AddText("city", GbkToUtf8(entry.name));
        json.AddText("zipBegin", GbkToUtf8(entry.zipBegin));
        json.AddText("zipEnd", GbkToUtf8(entry.zipEnd));
        out << json.Finish() << '\n';
    }
    return cities.empty() ? 1 : 0;
}

int WorldCities(const PlacesRequest& request, const fs::path& home, std::ostream& out, std::ostream& err) {
    WorldCityTable table;
    const WorldCityLoad load = table.LoadFile((home / WorldCityTable::kFileName).string());
    if (!load.loaded) {
        err << "tallux-cli: " << load.message << '\n';
        return 1;
    }
    // A text GBK cannot hold is in no name or code.
    const std::optional<std::string> text = Utf8ToGbkExactly(request.argument);
    if (request.action == PlacesAction::States) {
        const std::optional<int> country = text ? table.FindCountry(*text) : std::nullopt;
        if (!country) {
            err << "tallux-cli: no country " << request.argument << " in the world-city table\n";
            return 1;
        }
        for (const WorldCityState& state : table.States(*country)) {
            JsonObjectWriter json;
            json.AddText("country", GbkToUtf8(table.CountryCode(*country)));
            json.AddText("state", GbkToUtf8(state.state));
            json.AddInteger("cities", state.cities);
            out << json.Finish() << '\n';
        }
        return 0;
    }
    std::vector<int> cities;
    if (text && request.action == PlacesAction::Postcode) {
        cities = table.FindCitiesByPostcode(*text);
    } else if (text) {
        if (const std::optional<int> named = table.FindCityByName(*text))
            cities = {*named};
        else
            cities = table.FindCitiesContaining(*text, kMostContaining);
    }
    if (PrintCities(table, cities, out) == 0) return 0;
    err << "tallux-cli: no city " << (request.action == PlacesAction::Postcode ? "with the postal code " : "named ")
        << request.argument << '\n';
    return 1;
}

int JapaneseTowns(const PlacesRequest& request, const fs::path& home, std::ostream& out, std::ostream& err) {
    JapanAddressTable table;
    const JapanAddressLoad load = table.LoadFile((home / JapanAddressTable::kFileName).string());
    if (!load.loaded) {
        err << "tallux-cli: " << load.message << '\n';
        return 1;
    }
    const std::vector<int> towns = table.FindTownsByPostcode(request.argument);
    for (int town : towns) {
        const std::optional<JapanAddress> address = table.ComposeJapanAddress(town, !request.english);
        JsonObjectWriter json;
        json.AddInteger("index", town);
        json.AddText("postcode", address->postcode);
        json.AddText("address", JapanUtf8(address->address));
        json.AddText("province", JapanUtf8(address->province));
        json.AddText("city", JapanUtf8(address->city));
        json.AddText("country", GbkToUtf8(address->country));
        out << json.Finish() << '\n';
    }
    if (!towns.empty()) return 0;
    err << "tallux-cli: no town with the postal code " << request.argument << '\n';
    return 1;
}

}  // namespace

std::optional<PlacesRequest> ParsePlacesRequest(const std::vector<std::string>& words, std::string& why) {
    if (words.empty()) {
        why = "places needs info, postcode, city, states or jp";
        return std::nullopt;
    }
    const Subcommand<PlacesAction>* action = MatchSubcommand<PlacesAction>(kActions, words, "places", why);
    if (!action) return std::nullopt;
    PlacesRequest request;
    request.action = action->action;
    if (words.size() > 1) request.argument = words[1];
    if (words.size() > 2) {
        if (words[2] != "--english") {
            why = action->usage;
            return std::nullopt;
        }
        request.english = true;
    }
    return request;
}

int RunPlacesCommand(const PlacesRequest& request, const std::string& programDirectory, std::ostream& out,
                     std::ostream& err) {
    const fs::path home(programDirectory);
    switch (request.action) {
    case PlacesAction::Info: {
        WorldCityTable cities;
        JapanAddressTable japan;
        const WorldCityLoad cityLoad = cities.LoadFile((home / WorldCityTable::kFileName).string());
        const JapanAddressLoad japanLoad = japan.LoadFile((home / JapanAddressTable::kFileName).string());
        out << "{\"cities\":" << LoadJson(cityLoad) << ",\"japan\":" << LoadJson(japanLoad) << "}\n";
        if (!cityLoad.loaded || cityLoad.skippedLines > 0) err << "tallux-cli: " << cityLoad.message << '\n';
        if (!japanLoad.loaded || japanLoad.skippedLines > 0) err << "tallux-cli: " << japanLoad.message << '\n';
        return 0;
    }
    case PlacesAction::Postcode:
    case PlacesAction::City:
    case PlacesAction::States: return WorldCities(request, home, out, err);
    case PlacesAction::Japan: return JapaneseTowns(request, home, out, err);
    }
    return 1;
}

int CopyPlaceData(const std::string& programDirectory, std::ostream& out, std::ostream& err) {
    const fs::path source(TALLUX_PLACE_DATA);
    int status = 0;
    for (const char* name : {WorldCityTable::kFileName, JapanAddressTable::kFileName}) {
        std::error_code error;
        if (!fs::exists(source / name, error)) {
            err << "tallux-cli: " << (source / name).string() << " is missing; " << name << " not copied\n";
            continue;
        }
        const bool copied =
            fs::copy_file(source / name, fs::path(programDirectory) / name, fs::copy_options::update_existing, error);
        if (error) {
            err << "tallux-cli: cannot copy " << name << " into " << programDirectory << ": " << error.message()
                << '\n';
            status = 1;
        } else if (copied) {
            out << "place data: " << name << " copied to " << programDirectory << '\n';
        }
    }
    return status;
}

}  // namespace tallux
