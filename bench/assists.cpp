// Timed driver of the pre-entry form's assists. Each part prints its figures
// with the goal beside them, a baseline measured in the same run and the
// ratio to it, and says whether it met the goal:
//
//   - the address-book popup, one keystroke after the other of a name no
//     contact has (no prefix hit, so every name is searched) over 100,000
//     contacts (ContactStore::SuggestByCodeOrName), goal: 5 ms per keystroke
//     (median); baseline: the same search as a plain substring scan over the
//     names copied into memory;
//   - the destination popup over 10,000 destinations with a text no name
//     starts with (DestinationTable::SuggestDestinations: the tail and
//     containment scan), goal: 1 ms per keystroke (median); baseline: the
//     containment test alone over both names of every destination;
//   - a remote-area page of 100,000 rows in random code order read into its
//     sorted entries (ParseRemoteAreaPage: decoding, rows, cells, sorting),
//     goal: 150 ms (median); baseline: only putting the same codes in order
//     the way a sorted array takes them, each one inserted at its place
//     after a binary search.
//
//   tallux-bench-assists [--runs N]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "bench/Timings.h"
#include "net/DestinationTable.h"
#include "preentry/RemoteArea.h"
#include "store/ContactStore.h"
#include "tests/preentry/RemoteAreaPage.h"
#include "tests/support/TempDir.h"
#include "text/GbkBytes.h"
#include "text/GbkCodec.h"

