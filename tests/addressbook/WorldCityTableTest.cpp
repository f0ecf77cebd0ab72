// The world-city table: loading city.dat and the four lookups.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "addressbook/WorldCityTable.h"
#include "tests/support/GbkText.h"
#include "tests/support/TempDir.h"

namespace tallux {
namespace {

using test::G;

// Cities out of order, one with an empty range end, one named in Chinese.
const std::string kCities =
    "#tallux-city 1\n"
    "US\tNY\tNew York\t10001\t10292\n"
    "US\tNY\tBrooklyn\t11201\t11256\n"
    "US\tCA\tLos Angeles\t90001\t90089\n"
    "# a comment\n"
    "JP\t26\t京都\t6040000\t6049999\n"
    "US\tAK\tAnchorage\t99501\t99524\n"
    "\n"
    "CA\tON\tToronto\tM5A\tM5X\n"
    "US\tNY\tAlbany\t12201\t\n";

WorldCityTable Loaded(const std::string& text) {
    WorldCityTable table;
    const WorldCityLoad load = table.LoadText(text);
    EXPECT_TRUE(load.loaded) << load.message;
    return table;
}

std::vector<std::string> Names(const WorldCityTable& table, const std::vector<int>& cities) {
    std::vector<std::string> names;
    for (int city : cities) names.emplace_back(table.City(city).name);
    return names;
}

TEST(WorldCityTable, LoadsCitiesByCountryThenStateThenFileOrder) {
    WorldCityTable table;
    const WorldCityLoad load = table.LoadText(kCities);
    ASSERT_TRUE(load.loaded) << load.message;
    EXPECT_EQ(load.countries, 3);
    EXPECT_EQ(load.cities, 7);
    EXPECT_EQ(load.skippedLines, 0);

    std::vector<std::string> rows;
    for (int i = 0; i < table.CityCount(); ++i) {
        const WorldCity c = table.City(i);
        rows.push_back(std::string(c.country) + "|" + std::string(c.state) + "|" + std::string(c.name) + "|" +
                       std::string(c.zipBegin) + "|" + std::string(c.zipEnd));
    }
    EXPECT_EQ(rows,
              (std::vector<std::string>{
                  "CA|ON|Toronto|M5A|M5X", "JP|26|" + G("京都") + "|6040000|6049999", "US|AK|Anchorage|99501|99524",
                  "US|CA|Los Angeles|90001|90089", "US|NY|New York|10001|10292", "US|NY|Brooklyn|11201|11256",
                  "US|NY|Albany|12201|12201",  // an empty end is the begin
              }));

    ASSERT_EQ(table.CountryCount(), 3);
    EXPECT_EQ(table.CountryCode(2), "US");
    EXPECT_EQ(table.CountryFirstCity(2), 2);
    EXPECT_EQ(table.CountryLastCity(2), 6);
    EXPECT_EQ(table.CountryCode(3), "");
    EXPECT_EQ(table.CountryFirstCity(-1), -1);
    EXPECT_EQ(table.City(7).name, "");

    std::vector<std::string> states;
    for (const WorldCityState& s : table.States(2))
        states.push_back(std::string(s.state) + " " + std::to_string(s.firstCity) + " " + std::to_string(s.cities));
    EXPECT_EQ(states, (std::vector<std::string>{"AK 2 1", "CA 3 1", "NY 4 3"}));
    EXPECT_TRUE(table.States(9).empty());
}

TEST(WorldCityTable, SkipsAndCountsBadLines) {
    const std::string good = "US\tNY\tNew York\t10001\t10292\n";
    const std::string tooLong(64, 'x');
    const std::string bad[] = {
        "US\tNY\tNew York\t10001\n",                 // four fields
        "US\tNY\tNew York\t10001\t10292\textra\n",   // six fields
        "USA\tNY\tNew York\t10001\t\n",              // country of three letters
        "us\tNY\tNew York\t10001\t\n",               // country in lower case
        "U1\tNY\tNew York\t10001\t\n",               // a digit in the country
        "US\tNEWY\tNew York\t10001\t\n",             // state of four
        "US\tny\tNew York\t10001\t\n",               // state in lower case
        "US\tNY\t\t10001\t\n",                       // no name
        "US\tNY\t" + tooLong + "\t10001\t\n",        // a name of 64 bytes
        "US\tNY\tNew\x01York\t10001\t\n",            // a control character
        "US\tNY\tNew \xFFYork\t10001\t\n",           // not UTF-8
        "US\tNY\tSão Paulo\t10001\t\n",              // a letter GBK lacks
        "US\tNY\tNew York\t100011234\t\n",           // a range begin of nine
        "US\tNY\tNew York\t10001\t10001\xC3\xA9\n",  // a range end that is not ASCII
    };
    for (const std::string& line : bad) {
        WorldCityTable table;
        const WorldCityLoad load = table.LoadText("#tallux-city 1\n" + good + line + good);
        EXPECT_TRUE(load.loaded) << line;
        EXPECT_EQ(load.cities, 2) << line;
        EXPECT_EQ(load.skippedLines, 1) << line;
        EXPECT_EQ(load.message, "2 cities of 1 country, 1 bad line skipped (the first is line 3)");
    }
    // The longest name, a name in letters GBK holds, CR LF line ends and a
    // byte order mark are fine.
    WorldCityTable table;
    const WorldCityLoad load = table.LoadText("\xEF\xBB\xBF#tallux-city 1\r\nUS\tNY\t" + std::string(63, 'y') +
                                              "\t\t\r\nRU\t\tМосква\t101000\t\r\n");
    EXPECT_TRUE(load.loaded) << load.message;
    EXPECT_EQ(load.skippedLines, 0);
    EXPECT_EQ(table.City(0).name, G("Москва"));
    EXPECT_EQ(table.City(1).name.size(), 63u);
    EXPECT_EQ(table.City(1).zipBegin, "");
}

TEST(WorldCityTable, IsNotLoadedWithoutItsFirstLineOrAGoodLine) {
    const std::string line = "US\tNY\tNew York\t10001\t10292\n";
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"", "the first line is not #tallux-city 1"},
        {line + line, "the first line is not #tallux-city 1"},
        {"#tallux-city 2\n" + line, "the first line is not #tallux-city 1"},
        {"#tallux-city 1", "no valid line"},
        {"#tallux-city 1\n# only a comment\n", "no valid line"},
        {"#tallux-city 1\nUS\tNY\n", "no valid line, 1 bad line skipped (the first is line 2)"},
    };
    for (const auto& c : cases) {
        WorldCityTable table;
        const WorldCityLoad load = table.LoadText(c.text);
        EXPECT_FALSE(load.loaded) << c.text;
        EXPECT_EQ(load.message, c.message);
        EXPECT_FALSE(table.IsLoaded());
        EXPECT_EQ(table.CityCount(), 0);
        EXPECT_FALSE(table.FindCountry("US"));
        EXPECT_TRUE(table.FindCitiesContaining("New", 5).empty());
    }
    // A failed load leaves nothing of the table loaded before.
    WorldCityTable table = Loaded(kCities);
    EXPECT_FALSE(table.LoadText("#tallux-city 1\n").loaded);
    EXPECT_EQ(table.CountryCount(), 0);
}

