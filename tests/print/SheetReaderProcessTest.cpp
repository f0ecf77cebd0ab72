// .xls files go through tallux-sheet-reader, a process of its own: these
// tests start it (the real one beside this test, or scripts standing in for
// a reader that misbehaves).

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "print/SheetReader.h"
#include "tests/print/SheetTestRows.h"
#include "tests/support/TempDir.h"

namespace tallux {
namespace {

using namespace std::chrono_literals;
using test::D;
using test::E;
using test::ExpectRows;
using test::kSheetFixtures;
using test::N;
using test::Rows;
using test::T;
using test::TempDir;
using Clock = std::chrono::steady_clock;

const std::string kDamaged = "Excel 文件已损坏，或不是 .xls 格式的工作簿，无法读取。";
const std::string kTimedOut = "读取 Excel 文件超时，已停止读取。";
const std::string kBroken = "无法读取 Excel 文件(读取程序异常结束)。";
const std::string kNoReader = "无法读取 Excel 文件(不能启动读取程序 tallux-sheet-reader)。";

// This process has no child left, running or waiting to be reaped.
void ExpectNoChildren() {
    errno = 0;
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

// A shell script standing in for the reader.
std::filesystem::path Script(const TempDir& dir, const std::string& name, const std::string& body) {
    const std::string path = dir.File(name);
    test::WriteWholeFile(path, "#!/bin/sh\n" + body + "\n");
    ::chmod(path.c_str(), 0700);
    return path;
}

// Whether a process is gone or only waits to be reaped by whoever inherited it.
bool Ended(const std::string& pid) {
    std::ifstream stat("/proc/" + pid + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    const std::size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && (line[close + 2] == 'Z' || line[close + 2] == 'X');
}

// ---- the real reader: goods.xls is goods.csv converted once by the office -

Rows GoodsXlsRows() {
    return {
        {T(u"名称"), T(u"数量"), T(u"日期"), T(u"单价"), T(u"备注"), T(u"有货")},
        {T(u"苹果"), N(3), D(2024, 3, 5), N(1.25), T(u"红色"), N(1)},
        {},
        {T(u"香蕉"), N(12), D(2023, 12, 31, 8.5), N(0.5), E, N(0)},
        {},
        {},
        {T(u"最后"), N(-7), E, E, T(u"末行")},
    };
}

TEST(SheetReaderXls, ReadsTheUsedRangeWithItsKinds) {
    const std::filesystem::path file = kSheetFixtures / "goods.xls";
    ExpectRows(ReadSheet(file), GoodsXlsRows(), "xls");
    ExpectRows(ReadSheetBytes(test::ReadWholeFile(file.string()), SheetFormat::Xls), GoodsXlsRows(), "xls");
    // The texts an import reads are those the engine would give.
    const SheetReadResult read = ReadSheet(file);
    ASSERT_TRUE(read.sheet);
    EXPECT_EQ(ExcelWorkbook::CellText(read.sheet->rows[3][2]), u"2023-12-31 08:30:00");
    EXPECT_EQ(ExcelWorkbook::CellText(read.sheet->rows[1][5]), u"1");
    ExpectNoChildren();
}

TEST(SheetReaderXls, RefusesDamagedFiles) {
    const std::string good = test::ReadWholeFile((kSheetFixtures / "goods.xls").string());
    SheetReadOptions small;
    small.mostCells = 10;
    struct Case {
        const char* name;
        std::string bytes;
        SheetReadOptions options;
        std::string message;
    } cases[] = {
        {"not a workbook", "just some text, not a workbook", {}, kDamaged},
        {"empty", "", {}, kDamaged},
        {"cut short", good.substr(0, 2048), {}, kDamaged},
        {"too many cells", good, small, "表格太大，单元格超过 10 个。"},
        // Files that make FreeXL read outside its buffers: the reader fails
        // or crashes on them, this process reads on. (Under the sanitizers
        // the reader's report on them shows in the log: that is expected.)
        {"hostile", test::ReadWholeFile((kSheetFixtures / "hostile.xls").string()), {}, kDamaged},
        {"hostile 2", test::ReadWholeFile((kSheetFixtures / "hostile2.xls").string()), {}, kDamaged},
    };
    for (const Case& c : cases) {
        const SheetReadResult result = ReadSheetBytes(c.bytes, SheetFormat::Xls, c.options);
        EXPECT_FALSE(result.sheet) << c.name;
        EXPECT_EQ(result.message, c.message) << c.name;
    }
    const SheetReadResult byPath = ReadSheet(kSheetFixtures / "hostile.xls");
    EXPECT_FALSE(byPath.sheet);
    EXPECT_EQ(byPath.message, kDamaged);
    // This process still reads sheets after them.
    ExpectRows(ReadSheetBytes(good, SheetFormat::Xls), GoodsXlsRows(), "xls");
    ExpectNoChildren();
}

// ---- readers that misbehave ----------------------------------------------

TEST(SheetReaderXls, AReaderThatMisbehavesIsStoppedAndReported) {
    TempDir dir;
    const std::string good = test::ReadWholeFile((kSheetFixtures / "goods.xls").string());
    constexpr auto kDeadline = 500ms;
    struct Case {
        const char* name;
        std::string script;
        std::string message;
    } cases[] = {
        {"hangs", "exec sleep 30", kTimedOut},
        {"closes its output and lingers", "exec >&-\nexec sleep 30", kTimedOut},
        {"leaves a child holding its output", "sleep 30 &\necho $! > \"${0%/*}/child.pid\"\nexit 0", kTimedOut},
        {"runs out of processor time", "kill -XCPU $$", kTimedOut},
        {"crashes", "kill -SEGV $$", kDamaged},
        {"ends as a sanitizer report does", "exit 1", kDamaged},
        {"floods its output", "exec cat /dev/zero", "Excel 文件的内容太大，拒绝读取。"},
        {"answers garbage", "printf garbage", kBroken},
        {"answers cut short", "printf 'TSR1\\001\\000\\000\\000'", kBroken},
        {"refuses its arguments", "exit 2", kBroken},
        {"finds a password", "exit 12", "Excel 文件有密码保护，无法读取。"},
        {"finds too many cells", "exit 14", "表格太大，单元格超过 4000000 个。"},
    };
    int number = 0;
    for (const Case& c : cases) {
        SheetReadOptions options;
        options.xlsReader = Script(dir, "reader" + std::to_string(++number), c.script);
        options.xlsDeadline = kDeadline;
        options.mostPartBytes = 1 << 20;
        const Clock::time_point start = Clock::now();
        const SheetReadResult result = ReadSheetBytes(good, SheetFormat::Xls, options);
        EXPECT_LT(Clock::now() - start, kDeadline + 5s) << c.name;
        EXPECT_FALSE(result.sheet) << c.name;
        EXPECT_EQ(result.message, c.message) << c.name;
    }
    ExpectNoChildren();

    // The child the script left went with it (its whole group was killed).
    std::string child = test::ReadWholeFile(dir.File("child.pid"));
    child = child.substr(0, child.find('\n'));
    ASSERT_FALSE(child.empty());
    const Clock::time_point until = Clock::now() + 5s;
    while (!Ended(child) && Clock::now() < until) std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(Ended(child)) << "pid " << child;
}

TEST(SheetReaderXls, FindsItsReader) {
    TempDir dir;
    const std::string good = test::ReadWholeFile((kSheetFixtures / "goods.xls").string());
    const std::filesystem::path empty = Script(dir, "empty-sheet", "printf 'TSR1\\000\\000\\000\\000'");

    SheetReadOptions missing;
    missing.xlsReader = dir.File("no-such-reader");
    EXPECT_EQ(ReadSheetBytes(good, SheetFormat::Xls, missing).message, kNoReader);
    SheetReadOptions notExecutable;
    notExecutable.xlsReader = dir.File("not-executable");
    test::WriteWholeFile(notExecutable.xlsReader.string(), "#!/bin/sh\n");
    EXPECT_EQ(ReadSheetBytes(good, SheetFormat::Xls, notExecutable).message, kNoReader);

    // The environment names another reader; an option names it first.
    ::setenv("TALLUX_SHEET_READER", empty.c_str(), 1);
    const SheetReadResult named = ReadSheet(kSheetFixtures / "goods.xls");
    SheetReadOptions chosen;
    chosen.xlsReader = missing.xlsReader;
    const SheetReadResult overridden = ReadSheetBytes(good, SheetFormat::Xls, chosen);
    ::unsetenv("TALLUX_SHEET_READER");
    ExpectRows(named, {}, "xls");
    EXPECT_EQ(overridden.message, kNoReader);
    ExpectNoChildren();
}

}  // namespace
}  // namespace tallux
