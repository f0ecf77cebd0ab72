#include "addressbook/WorldCityBrowser.h"

#include <algorithm>
#include <cstdio>

#include "text/GbkBytes.h"
#include "text/GbkCodec.h"

namespace tallux {
namespace {

bool Contains(std::string_view haystack, std::string_view needle) {
    return !needle.empty() && FindAtCharBoundary(haystack, needle, true) != std::string_view::npos;
}

}  // namespace

void WorldCityBrowser::ChooseCountry(int country, std::optional<std::string_view> state) {
    if (country < 0 || country >= table_.CountryCount()) return;
    country_ = country;
    states_ = table_.States(country);
    const std::string_view code = table_.CountryCode(country);
    const int cities = table_.CountryLastCity(country) - table_.CountryFirstCity(country) + 1;
    if (const DestinationRecord* destination = destinations_.FindDestinationByCode(code)) {
        char count[16];
        std::snprintf(count, sizeof count, "[%d] ", cities);
        description_ = GbkToUtf8(destination->nameZh.view()) + count + GbkToUtf8(destination->nameEn.view());
    } else {
        description_ = kNoDestination;
    }
    int row = 0;
    if (state) {
        for (std::size_t i = 0; i < states_.size(); ++i)
            if (states_[i].state == *state) row = static_cast<int>(i);
    }
    if (states_.empty()) {
        stateRow_.reset();
        cities_.clear();
        chosen_.reset();
        return;
    }
    ChooseStateRow(row);
}

void WorldCityBrowser::ChooseStateRow(int row) {
    if (row < 0 || row >= static_cast<int>(states_.size())) return;
    stateRow_ = row;
    const WorldCityState& state = states_[static_cast<std::size_t>(row)];
    std::vector<int> cities(static_cast<std::size_t>(state.cities));
    for (int i = 0; i < state.cities; ++i) cities[static_cast<std::size_t>(i)] = state.firstCity + i;
    FillCities(std::move(cities));
}

void WorldCityBrowser::FillCities(std::vector<int> cities) {
    cities_ = std::move(cities);
    chosen_.reset();
}

std::optional<int> WorldCityBrowser::CountryRowContaining(std::string_view text) const {
    for (int row = 0; row < table_.CountryCount(); ++row)
        if (Contains(table_.CountryCode(row), text)) return row;
    return std::nullopt;
}

std::optional<int> WorldCityBrowser::StateRowContaining(std::string_view text) const {
    for (std::size_t row = 0; row < states_.size(); ++row)
        if (Contains(states_[row].state, text)) return static_cast<int>(row);
    return std::nullopt;
}

std::optional<int> WorldCityBrowser::CityRowContaining(std::string_view name) const {
    for (std::size_t row = 0; row < cities_.size(); ++row)
        if (Contains(table_.City(cities_[row]).name, name)) return static_cast<int>(row);
    return std::nullopt;
}

std::optional<int> WorldCityBrowser::CityRowCovering(std::string_view code) const {
    if (code.empty()) return std::nullopt;
    for (std::size_t row = 0; row < cities_.size(); ++row) {
        const WorldCity city = table_.City(cities_[row]);
        if (CompareNoCase(city.zipBegin, code) <= 0 && CompareNoCase(city.zipEnd, code) >= 0)
            return static_cast<int>(row);
    }
    return std::nullopt;
}

bool WorldCityBrowser::SearchPostcode(std::string_view code) {
    std::vector<int> found = table_.FindCitiesByPostcode(code);
    if (found.empty()) return false;
    std::reverse(found.begin(), found.end());
    FillCities(std::move(found));
    description_.clear();
    return true;
}

std::optional<int> WorldCityBrowser::SearchName(std::string_view name) {
    if (name.empty()) return std::nullopt;
    if (auto row = CityRowContaining(name)) return row;
    if (auto city = table_.FindCityByName(name)) {
        const WorldCity found = table_.City(*city);
        if (auto country = table_.FindCountry(found.country)) ChooseCountry(*country, found.state);
        const auto at = std::find(cities_.begin(), cities_.end(), *city);
        if (at != cities_.end()) return static_cast<int>(at - cities_.begin());
    }
    std::vector<int> containing = table_.FindCitiesContaining(name, kMostNameMatches);
    if (containing.empty()) return std::nullopt;
    std::reverse(containing.begin(), containing.end());
    FillCities(std::move(containing));
    description_.clear();
    return -1;
}

}  // namespace tallux
