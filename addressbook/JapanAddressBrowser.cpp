#include "addressbook/JapanAddressBrowser.h"

#include <cstdio>

namespace tallux {

void JapanAddressBrowser::ToggleDisplayLanguage() {
    english_ = !english_;
    prefecture_.reset();
    city_.reset();
    chosen_.reset();
    cities_.clear();
    towns_.clear();
    green_.clear();
}

bool JapanAddressBrowser::ChoosePrefecture(int prefecture) {
    if (prefecture < 0 || prefecture >= table_.PrefectureCount() || prefecture_ == prefecture) return false;
    prefecture_ = prefecture;
    city_.reset();
    towns_.clear();
    green_.clear();
    const JapanPrefecture entry = table_.Prefecture(prefecture);
    cities_.resize(static_cast<std::size_t>(entry.cities));
    for (int i = 0; i < entry.cities; ++i) cities_[static_cast<std::size_t>(i)] = entry.firstCity + i;
    return true;
}

bool JapanAddressBrowser::ChooseCity(int city) {
    if (city < 0 || city >= table_.CityCount() || city_ == city) return false;
    const JapanCity entry = table_.City(city);
    ChoosePrefecture(entry.prefecture);
    city_ = city;
    green_.clear();
    towns_.resize(static_cast<std::size_t>(entry.towns));
    for (int i = 0; i < entry.towns; ++i) towns_[static_cast<std::size_t>(i)] = entry.firstTown + i;
    return true;
}

bool JapanAddressBrowser::SearchPostcode(std::string_view code) {
    const std::vector<int> found = table_.FindTownsByPostcode(code);
    if (found.empty()) return false;
    const JapanTown first = table_.Town(found.front());
    ChooseCity(first.city);
    chosen_ = found.front();
    green_.assign(found.begin() + 1, found.end());
    return true;
}

std::u16string JapanAddressBrowser::PrefectureName(int prefecture) const {
    const JapanPrefecture entry = table_.Prefecture(prefecture);
    return JapanTextToUtf16(english_ ? entry.english : entry.japanese);
}

std::u16string JapanAddressBrowser::CityName(int city) const {
    const JapanCity entry = table_.City(city);
    return JapanTextToUtf16(english_ ? entry.english : entry.japanese);
}

std::u16string JapanAddressBrowser::TownName(int town) const {
    const JapanTown entry = table_.Town(town);
    return JapanTextToUtf16(english_ ? entry.english : entry.japanese);
}

std::u16string JapanAddressBrowser::Postcode(int code) {
    char text[16];
    std::snprintf(text, sizeof text, "%07d", code);
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

}  // namespace tallux