TEST(WorldCityTable, ReadsFilesUpTo64MiB) {
    test::TempDir dir;
    WorldCityTable table;
    const std::string path = dir.File("city.dat");
    WorldCityLoad load = table.LoadFile(path);
    EXPECT_FALSE(load.loaded);
    EXPECT_EQ(load.message, path + " cannot be read");

    test::WriteWholeFile(path, kCities);
    load = table.LoadFile(path);
    EXPECT_TRUE(load.loaded);
    EXPECT_EQ(load.message, path + ": 7 cities of 3 countries");

    // The same file grown past 64 MiB by blank lines at its end.
    std::filesystem::resize_file(path, 64u * 1024 * 1024 + 1);
    load = table.LoadFile(path);
    EXPECT_FALSE(load.loaded);
    EXPECT_EQ(load.message, path + " is over 64 MiB");
    EXPECT_FALSE(table.IsLoaded());
}

TEST(WorldCityTable, FindsCitiesByPostcodeWithinRangesOfTheCodesLength) {
    const WorldCityTable table = Loaded(
        "#tallux-city 1\n"
        "XX\t\tRange\t10000\t10999\n"
        "XX\t\tExact\t10500\t\n"
        "XX\t\tShort\t1050\t1059\n"
        "XX\t\tNext\t11000\t11999\n"
        "XX\t\tLetters\tT0A\tT0Z\n");
    const struct {
        std::string code;
        std::vector<std::string> names;  // as collected: from the last begin not above the code down
    } cases[] = {
        {"10500", {"Exact", "Range"}},
        {"10000", {"Range"}},
        {"10999", {"Range"}},
        {"11000", {"Next"}},  // past the end of Range
        {"12000", {}},
        {"09999", {}},
        {"1050", {"Short"}},
        {"105", {}},     // shorter than every range begin
        {"105000", {}},  // longer than every range begin
        {"", {}},
        {"t0a", {"Letters"}},  // a begin equal ignoring case
        {"T0M", {"Letters"}},
    };
    for (const auto& c : cases) EXPECT_EQ(Names(table, table.FindCitiesByPostcode(c.code)), c.names) << c.code;
}

