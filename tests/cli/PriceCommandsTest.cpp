// tallux-cli price, quote and price-page against a demo tallux-server.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/integration/DemoServerSuite.h"
#include "tests/support/CliRun.h"
#include "tests/support/TempDir.h"

namespace tallux {
namespace {

using test::CliResult;

class PriceCommands : public test::DemoServerSuite<PriceCommands> {
protected:
    // Runs tallux-cli for the demo site on the suite's server, logged in as
    // demo unless account is empty.
    CliResult Run(const std::string& arguments, const std::string& account = "--account demo --password demo123") {
        return test::RunCommandLine(std::string(TALLUX_CLI) + " --home '" + (dir.Path() / "home").string() +
                                        "' --server 127.0.0.1:" + std::to_string(server->Port()) + " --site 8001 " +
                                        account + " " + arguments,
                                    dir);
    }

    static std::vector<std::string> Lines(const std::string& text) {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    // The quote line of a kind, or "" when it is not listed.
    static std::string QuoteOf(const std::string& out, const std::string& code) {
        for (const std::string& line : Lines(out))
            if (line.find("\"code\":\"" + code + "\"") != std::string::npos) return line;
        return {};
    }

    test::TempDir dir;
};

TEST_F(PriceCommands, PriceGivesTheFeeAndTheReckoningOfAKindByCodeOrName) {
    const std::string expected =
        "{\"code\":\"GNTK\",\"kind\":\"国内特快专递\",\"destination\":\"广东\",\"itemType\":1,\"grams\":2500,"
        "\"fee\":16.00,\"detail\":\"首重1000克12.00元\\r\\n续重每1000克2.00元\\r\\n计费重量2500克\"}\n";
    for (const char* kind : {"GNTK", "国内特快专递", " 国内特快专递 "}) {
        SCOPED_TRACE(kind);
        const CliResult price = Run(std::string("price --kind '") + kind + "' --dest 广东 --weight 2.5");
        EXPECT_EQ(price.status, 0) << price.err;
        EXPECT_EQ(price.out, expected);
    }
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "home" / "DATA_SYS" / "0.dat")) << "the base data is updated";
}

TEST_F(PriceCommands, QuoteListsEachKindsFreightAndDays) {
    const CliResult parcel = Run("quote --dest 美国 --weight 2.5");
    ASSERT_EQ(parcel.status, 0) << parcel.err;
    const std::vector<std::string> lines = Lines(parcel.out);
    ASSERT_FALSE(lines.empty());
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].rfind("{\"row\":" + std::to_string(i + 1) + ",", 0), 0u)
            << "rows without gaps: " << lines[i];
    EXPECT_NE(
        QuoteOf(parcel.out, "GJTK")
            .find("\"kind\":\"国际特快专递\",\"freight\":440.00,\"minDays\":3,\"maxDays\":5,\"days\":\"3 - 5 天\","
                  "\"remark\":"),
        std::string::npos)
        << parcel.out;

    const CliResult document = Run("quote --dest 美国 --weight 0.5 --item-type 0");
    ASSERT_EQ(document.status, 0) << document.err;
    EXPECT_NE(QuoteOf(document.out, "GJTK").find("\"freight\":160.00,"), std::string::npos) << document.out;
}

TEST_F(PriceCommands, PricePageNamesTheAddressWithoutAskingTheServer) {
    const std::string page = "price-page --dest 广东 --weight 2.5";
    const CliResult run = test::RunCommandLine(std::string(TALLUX_CLI) + " --home '" + (dir.Path() / "home").string() +
                                                   "' --server 127.0.0.1:8080 --site 8001 " + page,
                                               dir);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "{\"url\":\"http://127.0.0.1:8080/cgi-bin/DIzur.dll?EmsPriceQuery&w=8001&itype=1&fweight=2.500"
              "&cdes=%B9%E3%B6%AB\"}\n");
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "home" / "DATA_SYS")) << "no login, no base data";
}

TEST_F(PriceCommands, RefusalsSayWhyAndUsageErrorsExitWithTwo) {
    const struct {
        std::string arguments;
        int status;
        std::string message;  // on stderr
    } cases[] = {
        {"price --kind XYZ --dest 广东 --weight 2.5", 1, "快递类别不存在。"},
        {"price --kind GNTK --dest 火星 --weight 2.5", 1, "没有查询结果。"},
        {"price --kind GNTK --dest '' --weight 2.5", 1, "目的地"},
        {"price --kind GNTK --dest 广东 --weight 0", 1, "必须提供重量。"},
        {"price --kind GNTK --dest 广东 --weight 3e6", 1, "数值超出范围"},
        {"quote --dest 美国 --weight 0.001", 1, "必须提供重量。"},
        {"quote --dest '  ' --weight 1", 1, "目的地"},
        {"price-page --dest '' --weight 1", 1, "目的地不能为空。"},
        {"price-page --dest 广东 --weight -1", 1, "必须提供重量。"},
        {"price --kind GNTK --dest 广东 --weight abc", 2, "--weight"},
        {"quote --dest 美国 --weight nan", 2, "--weight"},
        {"quote --dest 美国 --weight 2.5 --item-type 3", 2, "--item-type"},
        {"price-page --dest 美国 --weight 2.5 --item-type 01", 2, "--item-type"},
        {"price --dest 广东 --weight 2.5", 2, "price --kind K"},
        {"quote --kind GNTK --dest 美国 --weight 2.5", 2, "quote --dest D"},
        {"quote --dest 美国 --dest 美国 --weight 2.5", 2, "quote --dest D"},
        {"quote --dest 美国 --weight", 2, "quote --dest D"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const CliResult run = Run(c.arguments);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
    const CliResult anonymous = Run("quote --dest 美国 --weight 2.5", "");
    EXPECT_EQ(anonymous.status, 2);
    EXPECT_NE(anonymous.err.find("quote needs --account"), std::string::npos) << anonymous.err;
    const CliResult refused = Run("quote --dest 美国 --weight 2.5", "--account demo --password wrong");
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.out, "");
}

}  // namespace
}  // namespace tallux
