#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "addressbook/JapanAddressTable.h"

namespace tallux {

// The Japanese address dialog without its window: the current prefecture
// and city, the rows of the city and town lists, the chosen town, the
// towns drawn green after a postal search, and the two languages (shown
// names, returned address).
class JapanAddressBrowser {
public:
    explicit JapanAddressBrowser(const JapanAddressTable& table) : table_(table) {}

    const JapanAddressTable& Table() const { return table_; }
    bool ShowsEnglish() const { return english_; }
    bool ReturnsJapanese() const { return returnJapanese_; }
    void SetReturnsJapanese(bool japanese) { returnJapanese_ = japanese; }
    void ToggleReturnLanguage() { returnJapanese_ = !returnJapanese_; }
    // Switches the shown names; the city and town lists are emptied and
    // nothing is current or chosen.
    void ToggleDisplayLanguage();

    int PrefectureRowCount() const { return table_.PrefectureCount(); }
    // City and town indexes in their lists' order.
    const std::vector<int>& CityRows() const { return cities_; }
    const std::vector<int>& TownRows() const { return towns_; }
    std::optional<int> CurrentPrefecture() const { return prefecture_; }
    std::optional<int> CurrentCity() const { return city_; }
    std::optional<int> ChosenTown() const { return chosen_; }
    // Towns after the first found by the last postal search: the same code.
    const std::vector<int>& GreenTowns() const { return green_; }

    // A prefecture (not the current one) fills the city list and empties
    // the town list; a city (not the current one) fills the town list.
    // False when nothing changed.
    bool ChoosePrefecture(int prefecture);
    bool ChooseCity(int city);
    void ChooseTown(int town) { chosen_ = town; }

    // Enter in the postal code: the first town with the code becomes the
    // chosen one, with its prefecture and city current; the towns sharing
    // the code are green. False when no town has it (seven digits or
    // "NNN-NNNN"; anything else finds nothing).
    bool SearchPostcode(std::string_view code);

    // Names in the shown language, for the lists (UTF-16, references read back).
    std::u16string PrefectureName(int prefecture) const;
    std::u16string CityName(int city) const;
    std::u16string TownName(int town) const;
    // "%07d".
    static std::u16string Postcode(int code);

private:
    const JapanAddressTable& table_;
    bool english_ = false;
    bool returnJapanese_ = false;
    std::optional<int> prefecture_;
    std::optional<int> city_;
    std::optional<int> chosen_;
    std::vector<int> cities_;
    std::vector<int> towns_;
    std::vector<int> green_;
};

}  // namespace tallux
