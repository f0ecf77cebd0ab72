#include "addressbook/WorldCityTable.h"

#include <algorithm>
#include <cstring>

#include "addressbook/PlaceDataFile.h"
#include "text/GbkBytes.h"
#include "text/GbkCodec.h"

namespace tallux {
namespace {

bool IsUpperLetter(char c) { return c >= 'A' && c <= 'Z'; }
bool IsCodeCharacter(char c) { return IsUpperLetter(c) || (c >= '0' && c <= '9'); }
bool IsPrintableAscii(char c) { return c >= 0x20 && c <= 0x7E; }

// The fields of a city line other than its name: how many bytes each takes
// and which bytes it may hold.
struct CodeField {
    std::size_t least;
    std::size_t most;
    bool (*accepts)(char);
};

enum Field { kCountry, kState, kCity, kZipBegin, kZipEnd, kFields };

constexpr CodeField kCodeFields[kFields] = {
    /* CC        */ {2, 2, IsUpperLetter},
    /* STATE     */ {0, 3, IsCodeCharacter},
    /* CITY      */ {0, 0, nullptr},  // 1 to 63 GBK bytes, see CityName
    /* ZIP_BEGIN */ {0, 7, IsPrintableAscii},
    /* ZIP_END   */ {0, 7, IsPrintableAscii},  // empty: the same as the begin
};
constexpr std::size_t kLongestName = 63;

bool FitsField(std::string_view value, const CodeField& rule) {
    return value.size() >= rule.least && value.size() <= rule.most &&
           std::all_of(value.begin(), value.end(), rule.accepts);
}

// The name in GBK into gbk; false when it is not 1 to 63 bytes of text GBK
// holds exactly. Most names are ASCII, which needs no conversion.
bool CityName(std::string_view utf8, std::string& gbk) {
    if (utf8.empty() || !IsPlainUtf8(utf8)) return false;
    if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        gbk.assign(utf8);
    } else {
        std::optional<std::string> converted = Utf8ToGbkExactly(utf8);
        if (!converted) return false;
        gbk = std::move(*converted);
    }
    return !gbk.empty() && gbk.size() <= kLongestName;
}

void CopyCode(char (&to)[8], std::string_view from) {
    std::memset(to, 0, sizeof to);
    std::memcpy(to, from.data(), std::min(from.size(), sizeof to - 1));
}

// Country and state packed so that comparing keys compares the codes.
std::uint64_t OrderKey(std::string_view country, std::string_view state) {
    std::uint64_t key = 0;
    for (std::size_t i = 0; i < 5; ++i) {
        const std::string_view part = i < 2 ? country : state;
        const std::size_t at = i < 2 ? i : i - 2;
        key = (key << 8) | (at < part.size() ? static_cast<unsigned char>(part[at]) : 0u);
    }
    return key;
}

// Eight bytes of text from at, big-endian, padded with zero bytes: for
// texts without NUL, comparing these numbers compares the bytes.
std::uint64_t PackedBytes(std::string_view text, std::size_t at) {
    std::uint64_t key = 0;
    for (std::size_t i = at; i < at + 8; ++i)
        key = (key << 8) | (i < text.size() ? static_cast<unsigned char>(text[i]) : 0u);
    return key;
}

// text with single-byte letters folded as CompareNoCase folds them, and a
// NUL: strcmp on two such copies orders as CompareNoCase on the texts.
void AppendFolded(std::string& out, std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = GbkCharLength(text, at);
        char b = text[at];
        if (length == 1 && b >= 'A' && b <= 'Z') b = static_cast<char>(b + ('a' - 'A'));
        out += b;
        if (length == 2) out += text[at + 1];
        at += length;
    }
    out += '\0';
}

}  // namespace

WorldCityLoad WorldCityTable::LoadFile(const std::string& path) { return LoadPlaceDataFile(*this, path); }

