#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

namespace tallux::bench {

// What the timed drivers share: a clock, milliseconds since a start, and
// the times of repeated runs with their median and maximum.
using Clock = std::chrono::steady_clock;

inline double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Figures {
    std::vector<double> ms;  // sorted by Finish
    void Finish() { std::sort(ms.begin(), ms.end()); }
    double Median() const { return ms.empty() ? 0 : ms[ms.size() / 2]; }
    double Max() const { return ms.empty() ? 0 : ms.back(); }
};

// The run count of a driver whose only option is "--runs N" (at least 1);
// nullopt, after the usage line on stderr, for anything else.
inline std::optional<int> RunsOption(int argc, char** argv, int runs) {
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--runs") && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: %s [--runs N]\n", argv[0]);
            return std::nullopt;
        }
    }
    return runs;
}

}  // namespace tallux::bench
