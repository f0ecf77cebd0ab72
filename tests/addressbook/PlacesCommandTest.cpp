// tallux-cli places on small place tables written here, and on the demo's.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/CliRun.h"
#include "tests/support/TempDir.h"

namespace tallux {
namespace {

namespace fs = std::filesystem;

using test::CliResult;

class PlacesCommand : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(home); }

    CliResult Run(const std::string& arguments) {
        return test::RunCommandLine(std::string(TALLUX_CLI) + " --home '" + home.string() + "' " + arguments, dir);
    }

    void WriteTables() {
        test::WriteWholeFile((home / "city.dat").string(),
                             "#tallux-city 1\n"
                             "US\tNY\tNew York\t10001\t10292\n"
                             "US\tNY\tNew Rochelle\t10801\t10805\n"
                             "US\tAK\tAnchorage\t99501\t99524\n"
                             "XX\t\tRange\t10000\t10999\n"
                             "bad line\n");
        test::WriteWholeFile(
            (home / "addr_jp.dat").string(),
            "#tallux-addr-jp 1\n"
            "6040001\t26\t京都府\tKyoto\t京都市中京区\tKyoto-shi Nakagyo-ku\t道場町\tDojo-cho\n"
            "6048002\t26\t京都府\tKyoto\t京都市中京区\tKyoto-shi Nakagyo-ku\t木屋町通三条下る石屋町\tA\n"
            "6048002\t26\t京都府\tKyoto\t京都市中京区\tKyoto-shi Nakagyo-ku\t先斗町通三条下る石屋町\tB\n");
    }

    test::TempDir dir;
    fs::path home = dir.Path() / "home";
};

TEST_F(PlacesCommand, SearchesTheTablesAsTheDialogsDo) {
    WriteTables();
    const struct {
        std::string arguments;
        int status;
        std::string out;
    } cases[] = {
        {"places info", 0,
         "{\"cities\":{\"loaded\":true,\"countries\":2,\"cities\":4,\"skipped\":1},"
         "\"japan\":{\"loaded\":true,\"prefectures\":1,\"cities\":1,\"towns\":3,\"skipped\":0}}\n"},
        // Last collected first, as the dialog's list shows them.
        {"places postcode 10050", 0,
         "{\"country\":\"XX\",\"state\":\"\",\"city\":\"Range\",\"zipBegin\":\"10000\",\"zipEnd\":\"10999\"}\n"
         "{\"country\":\"US\",\"state\":\"NY\",\"city\":\"New York\",\"zipBegin\":\"10001\",\"zipEnd\":\"10292\"}\n"},
        {"places postcode 11000", 1, ""},
        {"places city 'new york'", 0,
         "{\"country\":\"US\",\"state\":\"NY\",\"city\":\"New York\",\"zipBegin\":\"10001\",\"zipEnd\":\"10292\"}\n"},
        {"places city new", 0,
         "{\"country\":\"US\",\"state\":\"NY\",\"city\":\"New York\",\"zipBegin\":\"10001\",\"zipEnd\":\"10292\"}\n"
         "{\"country\":\"US\",\"state\":\"NY\",\"city\":\"New "
         "Rochelle\",\"zipBegin\":\"10801\",\"zipEnd\":\"10805\"}\n"},
        {"places city Paris", 1, ""},
        {"places states us", 0,
         "{\"country\":\"US\",\"state\":\"AK\",\"cities\":1}\n{\"country\":\"US\",\"state\":\"NY\",\"cities\":2}\n"},
        {"places states FR", 1, ""},
        {"places jp 6040001", 0,
         "{\"index\":0,\"postcode\":\"6040001\",\"address\":\"京都府\\r\\n京都市中京区\\r\\n道場町\","
         "\"province\":\"京都府\",\"city\":\"京都市中京区\",\"country\":\"日本\"}\n"},
        {"places jp 604-8002 --english", 0,
         "{\"index\":1,\"postcode\":\"6048002\",\"address\":\"Kyoto\\r\\nKyoto shi Nakagyo ku\\r\\nA\","
         "\"province\":\"Kyoto\",\"city\":\"Kyoto shi Nakagyo ku\",\"country\":\"Japan\"}\n"
         "{\"index\":2,\"postcode\":\"6048002\",\"address\":\"Kyoto\\r\\nKyoto shi Nakagyo ku\\r\\nB\","
         "\"province\":\"Kyoto\",\"city\":\"Kyoto shi Nakagyo ku\",\"country\":\"Japan\"}\n"},
        {"places jp 604800", 1, ""},
        {"places jp 6040001 --japanese", 2, ""},
        {"places postcode", 2, ""},
        {"places", 2, ""},
        {"places near 1", 2, ""},
    };
    for (const auto& c : cases) {
        const CliResult result = Run(c.arguments);
        EXPECT_EQ(result.status, c.status) << c.arguments << "\n" << result.err;
        EXPECT_EQ(result.out, c.out) << c.arguments;
        EXPECT_EQ(result.err.empty(), c.status == 0 && c.arguments != "places info") << c.arguments;
    }
}

TEST_F(PlacesCommand, FailsWithoutTheFiles) {
    CliResult result = Run("places info");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out,
              "{\"cities\":{\"loaded\":false,\"countries\":0,\"cities\":0,\"skipped\":0},"
              "\"japan\":{\"loaded\":false,\"prefectures\":0,\"cities\":0,\"towns\":0,\"skipped\":0}}\n");
    for (const char* arguments :
         {"places postcode 10001", "places city York", "places states US", "places jp 6040001"}) {
        result = Run(arguments);
        EXPECT_EQ(result.status, 1) << arguments;
        EXPECT_EQ(result.out, "") << arguments;
        EXPECT_NE(result.err.find("cannot be read"), std::string::npos) << result.err;
    }
}

TEST_F(PlacesCommand, DemoBringsTheDemoTables) {
    ASSERT_EQ(Run("demo").status, 0);
    ASSERT_TRUE(fs::exists(home / "city.dat"));
    ASSERT_TRUE(fs::exists(home / "addr_jp.dat"));
    CliResult result = Run("places info");
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.out.find("\"prefectures\":47"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("\"skipped\":0},\"japan\""), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("\"skipped\":0}}"), std::string::npos) << result.out;

    result = Run("places jp 6040001");
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.out.find("\"postcode\":\"6040001\",\"address\":\"京都府\\r\\n京都市中京区\\r\\n道場町\","
                              "\"province\":\"京都府\",\"city\":\"京都市中京区\",\"country\":\"日本\"}"),
              std::string::npos)
        << result.out;
    // A code several towns share.
    result = Run("places jp 6048002");
    EXPECT_EQ(result.status, 0);
    EXPECT_GE(std::count(result.out.begin(), result.out.end(), '\n'), 3);
    // A US city, and a country without a demo destination.
    EXPECT_EQ(Run("places postcode 10001").status, 0);
    EXPECT_EQ(Run("places states PR").status, 0);
}

}  // namespace
}  // namespace tallux
