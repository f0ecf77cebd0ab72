#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallux {

// What loading city.dat gave. A table that was not loaded finds nothing.
struct WorldCityLoad {
    bool loaded = false;
    int countries = 0;
    int cities = 0;
    int skippedLines = 0;  // bad record lines, left out
    // Why the table was not loaded, or what it holds and what was skipped.
    std::string message;
};

// One city entry; views into the table's text area (GBK), valid while the
// table is neither loaded again nor destroyed.
struct WorldCity {
    std::string_view country;   // two letters
    std::string_view state;     // 0 to 3 letters or digits
    std::string_view name;      // 1 to 63 bytes
    std::string_view zipBegin;  // 0 to 7 bytes
    std::string_view zipEnd;    // 0 to 7 bytes; the begin when the file left it empty
};

// One state of a country: a run of consecutive city entries.
struct WorldCityState {
    std::string_view state;
    int firstCity = 0;
    int cities = 0;
};

// The world-city table: cities of many countries with their state codes and
// postal-code ranges, read once from city.dat beside the program and never
// changed, for the world-city dialog and the form's city popup.
//
// city.dat is UTF-8 text: the first line "#tallux-city 1", then one city per
// line, CC, STATE, CITY, ZIP_BEGIN and ZIP_END separated by tabs (see
// WorldCityTable.cpp for what each may hold). A bad line is skipped and
// counted; a file without the first line, over 64 MiB or without any good
// line leaves the table not loaded.
//
// The table is one block per part, as the lookups want it: the cities
// ordered by country, then state, then file order (so a country's and a
// state's cities are consecutive), the countries with their first and last
// city, one text area, and two arrays of city indexes, ordered by name and
// by range begin, both ignoring ASCII case. Texts are GBK. Every lookup
// ignores ASCII case, and a text search never matches inside a double-byte
// character.
class WorldCityTable {
public:
    static constexpr const char* kFileName = "city.dat";
    static constexpr std::string_view kHeader = "#tallux-city 1";

    // Replaces the table with path's cities (or none).
    WorldCityLoad LoadFile(const std::string& path);
    // The same from the bytes of a file.
    WorldCityLoad LoadText(std::string_view text);

    bool IsLoaded() const { return !cities_.empty(); }

    int CountryCount() const { return static_cast<int>(countries_.size()); }
    // "" and -1 for an index outside the table.
    std::string_view CountryCode(int country) const;
    int CountryFirstCity(int country) const;
    int CountryLastCity(int country) const;  // inclusive
    // The distinct states of a country's cities in table order.
    std::vector<WorldCityState> States(int country) const;

    int CityCount() const { return static_cast<int>(cities_.size()); }
    // Empty views for an index outside the table.
    WorldCity City(int city) const;

    // The first country whose code is code.
    std::optional<int> FindCountry(std::string_view code) const;
    // A city named name (the first of them in name order).
    std::optional<int> FindCityByName(std::string_view name) const;
    // The cities whose range covers code, in the order they are collected:
    // from the last range begin not above code down to the first. Only
    // range begins of code's length take part: one equal to code, or one
    // below it whose range end (compared bytewise) is not below code. An empty
    // code finds nothing.
    std::vector<int> FindCitiesByPostcode(std::string_view code) const;
    // At most max cities whose name contains text, in name order. An empty
    // text finds nothing.
    std::vector<int> FindCitiesContaining(std::string_view text, int max) const;

private:
    struct CountryEntry {
        char code[8];
        std::int32_t firstCity;
        std::int32_t lastCity;
    };
    struct CityEntry {
        char zipBegin[8];
        char zipEnd[8];
        std::uint32_t text;  // country, state and name, each ending in NUL
    };
    static_assert(sizeof(CountryEntry) == 16 && sizeof(CityEntry) == 20);

    void Clear();
    std::string_view TextAt(std::uint32_t offset) const;
    std::string_view Name(std::uint32_t city) const;
    static std::string_view ZipBegin(const CityEntry& entry) { return entry.zipBegin; }

    std::vector<CountryEntry> countries_;
    std::vector<CityEntry> cities_;
    std::string texts_;
    std::vector<std::uint32_t> byName_;
    std::vector<std::uint32_t> byPostcode_;
};

}  // namespace tallux
