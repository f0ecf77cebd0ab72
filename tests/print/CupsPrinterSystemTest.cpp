#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "print/PrinterSystem.h"
#include "tests/support/PrivateCups.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

namespace tallux {
namespace {

using test::PrivateCups;
using test::ScopedEnv;
using test::TempDir;
using test::WriteWholeFile;
using ::testing::ElementsAre;

TEST(CupsPrinterSystem, ListsTheQueuesOfTheServerCupsServerNames) {
    PrivateCups cups;
    const std::string why = cups.Start(PrivateCups::Queues::None);
    if (!why.empty()) GTEST_SKIP() << why;
    ASSERT_TRUE(PrivateCups::Run(cups.Client() + "lpadmin -p TalluxB -E -v file:///dev/null 2>&1"));
    ASSERT_TRUE(PrivateCups::Run(cups.Client() + "lpadmin -p TalluxA -E -v file:///dev/null 2>&1"));
    ASSERT_TRUE(PrivateCups::Run(cups.Client() + "lpadmin -d TalluxB"));
    // An instance of the user's is no queue of its own.
    WriteWholeFile(cups.Home() + "/.cups/lpoptions", "Dest TalluxA/twice copies=2\n");

    const ScopedEnv server("CUPS_SERVER", cups.Socket());
    const ScopedEnv home("HOME", cups.Home());
    // The print library keeps its server per thread: a fresh thread reads
    // the environment set here.
    std::vector<std::string> printers;
    std::string defaultPrinter;
    std::thread([&] {
        const CupsPrinterSystem system;
        printers = system.Printers();
        defaultPrinter = system.DefaultPrinter();
    }).join();
    EXPECT_THAT(printers, ElementsAre("TalluxA", "TalluxB"));
    EXPECT_EQ(defaultPrinter, "TalluxB");
}

TEST(CupsPrinterSystem, AServerThatCannotBeReachedHasNoPrinters) {
    TempDir dir;
    const ScopedEnv server("CUPS_SERVER", dir.File("no-such.sock"));
    std::vector<std::string> printers = {"unchanged"};
    std::string defaultPrinter = "unchanged";
    std::thread([&] {
        const CupsPrinterSystem system;
        printers = system.Printers();
        defaultPrinter = system.DefaultPrinter();
    }).join();
    EXPECT_TRUE(printers.empty());
    EXPECT_EQ(defaultPrinter, "");
}

}  // namespace
}  // namespace tallux
