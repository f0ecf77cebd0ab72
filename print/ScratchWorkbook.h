#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace tallux {

inline constexpr std::string_view kScratchWorkbookFailed = "无法创建临时工作簿文件。";

// ScratchWorkbook: the file a print job fills its copy of a template's
// workbook in, "<folder><prefix><tick><random>.xls" ("BILL_", "TAB_",
// "TABR_"), under a name that no other job of any process holds.
//
// Reserve claims the name by creating the file exclusively (empty); the
// job's ExcelWorkbook then writes the template over its own reservation
// (OpenNewFromBytes replaces it without asking). Destroying the object
// removes the file, so it is gone on every path out of the job, a failed
// open or print included. Destroy the ExcelWorkbook on it first.
class ScratchWorkbook {
public:
    // nullopt when no unused name could be created in folder.
    static std::optional<ScratchWorkbook> Reserve(const std::filesystem::path& folder, std::string_view prefix);

    ~ScratchWorkbook();
    ScratchWorkbook(ScratchWorkbook&& other) noexcept;
    ScratchWorkbook& operator=(ScratchWorkbook&&) = delete;
    ScratchWorkbook(const ScratchWorkbook&) = delete;
    ScratchWorkbook& operator=(const ScratchWorkbook&) = delete;

    const std::filesystem::path& Path() const { return path_; }

private:
    explicit ScratchWorkbook(std::filesystem::path path) : path_(std::move(path)) {}

    std::filesystem::path path_;  // empty once moved from
};

}  // namespace tallux
