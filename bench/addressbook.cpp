// Timed driver of the address book and the place tables. Each part is one
// function that prints its figures with the goal beside them and says
// whether it met the goal:
//
//   - the load of a world-city table of the full size (331,060 cities of
//     104 countries in a generated city.dat, lines in random order, so the
//     load sorts them), goal: 300 ms (median);
//   - a contact list of 10,000 rows read from .csv and imported into an
//     address book that already holds 10,000 contacts (checks against sets,
//     chunks of 1,000 stored in one durable write each), goal: 5,000 rows/s;
//     beside it, in the same run, the first 500 rows the old way (one
//     durable append and an index rebuild per row, the checks asking the
//     store), and the ratio.
//
// The files are read from the page cache (they were just written): the
// figures are the parsing, the sorting and the indexes, not the disk.
//
//   tallux-bench-addressbook [--runs N]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "addressbook/ContactBook.h"
#include "addressbook/ContactExport.h"
#include "addressbook/ContactImport.h"
#include "addressbook/WorldCityTable.h"
#include "bench/Timings.h"
#include "print/SheetReader.h"
#include "tests/support/TempDir.h"
#include "text/GbkCodec.h"

namespace {

namespace fs = std::filesystem;
using namespace tallux;

using bench::Clock;
using bench::Figures;
using bench::MsSince;

// ---- world-city table --------------------------------------------------

constexpr int kCities = 331060;
constexpr int kCountries = 104;
constexpr double kCityLoadGoalMs = 300;

// A city.dat of kCities lines: two-letter countries, up to 60 states each,
// names of two to four syllables (one in fifty in Chinese), five-digit
// ranges; the lines in random order.
void WriteCityFile(const fs::path& path) {
    static const char* const kSyllables[] = {"ba",  "ken", "lo", "mar", "ton", "vil",  "sa",  "ri",  "do",  "ford",
                                             "ham", "ley", "ca", "ny",  "por", "west", "ash", "bur", "gen", "ta"};
    static const char* const kChinese[] = {"京", "海", "州", "山", "城", "河", "南", "北"};
    std::mt19937 random(331060);
    std::string text = "#tallux-city 1\n";
    text.reserve(static_cast<std::size_t>(kCities) * 32);
    for (int i = 0; i < kCities; ++i) {
        const int country = static_cast<int>(random() % kCountries);
        text += static_cast<char>('A' + country / 26);
        text += static_cast<char>('A' + country % 26);
        text += '\t';
        const int state = static_cast<int>(random() % 60);
        text += static_cast<char>('A' + state / 26);
        text += static_cast<char>('A' + state % 26);
        text += '\t';
        const int syllables = 2 + static_cast<int>(random() % 3);
        const bool chinese = random() % 50 == 0;
        for (int s = 0; s < syllables; ++s) {
            std::string syllable = chinese ? kChinese[random() % 8] : kSyllables[random() % 20];
            if (s == 0 && !chinese) syllable[0] = static_cast<char>(syllable[0] - 'a' + 'A');
            text += syllable;
        }
        char zips[32];
        const int begin = static_cast<int>(random() % 90000) + 10000;
        std::snprintf(zips, sizeof zips, "\t%05d\t%05d\n", begin,
                      std::min(99999, begin + static_cast<int>(random() % 200)));
        text += zips;
    }
    std::ofstream(path, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
}

bool TimeWorldCityLoad(int runs) {
    test::TempDir dir;
    const fs::path path = dir.Path() / WorldCityTable::kFileName;
    WriteCityFile(path);
    Figures load, cpu;
    WorldCityLoad result;
    for (int run = 0; run < runs; ++run) {
        WorldCityTable table;
        const std::clock_t cpuStart = std::clock();
        const auto start = Clock::now();
        result = table.LoadFile(path.string());
        load.ms.push_back(MsSince(start));
        cpu.ms.push_back(1000.0 * static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC);
    }
    load.Finish();
    cpu.Finish();
    std::printf("world-city table: city.dat of %d lines, %.1f MiB, %d runs\n", kCities,
                static_cast<double>(fs::file_size(path)) / (1024 * 1024), runs);
    std::printf("  %-30s %9.1f ms median %9.1f ms max   goal %.0f ms\n", "load (read, sort, indexes)", load.Median(),
                load.Max(), kCityLoadGoalMs);
    std::printf("    %s; processor time %.1f ms median (the wall clock counts what other processes take)\n",
                result.message.c_str(), cpu.Median());
    return result.loaded && result.cities == kCities && result.countries == kCountries &&
           load.Median() <= kCityLoadGoalMs;
}

// ---- contact import ------------------------------------------------------

constexpr int kStoredContacts = 10000;
constexpr int kImportedContacts = 10000;
constexpr int kOldWayRows = 500;
constexpr double kImportGoalRowsPerSecond = 5000;

ContactRecord BenchContact(int i, const char* prefix) {
    ContactRecord r{};
    const std::string n = std::to_string(i);
    r.code = std::string(prefix) + n;
    r.name = Utf8ToGbk("联系人") + prefix + n;
    r.phone = "139" + n;
    r.address = Utf8ToGbk("上海市浦东新区世纪大道") + n + Utf8ToGbk("号");
    r.city = Utf8ToGbk("上海");
    r.remark = "bench";
    return r;
}

bool FillStore(ContactStore& store, const std::string& path) {
    if (store.Open(path) < 0) return false;
    std::vector<ContactRecord> stored;
    for (int i = 0; i < kStoredContacts; ++i) stored.push_back(BenchContact(i, "s"));
    return store.AppendBatch(stored) == kStoredContacts;
}

// The old way for one row: the store asked for the name and the code, one
// durable append, the indexes rebuilt.
bool ImportRowTheOldWay(ContactStore& store, const ContactRecord& row) {
    if (store.FindByName(row.name.view()) || store.CodeExists(row.code.view(), -1)) return false;
    ContactRecord copy = row;
    if (store.Append(copy) < 0) return false;
    store.RebuildIndexes();
    return true;
}

bool TimeContactImport() {
    test::TempDir dir;
    std::vector<ContactRecord> rows;
    for (int i = 0; i < kImportedContacts; ++i) rows.push_back(BenchContact(i, "i"));
    const fs::path csv = dir.Path() / "contacts.csv";
    {
        std::ofstream out(csv, std::ios::binary);
        out << ContactsCsvText(rows);
    }

    ContactStore store;
    if (!FillStore(store, (dir.Path() / "rsdata.dat").string())) return false;
    const auto start = Clock::now();
    const SheetReadResult sheet = ReadSheet(csv);
    if (!sheet.sheet) return false;
    const double readMs = MsSince(start);
    const ContactImportSummary summary = ImportContacts(store, sheet.sheet->rows, {}, {});
    const double totalMs = MsSince(start);
    const double rate = 1000.0 * summary.added / totalMs;

    test::TempDir oldDir;
    ContactStore oldStore;
    if (!FillStore(oldStore, (oldDir.Path() / "rsdata.dat").string())) return false;
    const auto oldStart = Clock::now();
    int oldAdded = 0;
    for (int i = 0; i < kOldWayRows; ++i) oldAdded += ImportRowTheOldWay(oldStore, rows[static_cast<std::size_t>(i)]);
    const double oldRate = 1000.0 * oldAdded / MsSince(oldStart);

    std::printf("\ncontact import: %d rows of .csv into %d stored contacts\n", kImportedContacts, kStoredContacts);
    std::printf("  %-30s %9.0f rows/s (%.0f ms, of which reading the file %.0f ms)   goal %.0f rows/s\n",
                "sets and chunks", rate, totalMs, readMs, kImportGoalRowsPerSecond);
    std::printf("  %-30s %9.0f rows/s (first %d rows)\n", "per-row append and rebuild", oldRate, kOldWayRows);
    std::printf("  ratio %.1f\n", oldRate > 0 ? rate / oldRate : 0.0);
    return summary.added == kImportedContacts && store.Count() == kStoredContacts + kImportedContacts &&
           rate >= kImportGoalRowsPerSecond;
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<int> option = bench::RunsOption(argc, argv, 5);
    if (!option) return 2;
    const int runs = *option;
    bool met = true;
    met = TimeWorldCityLoad(runs) && met;
    met = TimeContactImport() && met;
    std::printf("\n%s\n", met ? "every goal met" : "GOAL MISSED");
    return met ? 0 : 1;
}
