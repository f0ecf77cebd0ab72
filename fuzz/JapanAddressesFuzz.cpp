// addr_jp.dat from any bytes, as they are and behind the format's first
// line. The file and its bytes load alike; every record line is either a
// town or a skipped line; prefectures ascend by number, each parent's
// children are consecutive and point back to it; each town is found by its
// postal code (both ways of writing it) and composes an address in both
// languages whose province and city are the first 30 characters of the
// names; and the table written out again loads as the same table (when no
// name holds "&").

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "addressbook/JapanAddressTable.h"
#include "fuzz/FuzzSupport.h"
#include "text/GbkCodec.h"

namespace {

using namespace tallux;
using fuzz::Check;

constexpr int kLookedUp = 64;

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

std::string Utf8(std::string_view gbk) { return Utf16ToUtf8(JapanTextToUtf16(gbk)); }

std::string Rows(const JapanAddressTable& table) {
    std::string rows;
    for (int i = 0; i < table.TownCount(); ++i) {
        const JapanTown t = table.Town(i);
        const JapanCity c = table.City(t.city);
        const JapanPrefecture p = table.Prefecture(t.prefecture);
        char code[16];
        std::snprintf(code, sizeof code, "%07d\t%02d\t", t.postcode, p.number);
        rows.append(code).append(p.japanese).append("\t").append(p.english).append("\t").append(c.japanese);
        rows.append("\t").append(c.english).append("\t").append(t.japanese).append("\t").append(t.english);
        rows.append("\n");
    }
    return rows;
}

void CheckTable(const JapanAddressTable& table, const JapanAddressLoad& load, std::string_view text) {
    Check(load.loaded == table.IsLoaded(), "the load result and the table disagree");
    if (!load.loaded) {
        Check(table.TownCount() == 0 && table.PrefectureCount() == 0, "a table not loaded holds towns");
        return;
    }
    Check(load.prefectures == table.PrefectureCount() && load.cities == table.CityCount() &&
              load.towns == table.TownCount(),
          "counts other than the table's");
    Check(load.towns + load.skippedLines == RecordLines(text), "a record line neither loaded nor skipped");

    int nextCity = 0, nextTown = 0, previousNumber = 0;
    for (int p = 0; p < table.PrefectureCount(); ++p) {
        const JapanPrefecture prefecture = table.Prefecture(p);
        Check(prefecture.number > previousNumber && prefecture.number <= 47, "prefectures out of number order");
        previousNumber = prefecture.number;
        Check(prefecture.firstCity == nextCity && prefecture.cities > 0, "a prefecture's cities are not next");
        nextCity += prefecture.cities;
        for (int c = prefecture.firstCity; c < nextCity; ++c) {
            const JapanCity city = table.City(c);
            Check(city.prefecture == p && city.firstTown == nextTown && city.towns > 0, "a city out of place");
            nextTown += city.towns;
            for (int t = city.firstTown; t < nextTown; ++t)
                Check(table.Town(t).city == c && table.Town(t).prefecture == p, "a town out of place");
        }
    }
    Check(nextCity == table.CityCount() && nextTown == table.TownCount(), "children after the last parent");

    for (int t = 0; t < table.TownCount() && t < kLookedUp; ++t) {
        const JapanTown town = table.Town(t);
        char code[16];
        std::snprintf(code, sizeof code, "%07d", town.postcode);
        const std::string hyphened = std::string(code, 3) + "-" + (code + 3);
        const std::vector<int> found = table.FindTownsByPostcode(code);
        bool listed = false;
        for (int f : found) {
            Check(table.Town(f).postcode == town.postcode, "a town of another code found");
            listed = listed || f == t;
        }
        Check(listed && table.FindTownsByPostcode(hyphened) == found, "a town is not found by its code");
        for (bool japanese : {true, false}) {
            const std::optional<JapanAddress> address = table.ComposeJapanAddress(t, japanese);
            Check(address && address->postcode == code, "no address, or another postal code");
            const std::u16string province = JapanTextToUtf16(address->province);
            const std::u16string city = JapanTextToUtf16(address->city);
            const JapanPrefecture p = table.Prefecture(town.prefecture);
            Check(JapanTextToUtf16(japanese ? p.japanese : p.english).starts_with(province),
                  "the province is not the start of the prefecture's name");
            Check(province.size() <= 60 && city.size() <= 60, "province or city longer than 30 characters");
            Check(address->address.starts_with(japanese ? p.japanese : p.english),
                  "the address does not start with the prefecture");
            Check(japanese || address->city.find('-') == std::string::npos, "a hyphen left in the English city");
        }
    }
    Check(!table.ComposeJapanAddress(-1, true) && !table.ComposeJapanAddress(table.TownCount(), false),
          "an address outside the table");

    // Written out (names back in UTF-8) and loaded again, the table is the
    // same; unless a name has "&", which the stored form cannot tell from a
    // reference.
    if (Rows(table).find('&') != std::string::npos) return;
    std::string again = std::string(JapanAddressTable::kHeader) + "\n";
    for (int i = 0; i < table.TownCount(); ++i) {
        const JapanTown t = table.Town(i);
        const JapanCity c = table.City(t.city);
        const JapanPrefecture p = table.Prefecture(t.prefecture);
        char code[16];
        std::snprintf(code, sizeof code, "%07d\t%02d\t", t.postcode, p.number);
        again.append(code).append(Utf8(p.japanese)).append("\t").append(Utf8(p.english)).append("\t");
        again.append(Utf8(c.japanese)).append("\t").append(Utf8(c.english)).append("\t").append(Utf8(t.japanese));
        again.append("\t").append(Utf8(t.english)).append("\n");
    }
    JapanAddressTable reloaded;
    const JapanAddressLoad reload = reloaded.LoadText(again);
    Check(reload.loaded && reload.skippedLines == 0, "a written table does not load whole");
    Check(Rows(reloaded) == Rows(table), "a written table loads otherwise");
}

void CheckText(std::string_view text) {
    JapanAddressTable table;
    const JapanAddressLoad load = table.LoadText(text);
    CheckTable(table, load, text);

    const fuzz::MemoryFile file(text);
    JapanAddressTable fromFile;
    const JapanAddressLoad fileLoad = fromFile.LoadFile(file.Path());
    Check(fileLoad.loaded == load.loaded && fileLoad.skippedLines == load.skippedLines &&
              fileLoad.message == file.Path() + ": " + load.message && Rows(fromFile) == Rows(table),
          "the file loads otherwise than its bytes");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzz::AsText(data, size);
    CheckText(input);
    CheckText(std::string(JapanAddressTable::kHeader) + "\n" + std::string(input));
    return 0;
}
