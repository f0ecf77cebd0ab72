#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "tests/support/TempDir.h"

namespace tallux::test {

// What a program run through the shell gave.
struct CliResult {
    int status;  // the exit status; -1 when it did not exit (a signal)
    std::string out;
    std::string err;
};

// Runs commandLine (quoted as the shell wants it) with its standard output
// and error caught in files of dir.
inline CliResult RunCommandLine(const std::string& commandLine, const TempDir& dir) {
    const std::string outFile = dir.File("stdout.txt"), errFile = dir.File("stderr.txt");
    const std::string command = commandLine + " >'" + outFile + "' 2>'" + errFile + "'";
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadWholeFile(outFile), ReadWholeFile(errFile)};
}

}  // namespace tallux::test
