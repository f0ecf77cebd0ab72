#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace tallux {

// One run of a reader program (tallux-sheet-reader) on one open file, from
// a process that has threads: the program is started with posix_spawn, never
// fork, with the file as its stdin, its stdout a pipe, no other descriptor of
// this process and default signal handling, in a process group of its own.
// What a caller may rely on: the call returns by the deadline (give or take
// the moment a killed process takes to go); a program still running then, or
// writing more than mostOutput bytes, is killed with its whole group; the
// program is always waited for, so it leaves no zombie.
struct SheetReaderProcess {
    enum class End {
        Exited,         // code is its exit status
        Signalled,      // code is the signal that ended it
        TimedOut,       // killed at the deadline
        TooMuchOutput,  // killed when its output passed mostOutput
        NotStarted,     // code is the errno of the start
    };
    End end = End::NotStarted;
    int code = 0;
    std::string output;  // what it wrote to stdout
};

SheetReaderProcess RunSheetReader(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                                  int input, std::chrono::milliseconds deadline, std::size_t mostOutput);

// tallux-sheet-reader beside the running executable (/proc/self/exe), where
// the build and the installation put it; empty when that is unknown.
std::filesystem::path SheetReaderBesideExecutable();

}  // namespace tallux