WorldCityLoad WorldCityTable::LoadText(std::string_view text) {
    Clear();
    WorldCityLoad result;
    if (text.size() > kPlaceDataFileLimit) {
        result.message = "over 64 MiB";
        return result;
    }
    PlaceDataLines lines(text, kHeader);
    if (!lines.HasHeader()) {
        result.message = "the first line is not " + std::string(kHeader);
        return result;
    }

    // What sorting needs of each good line, gathered in file order: the
    // order key, the sort keys of both indexes and the name folded as
    // CompareNoCase folds it.
    struct Parsed {
        std::uint64_t order;
        std::uint64_t nameKey[2];
        std::uint64_t zipKey;
        std::uint32_t folded;
        CityEntry entry;
    };
    std::vector<Parsed> parsed;
    std::string folded;
    std::string name, zip;
    SkippedLines skipped;
    while (const std::optional<std::string_view> line = lines.Next()) {
        std::string_view fields[kFields];
        bool good = SplitPlaceDataFields(*line, fields, kFields) == kFields;
        for (int f = 0; good && f < kFields; ++f)
            if (f != kCity) good = FitsField(fields[f], kCodeFields[f]);
        if (!good || !CityName(fields[kCity], name)) {
            skipped.Add(lines.LineNumber());
            continue;
        }
        Parsed city;
        city.order = OrderKey(fields[kCountry], fields[kState]);
        city.folded = static_cast<std::uint32_t>(folded.size());
        AppendFolded(folded, name);
        const std::string_view foldedName(folded.data() + city.folded, folded.size() - city.folded - 1);
        city.nameKey[0] = PackedBytes(foldedName, 0);
        city.nameKey[1] = PackedBytes(foldedName, 8);
        zip.clear();
        AppendFolded(zip, fields[kZipBegin]);
        city.zipKey = PackedBytes(zip, 0);  // at most seven bytes and the NUL
        CopyCode(city.entry.zipBegin, fields[kZipBegin]);
        CopyCode(city.entry.zipEnd, fields[kZipEnd].empty() ? fields[kZipBegin] : fields[kZipEnd]);
        city.entry.text = static_cast<std::uint32_t>(texts_.size());
        texts_.append(fields[kCountry]).push_back('\0');
        texts_.append(fields[kState]).push_back('\0');
        texts_.append(name).push_back('\0');
        parsed.push_back(city);
    }
    result.skippedLines = skipped.count;
    if (parsed.empty()) {
        Clear();
        result.message = "no valid line" + skipped.Describe();
        return result;
    }

    // Table order: country and state, then file order.
    std::vector<std::pair<std::uint64_t, std::uint32_t>> tableOrder(parsed.size());
    for (std::uint32_t i = 0; i < tableOrder.size(); ++i) tableOrder[i] = {parsed[i].order, i};
    std::sort(tableOrder.begin(), tableOrder.end());
    cities_.reserve(parsed.size());
    // Both indexes sort on the first bytes of their folded text as numbers
    // (sixteen of a name, the whole range begin), which order as
    // CompareNoCase does; names that share them are compared whole in the
    // folded copy. Equal texts stay in table order.
    struct NameKey {
        std::uint64_t first;
        std::uint64_t second;
        std::uint32_t city;
    };
    std::vector<NameKey> byName(parsed.size());
    std::vector<std::pair<std::uint64_t, std::uint32_t>> byPostcode(parsed.size());
    std::vector<std::uint32_t> foldedAt(parsed.size());
    for (const auto& [key, line] : tableOrder) {
        const Parsed& city = parsed[line];
        const auto index = static_cast<std::uint32_t>(cities_.size());
        cities_.push_back(city.entry);
        byName[index] = {city.nameKey[0], city.nameKey[1], index};
        byPostcode[index] = {city.zipKey, index};
        foldedAt[index] = city.folded;
        const std::uint64_t country = key >> 24;  // the two letters
        if (countries_.empty() ||
            country != tableOrder[static_cast<std::size_t>(countries_.back().firstCity)].first >> 24) {
            CountryEntry entry;
            CopyCode(entry.code, TextAt(city.entry.text));
            entry.firstCity = static_cast<std::int32_t>(index);
            countries_.push_back(entry);
        }
        countries_.back().lastCity = static_cast<std::int32_t>(index);
    }
    parsed = {};
    std::sort(byName.begin(), byName.end(), [&](const NameKey& a, const NameKey& b) {
        if (a.first != b.first) return a.first < b.first;
        if (a.second != b.second) return a.second < b.second;
        const int order = std::strcmp(folded.data() + foldedAt[a.city], folded.data() + foldedAt[b.city]);
        return order != 0 ? order < 0 : a.city < b.city;
    });
    std::sort(byPostcode.begin(), byPostcode.end());
    byName_.resize(cities_.size());
    byPostcode_.resize(cities_.size());
    for (std::size_t i = 0; i < cities_.size(); ++i) {
        byName_[i] = byName[i].city;
        byPostcode_[i] = byPostcode[i].second;
    }

    result.loaded = true;
    result.countries = CountryCount();
    result.cities = CityCount();
    result.message = CountOf(result.cities, "city", "cities") + " of " +
                     CountOf(result.countries, "country", "countries") + skipped.Describe();
    return result;
}