namespace {

using namespace tallux;

using bench::Clock;
using bench::Figures;
using bench::MsSince;

void PrintFigures(const char* what, const Figures& timed, const Figures& baseline, const char* baselineWhat,
                  double goalMs) {
    std::printf("  %-32s %9.3f ms median %9.3f ms max   goal %.0f ms\n", what, timed.Median(), timed.Max(), goalMs);
    std::printf("  %-32s %9.3f ms median %9.3f ms max\n", baselineWhat, baseline.Median(), baseline.Max());
    std::printf("  ratio %.2f\n", baseline.Median() > 0 ? timed.Median() / baseline.Median() : 0.0);
}

// The GBK texts of typing utf8 one character after the other.
std::vector<std::string> Keystrokes(std::string_view utf8) {
    const std::string gbk = Utf8ToGbk(utf8);
    std::vector<std::string> typed;
    for (std::size_t at = 0; at < gbk.size();) {
        at += GbkCharLength(gbk, at);
        typed.push_back(gbk.substr(0, at));
    }
    return typed;
}

// ---- address-book popup ------------------------------------------------

constexpr int kContacts = 100000;
constexpr double kContactPopupGoalMs = 5;
const char* const kUnknownName = "欧阳无此人";

bool TimeContactPopup(int runs) {
    test::TempDir dir;
    ContactStore store;
    if (store.Open((dir.Path() / "rsdata.dat").string()) < 0) return false;
    std::vector<ContactRecord> contacts;
    std::vector<std::string> names;
    const char* const kFamily[] = {"王", "李", "张", "刘", "陈", "杨", "黄", "赵"};
    for (int i = 0; i < kContacts; ++i) {
        ContactRecord r{};
        const std::string n = std::to_string(i);
        r.code = "c" + n;
        r.name = Utf8ToGbk(std::string(kFamily[i % 8]) + "联系人") + n;
        r.phone = "139" + n;
        r.address = Utf8ToGbk("上海市浦东新区世纪大道") + n;
        contacts.push_back(r);
        names.emplace_back(r.name.view());
    }
    if (store.AppendBatch(contacts) != kContacts) return false;
    const std::vector<std::string> typed = Keystrokes(kUnknownName);
    store.SuggestByCodeOrName(typed[0]);  // builds the indexes once, as the open page has them

    Figures popup, baseline;
    int shown = 0;
    for (int run = 0; run < runs; ++run) {
        for (const std::string& text : typed) {
            auto start = Clock::now();
            const ContactStore::Suggestions rows = store.SuggestByCodeOrName(text);
            popup.ms.push_back(MsSince(start));
            shown += static_cast<int>(std::count_if(rows.begin(), rows.end(), [](auto* r) { return r != nullptr; }));

            start = Clock::now();
            int found = 0;
            for (const std::string& name : names)
                if (name.find(text) != std::string::npos && ++found == 5) break;
            baseline.ms.push_back(MsSince(start));
            shown += found;
        }
    }
    popup.Finish();
    baseline.Finish();
    std::printf("address-book popup: %d contacts, typing \"%s\" (no name has it), %d runs\n", kContacts, kUnknownName,
                runs);
    PrintFigures("SuggestByCodeOrName per key", popup, baseline, "plain scan of the names", kContactPopupGoalMs);
    return shown == 0 && popup.Median() <= kContactPopupGoalMs;
}

// ---- destination popup -------------------------------------------------

constexpr int kDestinations = 10000;
constexpr double kDestinationPopupGoalMs = 1;
const char* const kUnknownPlace = "无此地方";

bool TimeDestinationPopup(int runs) {
    const char* const kProvinces[] = {"广东", "浙江", "江苏", "四川", "湖南", "河北", "山东", "云南"};
    const char* const kTowns[] = {"深圳", "杭州", "南京", "成都", "长沙", "保定", "青岛", "昆明"};
    std::string text = "VERSION:1\n";
    for (int i = 0; i < kDestinations; ++i) {
        char code[8], fourth[12];
        std::snprintf(code, sizeof code, "D%05d", i);
        std::snprintf(fourth, sizeof fourth, "%06d", 100000 + i);
        text += "0 0\t" + std::string(code) + "\tDOM\t" + fourth + "\t" +
                Utf8ToGbk(std::string(kProvinces[i % 8]) + kTowns[(i / 8) % 8]) + std::to_string(i) + "\tPlace " +
                std::to_string(i) + "\tA\tB\n";
    }
    DestinationTable table;
    if (!table.Parse(text) || table.Size() != kDestinations) return false;
    const std::vector<std::string> typed = Keystrokes(kUnknownPlace);

    Figures popup, baseline;
    int shown = 0;
    for (int run = 0; run < runs * 20; ++run) {
        for (const std::string& key : typed) {
            auto start = Clock::now();
            const DestinationTable::Suggestions rows = table.SuggestDestinations(key);
            popup.ms.push_back(MsSince(start));
            shown += static_cast<int>(std::count_if(rows.begin(), rows.end(), [](auto* r) { return r != nullptr; }));

            start = Clock::now();
            int found = 0;
            for (int i = 0; i < table.Size() && found < 5; ++i) {
                const DestinationRecord* r = table.RecordAt(i);
                found += FindAtCharBoundary(r->nameZh.view(), key, true) != std::string_view::npos ||
                         FindAtCharBoundary(r->nameEn.view(), key, true) != std::string_view::npos;
            }
            baseline.ms.push_back(MsSince(start));
            shown += found;
        }
    }
    popup.Finish();
    baseline.Finish();
    std::printf("\ndestination popup: %d destinations, typing \"%s\" (no name has it), %d runs\n", kDestinations,
                kUnknownPlace, runs * 20);
    PrintFigures("SuggestDestinations per key", popup, baseline, "containment scan alone", kDestinationPopupGoalMs);
    return shown == 0 && popup.Median() <= kDestinationPopupGoalMs;
}

// ---- remote-area page --------------------------------------------------

constexpr int kPageRows = 100000;
constexpr double kPageGoalMs = 150;

bool TimeRemoteAreaPage(int runs) {
    std::vector<test::RemoteAreaRow> rows;
    for (int i = 0; i < kPageRows; ++i) {
        char code[16];
        std::snprintf(code, sizeof code, "%06d", 200000 + i);
        rows.push_back({"Australia", "Town &amp; Shire " + std::to_string(i / 40), "NT", code});
    }
    std::shuffle(rows.begin(), rows.end(), std::mt19937(kPageRows));
    const std::string page = test::RemoteAreaPage(rows);

    Figures parse, baseline;
    std::size_t entries = 0;
    for (int run = 0; run < runs; ++run) {
        const auto start = Clock::now();
        entries = ParseRemoteAreaPage(page, "text/html; charset=UTF-8").size();
        parse.ms.push_back(MsSince(start));
    }
    // The codes alone, in page order, put in order one insertion at a time.
    std::vector<std::string> codes;
    for (const test::RemoteAreaRow& row : rows) codes.push_back(row.code);
    for (int run = 0; run < std::min(runs, 3); ++run) {
        const auto start = Clock::now();
        std::vector<const char*> sorted;
        for (const std::string& code : codes) {
            const char* c = code.c_str();
            auto at = std::lower_bound(sorted.begin(), sorted.end(), c,
                                       [](const char* a, const char* b) { return std::strcmp(a, b) < 0; });
            if (at == sorted.end() || std::strcmp(*at, c) != 0) sorted.insert(at, c);
        }
        baseline.ms.push_back(MsSince(start));
        if (sorted.size() != codes.size()) return false;
    }
    parse.Finish();
    baseline.Finish();
    std::printf("\nremote-area page: %d rows in random code order, %.1f MiB of UTF-8, %d runs\n", kPageRows,
                static_cast<double>(page.size()) / (1024 * 1024), runs);
    PrintFigures("ParseRemoteAreaPage (all of it)", parse, baseline, "sorted-array insertion alone", kPageGoalMs);
    return entries == static_cast<std::size_t>(kPageRows) && parse.Median() <= kPageGoalMs;
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<int> option = bench::RunsOption(argc, argv, 5);
    if (!option) return 2;
    const int runs = *option;
    bool met = true;
    met = TimeContactPopup(runs) && met;
    met = TimeDestinationPopup(runs) && met;
    met = TimeRemoteAreaPage(runs) && met;
    std::printf("\n%s\n", met ? "every goal met" : "GOAL MISSED");
    return met ? 0 : 1;
}
