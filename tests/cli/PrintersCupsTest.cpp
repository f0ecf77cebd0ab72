// tallux-cli printers against a print server of the test's own: CUPS_SERVER
// names it and HOME is a folder of its own, so the user's lpoptions are
// neither read nor written.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/CliRun.h"
#include "tests/support/PrivateCups.h"
#include "tests/support/TempDir.h"

namespace tallux {
namespace {

using test::PrivateCups;

using test::CliResult;

class PrintersCupsTest : public testing::Test {
protected:
    void SetUp() override {
        // Nothing here prints, so queues that discard their jobs serve and
        // no root is needed.
        const std::string why = cups.Start(PrivateCups::Queues::Discarded);
        if (!why.empty()) GTEST_SKIP() << why;
        std::filesystem::create_directories(dir.Path() / "home" / "DATA_MODEL");
        for (const char* file : {"LBL_默认标签.xls", "LBL_默认标签.txt", "TAB_默认面单.xls", "TAB_默认面单.txt"})
            test::WriteWholeFile((dir.Path() / "home" / "DATA_MODEL" / file).string(), "x");
    }

    CliResult Run(const std::string& arguments) {
        return test::RunCommandLine(cups.Client() + TALLUX_CLI + " --home '" + dir.File("home") + "' " + arguments,
                                    dir);
    }
    std::string DefaultDestination() const {
        return PrivateCups::Run(cups.Client() + "lpstat -d").value_or("lpstat failed");
    }

    PrivateCups cups;
    test::TempDir dir;
};

TEST_F(PrintersCupsTest, ListsBindsChoosesAndUnbindsWithoutChangingTheDefault) {
    const std::string defaultBefore = DefaultDestination();
    ASSERT_EQ(defaultBefore, std::string("system default destination: ") + PrivateCups::kQueue + "\n");

    CliResult list = Run("printers");
    ASSERT_EQ(list.status, 0) << list.err;
    EXPECT_EQ(list.out, std::string("{\"printer\":\"") + PrivateCups::kQueue + "\",\"default\":true}\n" +
                            "{\"printer\":\"" + PrivateCups::kSecondQueue + "\",\"default\":false}\n");

    CliResult bind = Run(std::string("printers bind label 默认标签 ") + PrivateCups::kSecondQueue);
    ASSERT_EQ(bind.status, 0) << bind.err;
    const std::string entry =
        std::string("{\"kind\":-2,\"kindName\":\"快件标签\",\"template\":\"默认标签\",\"printer\":\"") +
        PrivateCups::kSecondQueue + "\"}\n";
    EXPECT_EQ(bind.out, entry);
    EXPECT_EQ(Run("printers bindings").out, entry);
    EXPECT_EQ(Run("printers choose label 默认标签").out,
              std::string("{\"kind\":\"label\",\"template\":\"默认标签\",\"printer\":\"") + PrivateCups::kSecondQueue +
                  "\",\"bound\":true}\n");
    EXPECT_EQ(Run("printers choose waybill 默认面单").out,
              std::string("{\"kind\":\"waybill\",\"template\":\"默认面单\",\"printer\":\"") + PrivateCups::kQueue +
                  "\",\"bound\":false}\n");

    CliResult unknown = Run("printers bind label 默认标签 NoSuchQueue");
    EXPECT_EQ(unknown.status, 1);
    EXPECT_NE(unknown.err.find("NoSuchQueue"), std::string::npos) << unknown.err;
    EXPECT_EQ(Run("printers bindings").out, entry);

    CliResult unbind = Run("printers unbind label 默认标签");
    ASSERT_EQ(unbind.status, 0) << unbind.err;
    EXPECT_EQ(Run("printers bindings").out, "");
    EXPECT_EQ(Run("printers choose label 默认标签").out,
              std::string("{\"kind\":\"label\",\"template\":\"默认标签\",\"printer\":\"") + PrivateCups::kQueue +
                  "\",\"bound\":false}\n");

    EXPECT_EQ(Run("printers frobnicate").status, 2);
    EXPECT_EQ(DefaultDestination(), defaultBefore);
    EXPECT_FALSE(std::filesystem::exists(cups.Home() + "/.cups/lpoptions")) << "nothing writes a default";
}

}  // namespace
}  // namespace tallux
