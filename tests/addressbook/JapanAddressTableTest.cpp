// The Japanese address table: loading addr_jp.dat, the postal search and
// the composed address.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "addressbook/JapanAddressTable.h"
#include "tests/support/GbkText.h"
#include "tests/support/TempDir.h"
#include "text/GbkCodec.h"

namespace tallux {
namespace {

using test::G;

std::string Line(const std::string& code, const std::string& pref, const std::string& prefJa, const std::string& prefEn,
                 const std::string& cityJa, const std::string& cityEn, const std::string& townJa,
                 const std::string& townEn) {
    return code + "\t" + pref + "\t" + prefJa + "\t" + prefEn + "\t" + cityJa + "\t" + cityEn + "\t" + townJa + "\t" +
           townEn + "\n";
}

std::string Kyoto(const std::string& code, const std::string& townJa, const std::string& townEn) {
    return Line(code, "26", "京都府", "Kyoto", "京都市中京区", "Kyoto-shi Nakagyo-ku", townJa, townEn);
}

// Prefectures out of order, a city whose lines are apart, a code shared by
// two towns and a town name with a character GBK lacks (U+20B9F).
const std::string kTowns =
    "#tallux-addr-jp 1\n" + Kyoto("6040000", "", "") + Kyoto("6040001", "道場町", "Dojo-cho") +
    Line("1000001", "13", "東京都", "Tokyo", "千代田区", "Chiyoda-ku", "千代田", "Chiyoda") +
    Kyoto("6048002", "木屋町通三条下る石屋町", "Kiyamachi-dori Sanjo Sagaru Ishiya-cho") +
    Line("6050000", "26", "京都府", "Kyoto", "京都市東山区", "Kyoto-shi Higashiyama-ku", "", "") +
    Kyoto("6048002", "先斗町通三条下る石屋町", "Pontocho-dori Sanjo Sagaru Ishiya-cho") +
    Line("0600000", "01", "北海道", "Hokkaido", "札幌市中央区", "Sapporo-shi Chuo-ku", "𠮟町", "Shikari-cho");

JapanAddressTable Loaded(const std::string& text) {
    JapanAddressTable table;
    const JapanAddressLoad load = table.LoadText(text);
    EXPECT_TRUE(load.loaded) << load.message;
    return table;
}

TEST(JapanAddressTable, OrdersPrefecturesByNumberCitiesByFirstAppearanceTownsByFile) {
    JapanAddressTable table;
    const JapanAddressLoad load = table.LoadText(kTowns);
    ASSERT_TRUE(load.loaded) << load.message;
    EXPECT_EQ(load.prefectures, 3);
    EXPECT_EQ(load.cities, 4);
    EXPECT_EQ(load.towns, 7);
    EXPECT_EQ(load.message, "7 towns in 4 cities of 3 prefectures");

    std::vector<std::string> prefectures;
    for (int i = 0; i < table.PrefectureCount(); ++i) {
        const JapanPrefecture p = table.Prefecture(i);
        prefectures.push_back(std::to_string(p.number) + " " + std::string(p.english) + " " +
                              std::to_string(p.firstCity) + "+" + std::to_string(p.cities));
    }
    EXPECT_EQ(prefectures, (std::vector<std::string>{"1 Hokkaido 0+1", "13 Tokyo 1+1", "26 Kyoto 2+2"}));
    EXPECT_EQ(table.Prefecture(2).japanese, G("京都府"));

    std::vector<std::string> cities;
    for (int i = 0; i < table.CityCount(); ++i) {
        const JapanCity c = table.City(i);
        cities.push_back(std::string(c.english) + " " + std::to_string(c.prefecture) + " " +
                         std::to_string(c.firstTown) + "+" + std::to_string(c.towns));
    }
    EXPECT_EQ(cities, (std::vector<std::string>{"Sapporo-shi Chuo-ku 0 0+1", "Chiyoda-ku 1 1+1",
                                                "Kyoto-shi Nakagyo-ku 2 2+4", "Kyoto-shi Higashiyama-ku 2 6+1"}));

    std::vector<std::string> towns;
    for (int i = 0; i < table.TownCount(); ++i) {
        const JapanTown t = table.Town(i);
        towns.push_back(std::to_string(t.postcode) + " " + GbkToUtf8(t.japanese) + " " + std::to_string(t.city));
    }
    EXPECT_EQ(towns, (std::vector<std::string>{"600000 &#55362;&#57247;町 0", "1000001 千代田 1", "6040000  2",
                                               "6040001 道場町 2", "6048002 木屋町通三条下る石屋町 2",
                                               "6048002 先斗町通三条下る石屋町 2", "6050000  3"}));
    EXPECT_EQ(JapanTextToUtf16(table.Town(0).japanese), u"𠮟町");

    EXPECT_EQ(table.Prefecture(3).number, 0);
    EXPECT_EQ(table.City(-1).japanese, "");
    EXPECT_EQ(table.Town(7).postcode, 0);
}

TEST(JapanAddressTable, FindsTheTownsOfSevenDigitCodes) {
    const JapanAddressTable table = Loaded(kTowns);
    const struct {
        std::string code;
        std::vector<int> towns;  // the first found, then those sharing its code
    } cases[] = {
        {"6048002", {4, 5}},
        {"604-8002", {4, 5}},
        {"0600000", {0}},
        {"060-0000", {0}},
        {"6040001", {3}},
        {"6040009", {}},
        {"600000", {}},    // six digits
        {"60480020", {}},  // eight
        {"6048002 ", {}},
        {"60-48002", {}},
        {"604-800", {}},
        {"604 8002", {}},
        {"６０４８００２", {}},  // full-width digits
        {"", {}},
        {"-604800", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(table.FindTownsByPostcode(c.code), c.towns) << c.code;
}

TEST(JapanAddressTable, ComposesTheAddressInJapaneseOrEnglish) {
    const JapanAddressTable table = Loaded(kTowns);
    const struct {
        int town;
        bool japanese;
        std::string postcode, address, province, city, country;  // UTF-8
    } cases[] = {
        {3, true, "6040001", "京都府\r\n京都市中京区\r\n道場町", "京都府", "京都市中京区", "日本"},
        // Hyphens of the city become blanks, in the address as in the city; the town keeps its own.
        {3, false, "6040001", "Kyoto\r\nKyoto shi Nakagyo ku\r\nDojo-cho", "Kyoto", "Kyoto shi Nakagyo ku", "Japan"},
        {2, true, "6040000", "京都府\r\n京都市中京区", "京都府", "京都市中京区", "日本"},  // no town name
        {0, true, "0600000", "北海道\r\n札幌市中央区\r\n&#55362;&#57247;町", "北海道", "札幌市中央区", "日本"},
        {0, false, "0600000", "Hokkaido\r\nSapporo shi Chuo ku\r\nShikari-cho", "Hokkaido", "Sapporo shi Chuo ku",
         "Japan"},
    };
    for (const auto& c : cases) {
        const std::optional<JapanAddress> address = table.ComposeJapanAddress(c.town, c.japanese);
        ASSERT_TRUE(address) << c.town;
        EXPECT_EQ(address->postcode, c.postcode);
        EXPECT_EQ(address->address, G(c.address));
        EXPECT_EQ(address->province, G(c.province));
        EXPECT_EQ(address->city, G(c.city));
        EXPECT_EQ(address->country, G(c.country));
    }
    for (int outside : {-1, table.TownCount()}) {
        EXPECT_FALSE(table.ComposeJapanAddress(outside, true));
        EXPECT_FALSE(table.ComposeJapanAddress(outside, false));
    }
}

TEST(JapanAddressTable, CutsProvinceAndCityToThirtyCharacters) {
    std::string longJa, cutJa;
    for (int i = 0; i < 35; ++i) longJa += "長";
    for (int i = 0; i < 30; ++i) cutJa += "長";
    const std::string longEn = "Abcdefghij-Klmnopqrst-Uvwxyzabcd-Efghi";  // 38 letters and hyphens
    // 29 characters, then one outside GBK (two references), then more.
    std::string withPair;
    for (int i = 0; i < 29; ++i) withPair += "町";
    const JapanAddressTable table =
        Loaded("#tallux-addr-jp 1\n" + Line("9000000", "47", longJa, longEn, withPair + "𠮟村", longEn, "", ""));
    const std::optional<JapanAddress> japanese = table.ComposeJapanAddress(0, true);
    ASSERT_TRUE(japanese);
    EXPECT_EQ(japanese->province, G(cutJa));
    EXPECT_EQ(japanese->city, G(withPair) + "&#55362;&#57247;");
    EXPECT_EQ(japanese->address, G(longJa + "\r\n" + withPair) + "&#55362;&#57247;" + G("村"));  // whole
    const std::optional<JapanAddress> english = table.ComposeJapanAddress(0, false);
    ASSERT_TRUE(english);
    EXPECT_EQ(english->province, longEn.substr(0, 30));
    EXPECT_EQ(english->city, "Abcdefghij Klmnopqrst Uvwxyzab");
}

TEST(JapanAddressTable, SkipsAndCountsBadLines) {
    const std::string good = Kyoto("6040001", "道場町", "Dojo-cho");
    const std::string bad[] = {
        "6040002\t26\t京都府\tKyoto\t京都市中京区\tKyoto-shi Nakagyo-ku\t鏡屋町\n",  // seven fields
        Kyoto("6040002", "鏡屋町", "Kagamiya-cho\textra"),                           // nine
        Kyoto("604000", "鏡屋町", "Kagamiya-cho"),                                   // six digits
        Kyoto("604-0002", "鏡屋町", "Kagamiya-cho"),
        Kyoto("60400O2", "鏡屋町", "Kagamiya-cho"),
        Line("6040002", "00", "京都府", "Kyoto", "京都市中京区", "Kyoto-shi", "", ""),
        Line("6040002", "48", "京都府", "Kyoto", "京都市中京区", "Kyoto-shi", "", ""),
        Line("6040002", "6", "京都府", "Kyoto", "京都市中京区", "Kyoto-shi", "", ""),
        Line("6040002", "26", "", "Kyoto", "京都市中京区", "Kyoto-shi Nakagyo-ku", "", ""),
        Line("6040002", "26", "京都府", "Kyoto", "京都市中京区", "", "", ""),
        Line("6040002", "26", "京都府", "Kyouto", "京都市中京区", "Kyoto-shi Nakagyo-ku", "", ""),  // another name
        Line("6040002", "26", "京都府", "Kyoto", "京都市中京区", "Kyoto-shi Chukyo-ku", "", ""),    // another name
        Kyoto("6040002", "鏡屋\x01町", "Kagamiya-cho"),
        Kyoto("6040002", "鏡屋\xE7町", "Kagamiya-cho"),  // not UTF-8
        Kyoto("6040002", std::string(256, 'x'), "Kagamiya-cho"),
    };
    for (const std::string& line : bad) {
        JapanAddressTable table;
        const JapanAddressLoad load = table.LoadText("#tallux-addr-jp 1\n" + good + line + good);
        EXPECT_TRUE(load.loaded) << line;
        EXPECT_EQ(load.towns, 2) << line;
        EXPECT_EQ(load.skippedLines, 1) << line;
        EXPECT_EQ(load.message, "2 towns in 1 city of 1 prefecture, 1 bad line skipped (the first is line 3)");
    }
    // A town name of 255 bytes is the longest.
    EXPECT_EQ(Loaded("#tallux-addr-jp 1\n" + Kyoto("6040002", std::string(255, 'x'), "")).TownCount(), 1);
}

TEST(JapanAddressTable, IsNotLoadedWithoutItsFirstLineOrAGoodLine) {
    const std::string line = Kyoto("6040001", "道場町", "Dojo-cho");
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"", "the first line is not #tallux-addr-jp 1"},
        {line, "the first line is not #tallux-addr-jp 1"},
        {"#tallux-city 1\n" + line, "the first line is not #tallux-addr-jp 1"},
        {"#tallux-addr-jp 1\n", "no valid line"},
        {"#tallux-addr-jp 1\n6040001\t26\n\n", "no valid line, 1 bad line skipped (the first is line 2)"},
    };
    for (const auto& c : cases) {
        JapanAddressTable table;
        const JapanAddressLoad load = table.LoadText(c.text);
        EXPECT_FALSE(load.loaded);
        EXPECT_EQ(load.message, c.message);
        EXPECT_EQ(table.PrefectureCount(), 0);
        EXPECT_TRUE(table.FindTownsByPostcode("6040001").empty());
        EXPECT_FALSE(table.ComposeJapanAddress(0, true));
    }
    test::TempDir dir;
    JapanAddressTable table;
    EXPECT_FALSE(table.LoadFile(dir.File("addr_jp.dat")).loaded);
    test::WriteWholeFile(dir.File("addr_jp.dat"), "#tallux-addr-jp 1\r\n" + line);
    const JapanAddressLoad load = table.LoadFile(dir.File("addr_jp.dat"));
    EXPECT_TRUE(load.loaded);
    EXPECT_EQ(load.message, dir.File("addr_jp.dat") + ": 1 town in 1 city of 1 prefecture");
}

}  // namespace
}  // namespace tallux
