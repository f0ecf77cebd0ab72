// tallux-sheet-reader: reads the first sheet of one .xls workbook with FreeXL
// and writes its rows to stdout in the form of print/SheetReaderAnswer.h; the
// exit status says how it went. The client starts it for every .xls it
// imports (print/SheetReader.h), so that whatever a damaged or hostile file
// makes FreeXL do happens in this short-lived process and not in the client.
//
//   tallux-sheet-reader [--most-cells N] FILE
//
// It limits itself before it opens anything: its address space may grow by
// kMostMemoryGrowth, it may use kMostCpuSeconds of processor time, and it
// leaves no core file.

#include <freexl.h>
#include <unistd.h>
#include <sys/resource.h>

#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "print/SheetReaderAnswer.h"
#include "text/GbkCodec.h"

namespace tallux {
namespace {

constexpr rlim_t kMostMemoryGrowth = rlim_t{1} << 30;
constexpr rlim_t kMostCpuSeconds = 30;
constexpr std::size_t kDefaultMostCells = 4'000'000;

struct Failed {
    SheetReaderExit status;
};

// The address space counts what the process holds already: a sanitizer
// runtime reserves terabytes at start, which a fixed limit would cut off.
void LimitResources() {
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    const rlimit cpu{kMostCpuSeconds, kMostCpuSeconds + 2};
    ::setrlimit(RLIMIT_CPU, &cpu);
    unsigned long long pages = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%llu", &pages) != 1) pages = 0;
        std::fclose(statm);
    }
    const rlim_t held = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE));
    const rlimit memory{held + kMostMemoryGrowth, held + kMostMemoryGrowth};
    ::setrlimit(RLIMIT_AS, &memory);
}

// The rows of the first sheet; rows run to the last used one, each ends at
// its last used cell, and the rows and cells together stay within mostCells.
std::pair<SheetCells, std::optional<Failed>> ReadXls(const char* path, std::size_t mostCells) {
    const void* handle = nullptr;
    struct Closer {
        const void*& handle;
        ~Closer() {
            if (handle) freexl_close(handle);
        }
    } closer{handle};
    auto fail = [](SheetReaderExit status) { return std::pair{SheetCells{}, std::optional<Failed>{Failed{status}}}; };

    const int opened = freexl_open(path, &handle);
    if (opened == FREEXL_FILE_NOT_FOUND) return fail(SheetReaderExit::OpenFailed);
    if (opened == FREEXL_INSUFFICIENT_MEMORY) return fail(SheetReaderExit::NoMemory);
    if (opened != FREEXL_OK) return fail(SheetReaderExit::Damaged);

    unsigned int info = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED)
        return fail(SheetReaderExit::Protected);
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &info) != FREEXL_OK) return fail(SheetReaderExit::Damaged);
    if (info == 0) return fail(SheetReaderExit::NoSheet);
    if (freexl_select_active_worksheet(handle, 0) != FREEXL_OK) return fail(SheetReaderExit::Damaged);
    unsigned int rowCount = 0;
    unsigned short columnCount = 0;
    if (freexl_worksheet_dimensions(handle, &rowCount, &columnCount) != FREEXL_OK)
        return fail(SheetReaderExit::Damaged);

    SheetCells rows;
    std::size_t spent = 0;
    std::vector<CellValue> cells;
    for (unsigned int row = 0; row < rowCount; ++row) {
        cells.clear();
        for (unsigned short column = 0; column < columnCount; ++column) {
            FreeXL_CellValue cell{};
            if (freexl_get_cell_value(handle, row, column, &cell) != FREEXL_OK) return fail(SheetReaderExit::Damaged);
            CellValue value;
            switch (cell.type) {
            case FREEXL_CELL_INT: value = CellValue::OfNumber(cell.value.int_value); break;
            case FREEXL_CELL_DOUBLE: value = CellValue::OfNumber(cell.value.double_value); break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
                value = CellValue::OfText(Utf8ToUtf16(cell.value.text_value ? cell.value.text_value : ""));
                break;
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME: {
                const std::string_view text = cell.value.text_value ? cell.value.text_value : "";
                const std::optional<double> days = DaysOfDateText(text);
                value = days ? CellValue::OfDate(*days) : CellValue::OfText(Utf8ToUtf16(text));
                break;
            }
            default: break;
            }
            cells.push_back(std::move(value));
        }
        while (!cells.empty() && cells.back().kind == CellValue::Kind::Empty) cells.pop_back();
        if (cells.empty()) continue;
        // The empty rows before this one, this row and its cells.
        const std::size_t cost = (row + 1u - rows.size()) + cells.size();
        if (cost > mostCells - spent) return fail(SheetReaderExit::TooManyCells);
        spent += cost;
        rows.resize(row);
        rows.push_back(std::move(cells));
        cells = {};
    }
    return {std::move(rows), std::nullopt};
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t wrote = ::write(fd, bytes.data(), bytes.size());
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(wrote));
    }
    return true;
}

int Usage() {
    std::fputs("usage: tallux-sheet-reader [--most-cells N] FILE\n", stderr);
    return static_cast<int>(SheetReaderExit::Usage);
}

int Run(int argc, char** argv) {
    std::size_t mostCells = kDefaultMostCells;
    const char* path = nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        if (word == "--most-cells" && i + 1 < argc) {
            const std::string_view number = argv[++i];
            const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), mostCells);
            if (error != std::errc() || end != number.data() + number.size()) return Usage();
        } else if (!path && !word.starts_with("--")) {
            path = argv[i];
        } else {
            return Usage();
        }
    }
    if (!path) return Usage();

    LimitResources();
    try {
        auto [rows, failed] = ReadXls(path, mostCells);
        if (failed) return static_cast<int>(failed->status);
        // Nobody to tell when stdout fails: the client sees a status of no
        // reader's own.
        if (!WriteAll(STDOUT_FILENO, EncodeSheetAnswer(rows))) return EXIT_FAILURE;
        return static_cast<int>(SheetReaderExit::Rows);
    } catch (const std::bad_alloc&) {
        return static_cast<int>(SheetReaderExit::NoMemory);
    }
}

}  // namespace
}  // namespace tallux

int main(int argc, char** argv) { return tallux::Run(argc, argv); }
