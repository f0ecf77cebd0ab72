// Timed driver: the DATA_MODEL folder at a size a busy site reaches. A
// temporary folder holds 1,000 template pairs (.xls and .txt), 200 of them
// restricted waybill templates (TAB__NK_*), some of their file names in
// lower case. Timed, each beside a baseline measured in the same run:
//
//   - the restricted waybill list built from scratch (goal: 100 ms), beside
//     reading the same 400 files by their exact paths;
//   - one LoadTemplate of a template picked at random (goal: 1 ms), beside
//     reading its two files by their exact paths;
//   - the demo template download from a local tallux-server (goal: 1 s),
//     beside the same requests sent by a bare client that writes nothing.
//
// The files are read from the page cache (they were just written): the
// figures are the folder scan, the matching and the parsing, not the disk.
//
//   tallux-bench-templates [--runs N] [--workbook-bytes N] [--demo DIR]
//
// --demo: the template folder the server is loaded with (default: the demo
// set the build generates); without it, 18 of the bench's own pairs stand in.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "bench/Timings.h"
#include "net/LoginSession.h"
#include "net/SharedFileFetch.h"
#include "print/TemplateDownload.h"
#include "print/TemplateFolder.h"
#include "tests/support/LoopbackClient.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/TempDir.h"
#include "text/GbkCodec.h"