void WorldCityTable::Clear() {
    countries_ = {};
    cities_ = {};
    texts_ = {};
    byName_ = {};
    byPostcode_ = {};
}

std::string_view WorldCityTable::TextAt(std::uint32_t offset) const { return texts_.data() + offset; }

std::string_view WorldCityTable::Name(std::uint32_t city) const {
    // The country code always takes two bytes and its terminator.
    const char* state = texts_.data() + cities_[city].text + 3;
    return state + std::strlen(state) + 1;
}

std::string_view WorldCityTable::CountryCode(int country) const {
    if (country < 0 || country >= CountryCount()) return {};
    return countries_[static_cast<std::size_t>(country)].code;
}

int WorldCityTable::CountryFirstCity(int country) const {
    if (country < 0 || country >= CountryCount()) return -1;
    return countries_[static_cast<std::size_t>(country)].firstCity;
}

int WorldCityTable::CountryLastCity(int country) const {
    if (country < 0 || country >= CountryCount()) return -1;
    return countries_[static_cast<std::size_t>(country)].lastCity;
}

std::vector<WorldCityState> WorldCityTable::States(int country) const {
    std::vector<WorldCityState> states;
    if (country < 0 || country >= CountryCount()) return states;
    const CountryEntry& entry = countries_[static_cast<std::size_t>(country)];
    for (int city = entry.firstCity; city <= entry.lastCity; ++city) {
        const std::string_view state = City(city).state;
        if (states.empty() || states.back().state != state) states.push_back({state, city, 0});
        ++states.back().cities;
    }
    return states;
}

WorldCity WorldCityTable::City(int city) const {
    if (city < 0 || city >= CityCount()) return {};
    const CityEntry& entry = cities_[static_cast<std::size_t>(city)];
    WorldCity view;
    view.country = TextAt(entry.text);
    view.state = TextAt(entry.text + static_cast<std::uint32_t>(view.country.size()) + 1);
    view.name = Name(static_cast<std::uint32_t>(city));
    view.zipBegin = entry.zipBegin;
    view.zipEnd = entry.zipEnd;
    return view;
}

std::optional<int> WorldCityTable::FindCountry(std::string_view code) const {
    for (std::size_t i = 0; i < countries_.size(); ++i)
        if (CompareNoCase(countries_[i].code, code) == 0) return static_cast<int>(i);
    return std::nullopt;
}

std::optional<int> WorldCityTable::FindCityByName(std::string_view name) const {
    const auto found = std::lower_bound(byName_.begin(), byName_.end(), name, [this](std::uint32_t city, auto text) {
        return CompareNoCase(Name(city), text) < 0;
    });
    if (found == byName_.end() || CompareNoCase(Name(*found), name) != 0) return std::nullopt;
    return static_cast<int>(*found);
}

std::vector<int> WorldCityTable::FindCitiesByPostcode(std::string_view code) const {
    std::vector<int> found;
    if (code.empty()) return found;
    // Past the last range begin not above code.
    const auto end = std::upper_bound(
        byPostcode_.begin(), byPostcode_.end(), code,
        [this](auto text, std::uint32_t city) { return CompareNoCase(text, ZipBegin(cities_[city])) < 0; });
    for (auto at = end; at != byPostcode_.begin();) {
        const CityEntry& entry = cities_[*--at];
        const std::string_view begin = ZipBegin(entry);
        if (begin.size() != code.size()) continue;
        const int order = CompareNoCase(begin, code);
        if (order == 0 || (order < 0 && code <= std::string_view(entry.zipEnd))) found.push_back(static_cast<int>(*at));
    }
    return found;
}

std::vector<int> WorldCityTable::FindCitiesContaining(std::string_view text, int max) const {
    std::vector<int> found;
    if (text.empty()) return found;
    for (std::uint32_t city : byName_) {
        if (static_cast<int>(found.size()) >= max) break;
        if (FindAtCharBoundary(Name(city), text, true) != std::string_view::npos)
            found.push_back(static_cast<int>(city));
    }
    return found;
}

}  // namespace tallux
