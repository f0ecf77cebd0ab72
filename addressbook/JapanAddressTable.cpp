#include "addressbook/JapanAddressTable.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <numeric>
#include <unordered_map>

#include "addressbook/PlaceDataFile.h"
#include "text/GbkBytes.h"
#include "text/GbkCodec.h"
#include "text/StoredText.h"

namespace tallux {
namespace {

enum Field { kPostcode, kPrefecture, kPrefectureJa, kPrefectureEn, kCityJa, kCityEn, kTownJa, kTownEn, kFields };

// What each field of a line may hold. Names are UTF-8 without control
// characters, stored in GBK with "&#n;" for what GBK lacks, at most
// kLongestName bytes so stored.
enum class FieldKind { Postcode, Prefecture, Name, OptionalName };

constexpr FieldKind kFieldKinds[kFields] = {
    /* POSTCODE */ FieldKind::Postcode,      // seven digits
    /* PREF     */ FieldKind::Prefecture,    // two digits, 01 to 47
    /* PREF_JA  */ FieldKind::Name,          // the same for every line of one PREF
    /* PREF_EN  */ FieldKind::Name,          //
    /* CITY_JA  */ FieldKind::Name,          // a city is PREF with CITY_JA; its first line names it
    /* CITY_EN  */ FieldKind::Name,          // the same for every line of one city
    /* TOWN_JA  */ FieldKind::OptionalName,  // empty for the city's own code
    /* TOWN_EN  */ FieldKind::OptionalName,  //
};
constexpr std::size_t kLongestName = 255;
constexpr int kPrefectures = 47;
constexpr std::size_t kCutCharacters = 30;  // characters of province and city

bool AllDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int Number(std::string_view digits) {
    int value = 0;
    for (char c : digits) value = value * 10 + (c - '0');
    return value;
}

std::optional<std::string> Name(std::string_view utf8, bool optional) {
    if (utf8.empty()) return optional ? std::optional<std::string>(std::string()) : std::nullopt;
    if (!IsPlainUtf8(utf8)) return std::nullopt;
    const std::u16string text = Utf8ToUtf16(utf8);
    // Room for a reference per unit, so nothing is cut here.
    std::string gbk = ToGbkWithNumericRefs(text, text.size() * 8 + 1);
    if (gbk.empty() || gbk.size() > kLongestName) return std::nullopt;
    return gbk;
}

// A line's fields once checked: the postcode and prefecture as numbers, the
// names in GBK.
struct Line {
    int postcode = 0;
    int prefecture = 0;
    std::string names[kFields];
};

std::optional<Line> CheckLine(std::string_view text) {
    std::string_view fields[kFields];
    if (SplitPlaceDataFields(text, fields, kFields) != kFields) return std::nullopt;
    Line line;
    for (int f = 0; f < kFields; ++f) {
        const std::string_view value = fields[f];
        switch (kFieldKinds[f]) {
        case FieldKind::Postcode:
            if (value.size() != 7 || !AllDigits(value)) return std::nullopt;
            line.postcode = Number(value);
            break;
        case FieldKind::Prefecture:
            if (value.size() != 2 || !AllDigits(value)) return std::nullopt;
            line.prefecture = Number(value);
            if (line.prefecture < 1 || line.prefecture > kPrefectures) return std::nullopt;
            break;
        case FieldKind::Name:
        case FieldKind::OptionalName: {
            std::optional<std::string> name = Name(value, kFieldKinds[f] == FieldKind::OptionalName);
            if (!name) return std::nullopt;
            line.names[f] = std::move(*name);
            break;
        }
        }
    }
    return line;
}

std::uint32_t Append(std::string& area, std::string_view text) {
    const auto offset = static_cast<std::uint32_t>(area.size());
    area.append(text).push_back('\0');
    return offset;
}

// The length of the "&#n;" reference at text[at], 0 when none starts there;
// value is its number.
std::size_t ReferenceAt(std::string_view text, std::size_t at, unsigned long& value) {
    if (text.substr(at, 2) != "&#") return 0;
    std::size_t end = at + 2;
    value = 0;
    while (end < text.size() && end < at + 10 && text[end] >= '0' && text[end] <= '9')
        value = value * 10 + static_cast<unsigned long>(text[end++] - '0');
    if (end == at + 2 || end >= text.size() || text[end] != ';') return 0;
    return end + 1 - at;
}

// The first count characters of GBK text. A "&#n;" reference is one
// character, and so are the two references of a surrogate pair.
std::string FirstCharacters(std::string_view text, std::size_t count) {
    std::size_t at = 0;
    for (std::size_t taken = 0; taken < count && at < text.size(); ++taken) {
        unsigned long value = 0;
        if (const std::size_t length = ReferenceAt(text, at, value)) {
            at += length;
            unsigned long low = 0;
            if (value >= 0xD800 && value <= 0xDBFF) {
                const std::size_t next = ReferenceAt(text, at, low);
                if (next && low >= 0xDC00 && low <= 0xDFFF) at += next;
            }
            continue;
        }
        at += GbkCharLength(text, at);
    }
    return std::string(text.substr(0, at));
}

std::string WithoutHyphens(std::string_view text) {
    std::string out(text);
    std::replace(out.begin(), out.end(), '-', ' ');
    return out;
}

}  // namespace

JapanAddressLoad JapanAddressTable::LoadFile(const std::string& path) { return LoadPlaceDataFile(*this, path); }

JapanAddressLoad JapanAddressTable::LoadText(std::string_view text) {
    Clear();
    JapanAddressLoad result;
    if (text.size() > kPlaceDataFileLimit) {
        result.message = "over 64 MiB";
        return result;
    }
    PlaceDataLines lines(text, kHeader);
    if (!lines.HasHeader()) {
        result.message = "the first line is not " + std::string(kHeader);
        return result;
    }

    // Names as first seen, cities numbered in order of first appearance.
    struct Names {
        std::string japanese;
        std::string english;
    };
    struct NewCity {
        int prefecture;
        Names names;
    };
    struct NewTown {
        int postcode;
        int city;
        Names names;
    };
    std::map<int, Names> prefectures;
    std::unordered_map<std::string, int> cityIds;
    std::vector<NewCity> cities;
    std::vector<NewTown> towns;
    SkippedLines skipped;
    while (const std::optional<std::string_view> record = lines.Next()) {
        std::optional<Line> line = CheckLine(*record);
        if (line) {
            const auto [known, added] = prefectures.try_emplace(
                line->prefecture, Names{line->names[kPrefectureJa], line->names[kPrefectureEn]});
            if (!added && (known->second.japanese != line->names[kPrefectureJa] ||
                           known->second.english != line->names[kPrefectureEn]))
                line.reset();
        }
        if (!line) {
            skipped.Add(lines.LineNumber());
            continue;
        }
        const std::string key = std::to_string(line->prefecture) + '\t' + line->names[kCityJa];
        const auto [city, added] = cityIds.try_emplace(key, static_cast<int>(cities.size()));
        if (added) {
            cities.push_back({line->prefecture, {line->names[kCityJa], line->names[kCityEn]}});
        } else if (cities[static_cast<std::size_t>(city->second)].names.english != line->names[kCityEn]) {
            skipped.Add(lines.LineNumber());
            continue;
        }
        towns.push_back({line->postcode, city->second, {line->names[kTownJa], line->names[kTownEn]}});
    }
    result.skippedLines = skipped.count;
    if (towns.empty()) {
        result.message = "no valid line" + skipped.Describe();
        return result;
    }

    // Prefectures by number.
    std::map<int, int> prefectureIndex;
    for (const auto& [number, names] : prefectures) {
        prefectureIndex[number] = static_cast<int>(prefectures_.size());
        prefectures_.push_back(
            {number, Append(japaneseTexts_, names.japanese), Append(englishTexts_, names.english), 0, 0});
    }
    // Cities by prefecture, then first appearance.
    std::vector<int> cityOrder(cities.size());
    std::iota(cityOrder.begin(), cityOrder.end(), 0);
    std::stable_sort(cityOrder.begin(), cityOrder.end(), [&](int a, int b) {
        return cities[static_cast<std::size_t>(a)].prefecture < cities[static_cast<std::size_t>(b)].prefecture;
    });
    std::vector<int> cityIndex(cities.size());
    for (int id : cityOrder) {
        const NewCity& city = cities[static_cast<std::size_t>(id)];
        const int prefecture = prefectureIndex[city.prefecture];
        const int index = static_cast<int>(cities_.size());
        cityIndex[static_cast<std::size_t>(id)] = index;
        PrefectureEntry& parent = prefectures_[static_cast<std::size_t>(prefecture)];
        if (parent.cities++ == 0) parent.firstCity = index;
        cities_.push_back(
            {Append(japaneseTexts_, city.names.japanese), Append(englishTexts_, city.names.english), prefecture, 0, 0});
    }
    // Towns by city, then file order.
    std::stable_sort(towns.begin(), towns.end(), [&](const NewTown& a, const NewTown& b) {
        return cityIndex[static_cast<std::size_t>(a.city)] < cityIndex[static_cast<std::size_t>(b.city)];
    });
    towns_.reserve(towns.size());
    for (const NewTown& town : towns) {
        const int city = cityIndex[static_cast<std::size_t>(town.city)];
        const int index = static_cast<int>(towns_.size());
        CityEntry& parent = cities_[static_cast<std::size_t>(city)];
        if (parent.towns++ == 0) parent.firstTown = index;
        towns_.push_back({town.postcode, Append(japaneseTexts_, town.names.japanese),
                          Append(englishTexts_, town.names.english), parent.prefecture, city});
    }

    result.loaded = true;
    result.prefectures = PrefectureCount();
    result.cities = CityCount();
    result.towns = TownCount();
    result.message = CountOf(result.towns, "town", "towns") + " in " + CountOf(result.cities, "city", "cities") +
                     " of " + CountOf(result.prefectures, "prefecture", "prefectures") + skipped.Describe();
    return result;
}

void JapanAddressTable::Clear() {
    prefectures_ = {};
    cities_ = {};
    towns_ = {};
    japaneseTexts_ = {};
    englishTexts_ = {};
}

JapanPrefecture JapanAddressTable::Prefecture(int prefecture) const {
    if (prefecture < 0 || prefecture >= PrefectureCount()) return {};
    const PrefectureEntry& entry = prefectures_[static_cast<std::size_t>(prefecture)];
    return {entry.number, Japanese(entry.japanese), English(entry.english), entry.firstCity, entry.cities};
}

JapanCity JapanAddressTable::City(int city) const {
    if (city < 0 || city >= CityCount()) return {};
    const CityEntry& entry = cities_[static_cast<std::size_t>(city)];
    return {Japanese(entry.japanese), English(entry.english), entry.prefecture, entry.firstTown, entry.towns};
}

JapanTown JapanAddressTable::Town(int town) const {
    if (town < 0 || town >= TownCount()) return {};
    const TownEntry& entry = towns_[static_cast<std::size_t>(town)];
    return {entry.postcode, Japanese(entry.japanese), English(entry.english), entry.prefecture, entry.city};
}

std::vector<int> JapanAddressTable::FindTownsByPostcode(std::string_view code) const {
    std::string digits;
    if (code.size() == 7 && AllDigits(code))
        digits = code;
    else if (code.size() == 8 && code[3] == '-' && AllDigits(code.substr(0, 3)) && AllDigits(code.substr(4)))
        digits = std::string(code.substr(0, 3)) + std::string(code.substr(4));
    else
        return {};
    const int postcode = Number(digits);
    std::vector<int> found;
    for (std::size_t i = 0; i < towns_.size(); ++i)
        if (towns_[i].postcode == postcode) found.push_back(static_cast<int>(i));
    return found;
}

std::optional<JapanAddress> JapanAddressTable::ComposeJapanAddress(int town, bool japanese) const {
    if (town < 0 || town >= TownCount()) return std::nullopt;
    const JapanTown entry = Town(town);
    const JapanCity city = City(entry.city);
    const JapanPrefecture prefecture = Prefecture(entry.prefecture);
    char postcode[16];
    std::snprintf(postcode, sizeof postcode, "%07d", entry.postcode);

    JapanAddress address;
    address.postcode = postcode;
    const std::string_view province = japanese ? prefecture.japanese : prefecture.english;
    const std::string cityName = japanese ? std::string(city.japanese) : WithoutHyphens(city.english);
    const std::string_view townName = japanese ? entry.japanese : entry.english;
    address.address = std::string(province) + "\r\n" + cityName;
    if (!townName.empty()) address.address += "\r\n" + std::string(townName);
    address.province = FirstCharacters(province, kCutCharacters);
    address.city = FirstCharacters(cityName, kCutCharacters);
    address.country = japanese ? "\xC8\xD5\xB1\xBE" : "Japan";  // 日本 in GBK
    return address;
}

std::u16string JapanTextToUtf16(std::string_view gbk) { return DecodeNumericRefs(gbk, gbk.size() + 1); }

}  // namespace tallux
