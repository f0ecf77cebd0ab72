// tallux-cli remote-area against a scripted search page in this process and
// against the demo tallux-server's stand-in page.
#include <gtest/gtest.h>

#include <string>

#include "tests/net/LoopbackPorts.h"
#include "tests/net/ScriptedPeer.h"
#include "tests/preentry/RemoteAreaPage.h"
#include "tests/support/CliRun.h"
#include "tests/support/DemoServer.h"
#include "tests/support/TempDir.h"

namespace tallux {
namespace {

using test::CliResult;

const std::string kRule = "━━━━━━━━━━━━━━━━━━━━━━━━━\\r\\n";

class RemoteAreaCommand : public ::testing::Test {
protected:
    CliResult Run(const std::string& arguments) {
        return test::RunCommandLine(std::string(TALLUX_CLI) + " --home '" + home.string() + "' " + arguments, dir);
    }

    static std::string Service(std::uint16_t port) { return "127.0.0.1:" + std::to_string(port); }

    test::TempDir dir;
    std::filesystem::path home = dir.Path() / "home";
};

TEST_F(RemoteAreaCommand, ListsEveryCodeAndTheTextOfTheFirstForty) {
    test::ScriptedPeer peer(test::RemoteAreaAnswer(test::RemoteAreaPage(test::NumberedRemoteAreaRows(45))));
    const CliResult result =
        Run("--remote-area " + Service(peer.Port()) + " remote-area --country au --postcode ' 0872 '");
    ASSERT_EQ(result.status, 0) << result.err;

    std::string expected = "{\"country\":\"AU\",\"postcode\":\"0872\",\"count\":45,\"entries\":[";
    std::string text = "偏远地区信息共 45 条，前40条如下：\\r\\n" + kRule;
    for (int i = 0; i < 45; ++i) {
        const std::string code = "08" + std::string(i < 10 ? "0" : "") + std::to_string(i);
        expected +=
            std::string(i ? "," : "") + "{\"cells\":[\"Australia\",\"Darwin\",\"NT\"],\"postcode\":\"" + code + "\"}";
        if (i < 40) text += "Australia \\tDarwin \\tNT \\t" + code + "\\r\\n";
    }
    expected += "],\"text\":\"" + text + "\"}\n";
    EXPECT_EQ(result.out, expected);
    EXPECT_TRUE(peer.Request().ends_with(
        "\r\n\r\nsearchCriteria=searchCriteria&VTI-GROUP=0&selectedCtry=AU&VTI-GROUP=3&inputPostalCode=0872"
        "&VTI-GROUP=2&inputCity="))
        << peer.Request();
}

TEST_F(RemoteAreaCommand, TheServiceIsNamedByOptionConfigurationOrTheServer) {
    const struct {
        const char* what;
        std::string conf;
        std::string options;  // %s: the peer's address
    } cases[] = {
        {"--remote-area", "remote-area=127.0.0.1:1\n", "--remote-area %s"},
        {"tallux.conf", "server=127.0.0.1:1\nremote-area=%s\n", ""},
        {"the server from tallux.conf", "server=%s\n", ""},
        {"--server", "server=127.0.0.1:1\n", "--server %s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::ScriptedPeer peer(test::RemoteAreaAnswer(
            test::RemoteAreaPage("<p>0999 is not a remote area</p>", "<meta charset=\"utf-8\">")));
        auto fill = [&](std::string text) {
            if (std::size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, Service(peer.Port()));
            return text;
        };
        std::filesystem::create_directories(home);
        test::WriteWholeFile((home / "tallux.conf").string(), fill(c.conf));
        const CliResult result = Run(fill(c.options) + " remote-area --country AU --postcode 0999");
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, "{\"country\":\"AU\",\"postcode\":\"0999\",\"count\":0,\"entries\":[],\"text\":\"\"}\n");
        EXPECT_NE(peer.Request().find("inputPostalCode=0999"), std::string::npos);
    }
}

TEST_F(RemoteAreaCommand, FailuresAndUsage) {
    const std::string unused = Service(test::UnusedLoopbackPort());
    const struct {
        std::string arguments;
        int status;
        std::string message;
    } cases[] = {
        {"--remote-area " + unused + " remote-area --country AU --postcode 08", 1, "at least 3 characters"},
        {"--remote-area " + unused + " remote-area --country AU --postcode 0872", 1, "did not answer"},
        {"remote-area --country AUS --postcode 0872", 2, "two ASCII letters"},
        {"remote-area --country A1 --postcode 0872", 2, "two ASCII letters"},
        {"remote-area --country 中国 --postcode 0872", 2, "two ASCII letters"},
        {"remote-area --country AU", 2, "remote-area takes"},
        {"remote-area --postcode 0872", 2, "remote-area takes"},
        {"remote-area --country AU --country NZ --postcode 0872", 2, "remote-area takes"},
        {"remote-area --country AU --postcode 0872 --city x", 2, "remote-area takes"},
        {"--remote-area :80 remote-area --country AU --postcode 0872", 2, "--remote-area needs HOST:PORT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const CliResult result = Run(c.arguments);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
}

TEST_F(RemoteAreaCommand, TheDemoServerListsAliceSprings) {
    test::DemoServer server(TALLUX_SERVER);
    const CliResult result = Run("--server " + Service(server.Port()) + " remote-area --country AU --postcode 0872");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(result.out.starts_with("{\"country\":\"AU\",\"postcode\":\"0872\",\"count\":")) << result.out;
    EXPECT_EQ(result.out.find("\"count\":0,"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("\"postcode\":\"0872\"}"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("Alice Springs"), std::string::npos) << result.out;
}

}  // namespace
}  // namespace tallux
