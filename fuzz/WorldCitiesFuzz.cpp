// city.dat from any bytes, as they are and behind the format's first line.
// The file and its bytes load alike; every record line is either a city or
// a skipped line; the table keeps its order (country, state), its countries
// cover its cities, each city keeps the field rules, is found by its name
// and by its range begin; and the table written out again as a city.dat
// loads as the same table.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "addressbook/WorldCityTable.h"
#include "fuzz/FuzzSupport.h"
#include "text/GbkBytes.h"
#include "text/GbkCodec.h"

namespace {

using namespace tallux;
using fuzz::Check;

// How many cities the lookups are tried on, so that a large input stays quick.
constexpr int kLookedUp = 64;

// The record lines of text after its first line: not empty, not a comment.
int RecordLines(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    int count = 0;
    std::size_t end = text.find('\n');
    while (end != std::string_view::npos) {
        text.remove_prefix(end + 1);
        end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (!line.empty() && line[0] != '#') ++count;
    }
    return count;
}

std::string Rows(const WorldCityTable& table) {
    std::string rows;
    for (int i = 0; i < table.CityCount(); ++i) {
        const WorldCity c = table.City(i);
        rows.append(c.country).append("|").append(c.state).append("|").append(c.name).append("|");
        rows.append(c.zipBegin).append("|").append(c.zipEnd).append("\n");
    }
    return rows;
}

bool IsCode(std::string_view text, std::size_t most, bool digits) {
    if (text.size() > most) return false;
    for (char c : text)
        if (!((c >= 'A' && c <= 'Z') || (digits && c >= '0' && c <= '9'))) return false;
    return true;
}

void CheckTable(const WorldCityTable& table, const WorldCityLoad& load, std::string_view text) {
    Check(load.loaded == table.IsLoaded(), "the load result and the table disagree");
    if (!load.loaded) {
        Check(table.CityCount() == 0 && table.CountryCount() == 0, "a table not loaded holds cities");
        return;
    }
    Check(load.cities == table.CityCount() && load.countries == table.CountryCount(), "counts other than the table's");
    Check(load.cities + load.skippedLines == RecordLines(text), "a record line neither loaded nor skipped");

    int next = 0;
    std::string previousKey;
    for (int country = 0; country < table.CountryCount(); ++country) {
        Check(table.CountryFirstCity(country) == next, "countries do not cover the cities in order");
        Check(table.CountryLastCity(country) >= next, "an empty country");
        next = table.CountryLastCity(country) + 1;
        for (int city = table.CountryFirstCity(country); city < next; ++city)
            Check(table.City(city).country == table.CountryCode(country), "a city outside its country");
        Check(table.FindCountry(table.CountryCode(country)) == country, "a country is not found by its code");
    }
    Check(next == table.CityCount(), "cities after the last country");

    for (int i = 0; i < table.CityCount(); ++i) {
        const WorldCity c = table.City(i);
        Check(IsCode(c.country, 2, false) && c.country.size() == 2 && IsCode(c.state, 3, true), "a bad code kept");
        Check(!c.name.empty() && c.name.size() <= 63, "a name of a bad length kept");
        Check(c.zipBegin.size() <= 7 && c.zipEnd.size() <= 7, "a range of a bad length kept");
        const std::string key = std::string(c.country) + " " + std::string(c.state);
        Check(previousKey <= key, "cities out of country and state order");
        previousKey = key;
        if (i >= kLookedUp) continue;
        const std::optional<int> named = table.FindCityByName(c.name);
        Check(named && CompareNoCase(table.City(*named).name, c.name) == 0, "a city is not found by its name");
        bool found = false;
        for (int city : table.FindCitiesByPostcode(c.zipBegin)) found = found || city == i;
        Check(found || c.zipBegin.empty(), "a city is not found by its range begin");
        for (int city : table.FindCitiesContaining(c.name, 3))
            Check(FindAtCharBoundary(table.City(city).name, c.name, true) != std::string_view::npos,
                  "a city found whose name does not contain the text");
    }

    // Written out and loaded again, the table is the same.
    std::string again = std::string(WorldCityTable::kHeader) + "\n";
    for (int i = 0; i < table.CityCount(); ++i) {
        const WorldCity c = table.City(i);
        again.append(c.country).append("\t").append(c.state).append("\t").append(GbkToUtf8(c.name)).append("\t");
        again.append(c.zipBegin).append("\t").append(c.zipEnd).append("\n");
    }
    WorldCityTable reloaded;
    const WorldCityLoad reload = reloaded.LoadText(again);
    Check(reload.loaded && reload.skippedLines == 0, "a written table does not load whole");
    Check(Rows(reloaded) == Rows(table), "a written table loads otherwise");
}

void CheckText(std::string_view text) {
    WorldCityTable table;
    const WorldCityLoad load = table.LoadText(text);
    CheckTable(table, load, text);

    const fuzz::MemoryFile file(text);
    WorldCityTable fromFile;
    const WorldCityLoad fileLoad = fromFile.LoadFile(file.Path());
    Check(fileLoad.loaded == load.loaded && fileLoad.skippedLines == load.skippedLines &&
              fileLoad.message == file.Path() + ": " + load.message && Rows(fromFile) == Rows(table),
          "the file loads otherwise than its bytes");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzz::AsText(data, size);
    CheckText(input);
    CheckText(std::string(WorldCityTable::kHeader) + "\n" + std::string(input));
    return 0;
}