namespace {

namespace fs = std::filesystem;
using namespace tallux;

constexpr int kPairs = 1000;
constexpr int kRestricted = 200;
constexpr int kDemoStandIns = 18;
constexpr double kRestrictedGoalMs = 100;
constexpr double kLoadGoalMs = 1;
constexpr double kDownloadGoalMs = 1000;

using bench::Clock;
using bench::Figures;
using bench::MsSince;

// One template pair as it lies in DATA_MODEL.
struct Pair {
    TemplateKind kind;
    std::string fileStem;  // UTF-8, as on disk, prefix included
    std::string nameGbk;   // the listed name
    bool restricted;
};

// A definition of the usual size: the cells of a waybill or label, a list
// section and, for a restricted template, its two restrictions.
std::string Definition(int i, bool restricted) {
    static const char* const kKeys[] = {"内单号",     "转单号",     "收件人",       "收件人电话", "收件人地址",
                                        "收件人邮编", "收件国家",   "收件城市",     "寄件人",     "寄件人电话",
                                        "寄件人地址", "寄件日期",   "重量",         "件数",       "申报价值",
                                        "快递类别",   "内单号39码", "内单条码位图", "二维码位图", "备注"};
    std::string text = "模版编号=" + std::to_string(i) + "\r\n";
    int row = 2;
    for (const char* key : kKeys) text += std::string(key) + "=B" + std::to_string(row++) + "\r\n";
    text += "内单条码方向=1\r\n打印份数=1\r\n<列表定义开始>\r\n";
    for (int line = 1; line <= 10; ++line)
        text += "物品名称" + std::to_string(line) + "=A" + std::to_string(30 + line) + "\r\n数量" +
                std::to_string(line) + "=D" + std::to_string(30 + line) + "\r\n";
    text += "<列表定义结束>\r\n";
    if (restricted) text += "快递类别限制=|GJTK|GJJJ|\r\n目的地限制=|US|CA|GB|DE|FR|" + std::to_string(i) + "|\r\n";
    return Utf8ToGbk(text);
}

bool WriteFile(const fs::path& path, const std::string& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

// The file read whole as TemplateFolder reads it; empty when it cannot be.
std::string ReadFile(const fs::path& path) {
    std::string bytes;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return bytes;
    char buffer[65536];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, got);
    std::fclose(file);
    return bytes;
}

// 1,000 pairs: 200 restricted waybills, 400 plain waybills (Chinese
// names), 300 labels, 100 invoices; every seventh file name in lower case.
std::vector<Pair> MakeFolder(const fs::path& folder, std::size_t workbookBytes) {
    fs::create_directories(folder);
    std::mt19937 random(17);
    std::string workbook(workbookBytes, '\0');
    for (char& c : workbook) c = static_cast<char>(random());
    std::vector<Pair> pairs;
    for (int i = 0; i < kPairs; ++i) {
        char number[8];
        std::snprintf(number, sizeof number, "%04d", i);
        Pair pair{TemplateKind::Waybill, "", "", i < kRestricted};
        std::string name;
        if (pair.restricted) {
            name = std::string("_NK_GJTK_R") + number;
        } else if (i < 600) {
            name = std::string("面单") + number;
        } else if (i < 900) {
            pair.kind = TemplateKind::Label;
            name = std::string("LABEL") + number;
        } else {
            pair.kind = TemplateKind::Invoice;
            name = std::string("IVC") + number;
        }
        pair.fileStem = std::string(TemplateFilePrefix(pair.kind)) + name;
        pair.nameGbk = Utf8ToGbk(name);
        if (i % 7 == 3)
            for (char& c : pair.fileStem) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        workbook[0] = static_cast<char>(i);
        if (!WriteFile(folder / (pair.fileStem + ".xls"), workbook) ||
            !WriteFile(folder / (pair.fileStem + ".txt"), Definition(i, pair.restricted))) {
            std::fprintf(stderr, "cannot write %s\n", (folder / pair.fileStem).c_str());
            std::exit(1);
        }
        pairs.push_back(std::move(pair));
    }
    return pairs;
}

std::string Verdict(double ms, double goal) { return ms <= goal ? "met" : "NOT met"; }

void PrintRow(const char* what, const Figures& figures, double goalMs, const Figures& baseline) {
    const double ratio = baseline.Median() > 0 ? figures.Median() / baseline.Median() : 0;
    std::printf("  %-30s %9.3f ms %9.3f ms   <= %5.0f ms: %-7s %9.3f ms  (%.1fx the baseline)\n", what,
                figures.Median(), figures.Max(), goalMs, Verdict(figures.Median(), goalMs).c_str(), baseline.Median(),
                ratio);
}

// ---- demo download (goal: 1 s) ------------------------------------------
// A tallux-server of the bench's own on a fresh database, its site's
// templates replaced by --load-templates with demoFolder's; stopped with the
// object.
class TemplateServer {
public:
    explicit TemplateServer(const fs::path& demoFolder) : database_(directory_.File("server.db")) {
        const std::string program = TALLUX_SERVER;
        if (std::system((program + " --db '" + database_ + "' --init-demo >/dev/null 2>&1").c_str()) != 0) return;
        if (std::system((program + " --db '" + database_ + "' --load-templates '" + demoFolder.string() +
                         "' --site 8001 >/dev/null")
                            .c_str()) != 0)
            return;
        process_ = std::make_unique<test::ServerProcess>(
            program, std::vector<std::string>{"--db", database_, "--listen", "127.0.0.1:0"});
    }
    std::uint16_t Port() const { return process_ ? process_->Port() : 0; }

private:
    test::TempDir directory_;
    std::string database_;
    std::unique_ptr<test::ServerProcess> process_;
};

// One request of the download, its head as the client sends it.
std::string Post(const std::string& body) {
    return std::string("POST ") + kTemplateDownloadPath +
           " HTTP/1.0\r\nHost: 127.0.0.1\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nContent-Type: text/xml; charset=gbk\r\nConnection: close\r\n\r\n" + body;
}

// The list and every template fetched by a bare client, each answer checked
// whole and nothing written; false when an answer is missing or short.
bool FetchRaw(std::uint16_t port) {
    const std::string listBody = "w=8001";
    const std::string list = test::AnswerBody(test::Exchange(port, Post(listBody)));
    const std::optional<std::vector<ListedTemplate>> listed = ParseTemplateList(list);
    if (!listed) return false;
    for (const ListedTemplate& item : *listed) {
        const std::string answer = test::Exchange(port, Post(listBody + "&cmodel=" + FormEncode(item.nameGbk) +
                                                             "&ntype=" + std::to_string(static_cast<int>(item.kind))));
        if (!ParseTemplateAnswer(test::AnswerBody(answer))) return false;
    }
    return true;
}

// Returns false when the goal was not met or the download failed.
bool TimeDemoDownload(const fs::path& demoFolder, const std::string& what, int runs) {
    TemplateServer server(demoFolder);
    if (server.Port() == 0) {
        std::printf("  demo download: the server could not be started with %s\n", demoFolder.c_str());
        return false;
    }
    Figures download, baseline;
    std::size_t templates = 0;
    bool complete = true;
    for (int run = 0; run < runs; ++run) {
        test::TempDir client;
        const fs::path folder = client.Path() / "DATA_MODEL";
        fs::create_directories(folder);
        ServerAddress address("127.0.0.1", server.Port());
        auto start = Clock::now();
        const TemplateDownloadResult result = DownloadTemplates(address, "8001", folder, false);
        download.ms.push_back(MsSince(start));
        templates = result.items.size();
        complete = complete && result.result == 0;

        start = Clock::now();
        complete = FetchRaw(server.Port()) && complete;
        baseline.ms.push_back(MsSince(start));
    }
    download.Finish();
    baseline.Finish();
    const std::string label = "demo download (" + std::to_string(templates) + ")";
    PrintRow(label.c_str(), download, kDownloadGoalMs, baseline);
    std::printf("    %s; baseline: the same requests from a bare client, nothing written%s\n", what.c_str(),
                complete ? "" : "; SOME TEMPLATES FAILED");
    return complete && download.Median() <= kDownloadGoalMs;
}
// -------------------------------------------------------------------------

}  // namespace

