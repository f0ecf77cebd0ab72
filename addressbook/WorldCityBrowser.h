#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "addressbook/WorldCityTable.h"
#include "net/DestinationTable.h"

namespace tallux {

// The world-city dialog without its window: which country and state are
// current, which cities the city list shows and which city is chosen, and
// what each search and choice changes. Typed texts are GBK, already in
// upper case as the dialog hands them over; every "contains" test ignores
// ASCII case and matches at character boundaries.
class WorldCityBrowser {
public:
    WorldCityBrowser(const WorldCityTable& table, const DestinationTable& destinations)
        : table_(table), destinations_(destinations) {}

    const WorldCityTable& Table() const { return table_; }
    // The country list: every country of the table, in table order.
    int CountryRowCount() const { return table_.CountryCount(); }
    const std::vector<WorldCityState>& StateRows() const { return states_; }
    // City indexes in the city list's order.
    const std::vector<int>& CityRows() const { return cities_; }
    std::optional<int> CurrentCountry() const { return country_; }
    std::optional<int> CurrentStateRow() const { return stateRow_; }
    std::optional<int> ChosenCity() const { return chosen_; }
    // The description under the lists (UTF-8): "%s[%d] %s" with the
    // destination of the country's code (Chinese name, the country's city
    // count, English name), "通用地址库中没有对应编码匹配!", or empty.
    const std::string& Description() const { return description_; }

    // Makes the country current: its states in table order, the
    // description, then its first state (or state, when it has it) chosen.
    void ChooseCountry(int country, std::optional<std::string_view> state = std::nullopt);
    // The state row's consecutive cities fill the city list; no city is
    // chosen any more.
    void ChooseStateRow(int row);
    void ChooseCity(int city) { chosen_ = city; }
    void ClearChoice() { chosen_.reset(); }

    // Typing: the first row whose code (country, state), name or postal range
    // fits the text; nullopt when none does or the list is empty.
    std::optional<int> CountryRowContaining(std::string_view text) const;
    std::optional<int> StateRowContaining(std::string_view text) const;
    std::optional<int> CityRowContaining(std::string_view name) const;
    // The first city row whose range begin is not above code and whose
    // range end is not below it.
    std::optional<int> CityRowCovering(std::string_view code) const;

    // Enter in the postal code: the cities of the code fill the list, last
    // collected first, and the description is emptied. False (nothing
    // changed) when there are none.
    bool SearchPostcode(std::string_view code);
    // Enter in the city name: the row to select, after the list was changed
    // as needed. A row of the list whose name contains the text; else the
    // city of that name with its country and state chosen; else the cities
    // whose name contains it (at most 1000, last collected first). nullopt
    // when nothing was found; a refilled list selects no row (-1).
    std::optional<int> SearchName(std::string_view name);

    static constexpr int kMostNameMatches = 1000;
    static constexpr const char* kNoDestination = "通用地址库中没有对应编码匹配!";

private:
    void FillCities(std::vector<int> cities);

    const WorldCityTable& table_;
    const DestinationTable& destinations_;
    std::optional<int> country_;
    std::optional<int> stateRow_;
    std::optional<int> chosen_;
    std::vector<WorldCityState> states_;
    std::vector<int> cities_;
    std::string description_;
};

}  // namespace tallux
