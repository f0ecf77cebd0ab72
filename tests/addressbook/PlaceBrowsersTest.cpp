#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "addressbook/JapanAddressBrowser.h"
#include "addressbook/WorldCityBrowser.h"
#include "text/GbkCodec.h"

namespace tallux {
namespace {

std::string G(std::string_view utf8) { return Utf8ToGbk(utf8); }

constexpr const char* kCities =
    "#tallux-city 1\n"
    "US\tNY\tNEW YORK\t10001\t10292\n"
    "US\tNY\tALBANY\t12201\t12288\n"
    "US\tCA\tLOS ANGELES\t90001\t90089\n"
    "US\tCA\tSAN DIEGO\t92101\t92199\n"
    "US\tAK\tANCHORAGE\t99501\t99524\n"
    "PR\t\tSAN JUAN\t00901\t00940\n";

std::vector<std::string> Names(const WorldCityTable& table, const std::vector<int>& cities) {
    std::vector<std::string> names;
    for (int city : cities) names.emplace_back(table.City(city).name);
    return names;
}

class WorldCityBrowserTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(table.LoadText(kCities).loaded);
        ASSERT_TRUE(destinations.Parse("0 0\tUS\tINTL\t\t" + G("美国") + "\tUnited States\n"));
    }
    int Country(std::string_view code) const { return *table.FindCountry(code); }

    WorldCityTable table;
    DestinationTable destinations;
    WorldCityBrowser browser{table, destinations};
};

TEST_F(WorldCityBrowserTest, ACountryShowsItsStatesAndTheFirstStatesCities) {
    browser.ChooseCountry(Country("US"));
    std::vector<std::string> states;
    for (const WorldCityState& state : browser.StateRows()) states.emplace_back(state.state);
    EXPECT_EQ(states, (std::vector<std::string>{"AK", "CA", "NY"}));
    EXPECT_EQ(Names(table, browser.CityRows()), std::vector<std::string>{"ANCHORAGE"});
    EXPECT_EQ(browser.Description(), "美国[5] United States");

    browser.ChooseCountry(Country("US"), "NY");
    EXPECT_EQ(browser.CurrentStateRow(), 2);
    EXPECT_EQ(Names(table, browser.CityRows()), (std::vector<std::string>{"NEW YORK", "ALBANY"}));

    browser.ChooseCountry(Country("PR"));
    EXPECT_EQ(browser.Description(), WorldCityBrowser::kNoDestination);
    EXPECT_EQ(Names(table, browser.CityRows()), std::vector<std::string>{"SAN JUAN"});
}

TEST_F(WorldCityBrowserTest, TypingFindsRowsAndEnterSearches) {
    EXPECT_EQ(browser.CountryRowContaining("R"), Country("PR"));
    browser.ChooseCountry(Country("US"), "CA");
    EXPECT_EQ(browser.StateRowContaining("Y"), 2);
    EXPECT_EQ(browser.CityRowContaining("DIEGO"), 1);
    EXPECT_EQ(browser.CityRowCovering("90050"), 0);
    EXPECT_FALSE(browser.CityRowCovering("91000"));

    ASSERT_TRUE(browser.SearchPostcode("10050"));
    EXPECT_EQ(Names(table, browser.CityRows()), std::vector<std::string>{"NEW YORK"});
    EXPECT_TRUE(browser.Description().empty());
    EXPECT_FALSE(browser.SearchPostcode("1005"));
    EXPECT_EQ(Names(table, browser.CityRows()), std::vector<std::string>{"NEW YORK"}) << "unchanged";

    // A row of the list comes first, then the city of the name with its
    // country and state, then the cities containing the text.
    browser.ChooseCountry(Country("US"), "CA");
    EXPECT_EQ(browser.SearchName("LOS"), 0);
    EXPECT_EQ(browser.SearchName("ALBANY"), 1);
    EXPECT_EQ(browser.CurrentStateRow(), 2);
    EXPECT_EQ(browser.SearchName("SAN"), -1);
    EXPECT_EQ(Names(table, browser.CityRows()), (std::vector<std::string>{"SAN JUAN", "SAN DIEGO"}));
    EXPECT_FALSE(browser.SearchName("NOWHERE"));
    EXPECT_FALSE(browser.ChosenCity()) << "a refilled list chooses nothing";
}

constexpr const char* kTowns =
    "#tallux-addr-jp 1\n"
    "0600000\t01\t北海道\tHokkaido\t札幌市中央区\tSapporo-shi Chuo-ku\t\t\n"
    "0600001\t01\t北海道\tHokkaido\t札幌市中央区\tSapporo-shi Chuo-ku\t北一条西\tKita1-jonishi\n"
    "6040001\t26\t京都府\tKyoto\t京都市中京区\tKyoto-shi Nakagyo-ku\t道場町\tDojocho\n"
    "6040001\t26\t京都府\tKyoto\t京都市中京区\tKyoto-shi Nakagyo-ku\t二条通\tNijodori\n"
    "6040002\t26\t京都府\tKyoto\t京都市中京区\tKyoto-shi Nakagyo-ku\t亀屋町\tKameyacho\n";

TEST(JapanAddressBrowserTest, APostalSearchChoosesTheFirstTownAndMarksTheOthersGreen) {
    JapanAddressTable table;
    ASSERT_TRUE(table.LoadText(kTowns).loaded);
    JapanAddressBrowser browser(table);
    ASSERT_TRUE(browser.SearchPostcode("604-0001"));
    EXPECT_EQ(browser.CurrentPrefecture(), 1);
    EXPECT_EQ(browser.CurrentCity(), 1);
    EXPECT_EQ(browser.TownRows(), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(browser.ChosenTown(), 2);
    EXPECT_EQ(browser.GreenTowns(), std::vector<int>{3});
    EXPECT_EQ(browser.TownName(3), u"二条通");
    EXPECT_EQ(JapanAddressBrowser::Postcode(table.Town(2).postcode), u"6040001");
    EXPECT_FALSE(browser.SearchPostcode("604001"));
    EXPECT_EQ(browser.ChosenTown(), 2) << "a failed search changes nothing";

    EXPECT_FALSE(browser.ChoosePrefecture(1)) << "the current one";
    EXPECT_TRUE(browser.ChoosePrefecture(0));
    EXPECT_TRUE(browser.TownRows().empty());
    EXPECT_EQ(browser.CityRows(), std::vector<int>{0});

    browser.ToggleDisplayLanguage();
    EXPECT_TRUE(browser.ShowsEnglish());
    EXPECT_TRUE(browser.CityRows().empty());
    EXPECT_FALSE(browser.CurrentPrefecture());
    EXPECT_EQ(browser.PrefectureName(1), u"Kyoto");
}

}  // namespace
}  // namespace tallux
