#include "print/ScratchWorkbook.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <system_error>

namespace tallux {

namespace fs = std::filesystem;

namespace {

// Names tried before giving up: a clash needs the same millisecond and the
// same random number, so more than one try means something else is wrong.
constexpr int kAttempts = 16;

std::string CandidateName(std::string_view prefix) {
    thread_local std::mt19937 random{std::random_device{}()};
    const auto tick = static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
    const std::uint32_t number = random() & 0x7fffffffU;
    return std::string(prefix) + std::to_string(tick) + std::to_string(number) + ".xls";
}

}  // namespace

std::optional<ScratchWorkbook> ScratchWorkbook::Reserve(const fs::path& folder, std::string_view prefix) {
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        fs::path path = folder / CandidateName(prefix);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ::close(fd);
            return ScratchWorkbook(std::move(path));
        }
        if (errno != EEXIST) return std::nullopt;
    }
    return std::nullopt;
}

ScratchWorkbook::ScratchWorkbook(ScratchWorkbook&& other) noexcept : path_(std::move(other.path_)) {
    other.path_.clear();
}

ScratchWorkbook::~ScratchWorkbook() {
    if (path_.empty()) return;
    std::error_code ignored;
    fs::remove(path_, ignored);
}

}  // namespace tallux
