#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "tests/support/CliRun.h"
#include "tests/support/TempDir.h"

namespace tallux::test {

// Two program directories for tallux-cli contacts: home, and other to
// import an export into.
class ContactsCliFixture : public ::testing::Test {
protected:
    CliResult Run(const std::filesystem::path& where, const std::string& arguments) {
        return RunCommandLine(std::string(TALLUX_CLI) + " --home '" + where.string() + "' " + arguments, dir);
    }
    // contacts list without the ids, which two directories give differently.
    static std::string WithoutIds(const std::string& lines) {
        return std::regex_replace(lines, std::regex("\\{\"id\":[0-9]+,"), "{");
    }

    TempDir dir;
    std::filesystem::path home = dir.Path() / "home";
    std::filesystem::path other = dir.Path() / "other";
};

}  // namespace tallux::test