TEST(WorldCityTable, FindsCountriesAndCitiesIgnoringAsciiCase) {
    const WorldCityTable table = Loaded(kCities);
    EXPECT_EQ(table.FindCountry("us"), 2);
    EXPECT_EQ(table.FindCountry("JP"), 1);
    EXPECT_FALSE(table.FindCountry("U"));
    EXPECT_FALSE(table.FindCountry("FR"));

    ASSERT_TRUE(table.FindCityByName("new YORK"));
    EXPECT_EQ(table.City(*table.FindCityByName("new YORK")).name, "New York");
    EXPECT_EQ(table.City(*table.FindCityByName(G("京都"))).country, "JP");
    EXPECT_FALSE(table.FindCityByName("New"));
    EXPECT_FALSE(table.FindCityByName(""));

    EXPECT_EQ(Names(table, table.FindCitiesContaining("AN", 10)),
              (std::vector<std::string>{"Albany", "Anchorage", "Los Angeles"}));  // name order
    EXPECT_EQ(Names(table, table.FindCitiesContaining("an", 2)), (std::vector<std::string>{"Albany", "Anchorage"}));
    EXPECT_EQ(Names(table, table.FindCitiesContaining(G("京"), 10)), (std::vector<std::string>{G("京都")}));
    EXPECT_TRUE(table.FindCitiesContaining("an", 0).empty());

    // Names alike in their first sixteen bytes still sort ignoring case.
    const WorldCityTable alike = Loaded(
        "#tallux-city 1\nUS\tNJ\tSpringfield Township North\t1\t\nUS\tNJ\tspringfield township East\t2\t\n"
        "US\tNJ\tSPRINGFIELD TOWNSHIP\t3\t\n");
    EXPECT_EQ(
        Names(alike, alike.FindCitiesContaining("township", 5)),
        (std::vector<std::string>{"SPRINGFIELD TOWNSHIP", "springfield township East", "Springfield Township North"}));
    EXPECT_EQ(alike.City(*alike.FindCityByName("Springfield township east")).zipBegin, "2");
    EXPECT_TRUE(table.FindCitiesContaining("", 10).empty());
}

TEST(WorldCityTable, ByteSearchesNeverMatchInsideADoubleByteCharacter) {
    // "中国" is D6D0 B9FA: its middle bytes D0B9 are another character, and
    // the trail byte 0x61 of the first character below reads as "a".
    const std::string middle = G("中国").substr(1, 2);
    ASSERT_EQ(G("泄"), middle);
    const std::string trailA = "\x81\x61";
    ASSERT_EQ(Utf8ToGbkExactly(GbkToUtf8(trailA)), trailA);

    const WorldCityTable table = Loaded("#tallux-city 1\nCN\t\t中国\t100000\t\nCN\t\t" + GbkToUtf8(trailA) +
                                        "X\t200000\t\nCN\t\tSha\t300000\t\n");
    EXPECT_TRUE(table.FindCitiesContaining(middle, 10).empty());
    EXPECT_EQ(Names(table, table.FindCitiesContaining("A", 10)), (std::vector<std::string>{"Sha"}));
    EXPECT_EQ(Names(table, table.FindCitiesContaining(G("国"), 10)), (std::vector<std::string>{G("中国")}));
    EXPECT_EQ(Names(table, table.FindCitiesContaining("x", 10)), (std::vector<std::string>{trailA + "X"}));
}

}  // namespace
}  // namespace tallux
