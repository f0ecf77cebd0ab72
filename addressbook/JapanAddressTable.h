#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallux {

// What loading addr_jp.dat gave. A table that was not loaded has nothing.
struct JapanAddressLoad {
    bool loaded = false;
    int prefectures = 0;
    int cities = 0;
    int towns = 0;
    int skippedLines = 0;  // bad record lines, left out
    // Why the table was not loaded, or what it holds and what was skipped.
    std::string message;
};

// Views into the table's text areas (GBK), valid while the table is neither
// loaded again nor destroyed. Japanese names keep what GBK lacks as "&#n;".
struct JapanPrefecture {
    int number = 0;  // 1 to 47
    std::string_view japanese;
    std::string_view english;
    int firstCity = 0;
    int cities = 0;
};

struct JapanCity {
    std::string_view japanese;
    std::string_view english;
    int prefecture = 0;  // index into the prefectures
    int firstTown = 0;
    int towns = 0;
};

struct JapanTown {
    int postcode = 0;           // the seven digits as a number
    std::string_view japanese;  // may be empty: the city's own code
    std::string_view english;
    int prefecture = 0;
    int city = 0;
};

// A town's address as the pre-entry form takes it (GBK).
struct JapanAddress {
    std::string postcode;  // seven digits
    std::string address;   // prefecture, city and town on three lines (CR LF)
    std::string province;  // the prefecture, at most 30 characters
    std::string city;      // at most 30 characters
    std::string country;   // "日本" or "Japan"
};

// The Japanese address table: the prefectures of Japan, their cities and
// their town areas with seven-digit postal codes, each named in Japanese and
// in English, read once from addr_jp.dat beside the program and never
// changed, for the Japanese address dialog.
//
// addr_jp.dat is UTF-8 text: the first line "#tallux-addr-jp 1", then one town
// per line, POSTCODE, PREF, PREF_JA, PREF_EN, CITY_JA, CITY_EN, TOWN_JA and
// TOWN_EN separated by tabs (see JapanAddressTable.cpp for what each may
// hold). A bad line is skipped and counted; a file without the first line,
// over 64 MiB or without any good line leaves the table not loaded.
//
// Prefectures are ordered by number, cities by prefecture and first
// appearance, towns by city and file order, so the children of one parent
// are consecutive. Each part is one block; names live in two text areas,
// Japanese and English.
class JapanAddressTable {
public:
    static constexpr const char* kFileName = "addr_jp.dat";
    static constexpr std::string_view kHeader = "#tallux-addr-jp 1";

    // Replaces the table with path's towns (or none).
    JapanAddressLoad LoadFile(const std::string& path);
    // The same from the bytes of a file.
    JapanAddressLoad LoadText(std::string_view text);

    bool IsLoaded() const { return !towns_.empty(); }

    // Out-of-range indexes give an empty entry.
    int PrefectureCount() const { return static_cast<int>(prefectures_.size()); }
    JapanPrefecture Prefecture(int prefecture) const;
    int CityCount() const { return static_cast<int>(cities_.size()); }
    JapanCity City(int city) const;
    int TownCount() const { return static_cast<int>(towns_.size()); }
    JapanTown Town(int town) const;

    // The towns with the postal code, in table order: the first one found,
    // then the following ones sharing the code. code is seven digits or
    // "NNN-NNNN"; anything else finds nothing.
    std::vector<int> FindTownsByPostcode(std::string_view code) const;

    // The address of a town in Japanese or in English; nullopt for an index
    // outside the table. In English every "-" of the city name becomes a
    // blank, in the address as in the city. The address has no third line
    // when the town has no name.
    std::optional<JapanAddress> ComposeJapanAddress(int town, bool japanese) const;

private:
    struct PrefectureEntry {
        std::int32_t number;
        std::uint32_t japanese;
        std::uint32_t english;
        std::int32_t firstCity;
        std::int32_t cities;
    };
    struct CityEntry {
        std::uint32_t japanese;
        std::uint32_t english;
        std::int32_t prefecture;
        std::int32_t firstTown;
        std::int32_t towns;
    };
    struct TownEntry {
        std::int32_t postcode;
        std::uint32_t japanese;
        std::uint32_t english;
        std::int32_t prefecture;
        std::int32_t city;
    };

    void Clear();
    std::string_view Japanese(std::uint32_t offset) const { return japaneseTexts_.data() + offset; }
    std::string_view English(std::uint32_t offset) const { return englishTexts_.data() + offset; }

    std::vector<PrefectureEntry> prefectures_;
    std::vector<CityEntry> cities_;
    std::vector<TownEntry> towns_;
    std::string japaneseTexts_;
    std::string englishTexts_;
};

// A name of the table as the windows show it: GBK with its "&#n;" references
// read back.
std::u16string JapanTextToUtf16(std::string_view gbk);

}  // namespace tallux