int main(int argc, char** argv) {
    int runs = 20;
    std::size_t workbookBytes = 32768;
#ifdef TALLUX_DEMO_TEMPLATES
    fs::path demo = TALLUX_DEMO_TEMPLATES;
#else
    fs::path demo;  // no office, no demo set
#endif
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--runs") && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (!std::strcmp(argv[i], "--workbook-bytes") && i + 1 < argc) {
            workbookBytes = static_cast<std::size_t>(std::max(1, std::atoi(argv[++i])));
        } else if (!std::strcmp(argv[i], "--demo") && i + 1 < argc) {
            demo = argv[++i];
        } else {
            std::fprintf(stderr, "usage: %s [--runs N] [--workbook-bytes N] [--demo DIR]\n", argv[0]);
            return 2;
        }
    }

    test::TempDir home;
    const fs::path folder = home.Path() / "DATA_MODEL";
    const std::vector<Pair> pairs = MakeFolder(folder, workbookBytes);
    std::printf(
        "DATA_MODEL: %d template pairs, %d of them restricted (TAB__NK_*), workbooks of %zu bytes,\n"
        "definitions of about %zu bytes; every seventh file name in lower case; %d runs per figure\n\n",
        kPairs, kRestricted, workbookBytes, Definition(0, false).size(), runs);
    std::printf("  %-30s %12s %12s   %-19s %12s\n", "", "median", "max", "goal (median)", "baseline");

    bool met = true;

    // The restricted list, from scratch each run, beside its 400 files read
    // by their exact paths.
    Figures restricted, restrictedBaseline;
    std::size_t kept = 0;
    for (int run = 0; run < runs; ++run) {
        const RestrictedWaybillTemplates list(folder);
        auto start = Clock::now();
        kept = list.Templates().size();
        restricted.ms.push_back(MsSince(start));

        start = Clock::now();
        std::size_t bytes = 0;
        for (const Pair& pair : pairs)
            if (pair.restricted)
                bytes += ReadFile(folder / (pair.fileStem + ".xls")).size() +
                         ReadFile(folder / (pair.fileStem + ".txt")).size();
        restrictedBaseline.ms.push_back(MsSince(start));
        if (bytes == 0) std::printf("nothing read\n");
    }
    restricted.Finish();
    restrictedBaseline.Finish();
    PrintRow("restricted list build", restricted, kRestrictedGoalMs, restrictedBaseline);
    std::printf("    %zu of %d restricted templates kept; baseline: their 400 files read by exact path\n", kept,
                kRestricted);
    met = met && kept == static_cast<std::size_t>(kRestricted) && restricted.Median() <= kRestrictedGoalMs;

    // One load of a template picked at random, by its listed name, beside
    // its two files read by their exact paths.
    Figures load, loadBaseline;
    std::mt19937 random(5);
    int failed = 0;
    for (int run = 0; run < runs * 10; ++run) {
        const Pair& pair = pairs[random() % pairs.size()];
        auto start = Clock::now();
        const auto loaded = LoadTemplate(folder, pair.kind, pair.nameGbk);
        load.ms.push_back(MsSince(start));
        if (!loaded) ++failed;

        start = Clock::now();
        const std::size_t bytes =
            ReadFile(folder / (pair.fileStem + ".xls")).size() + ReadFile(folder / (pair.fileStem + ".txt")).size();
        loadBaseline.ms.push_back(MsSince(start));
        if (bytes == 0) ++failed;
    }
    load.Finish();
    loadBaseline.Finish();
    PrintRow("one LoadTemplate", load, kLoadGoalMs, loadBaseline);
    std::printf("    %d loads%s; baseline: its two files read by exact path\n", runs * 10,
                failed ? (", " + std::to_string(failed) + " FAILED").c_str() : "");
    met = met && failed == 0 && load.Median() <= kLoadGoalMs;

    // The demo download; a stand-in set when the build made no demo set.
    std::error_code error;
    if (!demo.empty() && fs::is_directory(demo, error)) {
        met = TimeDemoDownload(demo, "the demo set of " + demo.string(), std::max(1, runs / 4)) && met;
    } else {
        const fs::path standIn = home.Path() / "stand-in";
        fs::create_directories(standIn);
        // Copied under their listed names, as the server is loaded.
        for (int i = kRestricted; i < kRestricted + kDemoStandIns; ++i) {
            const std::string listed = std::string(TemplateFilePrefix(pairs[i].kind)) + GbkToUtf8(pairs[i].nameGbk);
            for (const char* extension : {".xls", ".txt"})
                fs::copy_file(folder / (pairs[i].fileStem + extension), standIn / (listed + extension));
        }
        met = TimeDemoDownload(standIn,
                               "no demo set at " + demo.string() + ": " + std::to_string(kDemoStandIns) +
                                   " of the bench's pairs stand in",
                               std::max(1, runs / 4)) &&
              met;
    }
    return met ? 0 : 1;
}
