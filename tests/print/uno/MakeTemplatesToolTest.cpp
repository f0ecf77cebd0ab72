// tallux-make-templates as the build runs it: a source it cannot use or a
// paper the .xls format cannot keep fails the run with a message naming
// the cause, and the output folder keeps the set it held.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/print/uno/OfficeFixture.h"
#include "tests/support/TempDir.h"
#include "text/GbkCodec.h"

namespace tallux::test {
namespace {

namespace fs = std::filesystem;

struct ToolRun {
    int status = -1;
    std::string output;  // stdout and stderr
};

ToolRun MakeTemplates(const std::string& arguments) {
    ToolRun run;
    FILE* pipe = ::popen((std::string(TALLUX_MAKE_TEMPLATES) + " " + arguments + " 2>&1").c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.output.append(buffer, n);
    int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

class MakeTemplatesTool : public OfficeTest {
protected:
    void SetUp() override {
        OfficeTest::SetUp();
        if (IsSkipped()) return;
        sources = Folder() / "sources";
        out = Folder() / "out";
        fs::create_directories(sources);
        fs::create_directories(out);
        WriteWholeFile((out / "LBL_OLD.txt").string(), "the set before");
        WriteWholeFile((sources / "manifest").string(), "LBL_标签\n");
        WriteWholeFile((sources / "LBL_标签.txt").string(), "<列表定义开始>\n内单号39码=A3\n<列表定义结束>\n");
    }
    std::string Arguments() const { return "'" + sources.string() + "' '" + out.string() + "'"; }
    bool OldSetIsThere() const {
        return ReadWholeFile((out / "LBL_OLD.txt").string()) == "the set before" &&
               std::distance(fs::directory_iterator(out), fs::directory_iterator()) == 1 &&
               std::distance(fs::directory_iterator(out.parent_path()), fs::directory_iterator()) == 2;
    }

    fs::path sources;
    fs::path out;
};

TEST_F(MakeTemplatesTool, WrongUsageIsTold) {
    ToolRun run = MakeTemplates("");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.output, "usage: tallux-make-templates SRC_DIR OUT_DIR\n");
}

TEST_F(MakeTemplatesTool, ABrokenSourceFailsBeforeAnyOffice) {
    WriteWholeFile((sources / "LBL_标签.sheet").string(), "page 100x148\nfont A3 \"3 of 9 Barcode\"\n");
    ToolRun run = MakeTemplates(Arguments());
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("LBL_标签.sheet:2: expected font RANGE \"FACE\" POINTS [bold]"), std::string::npos)
        << run.output;
    EXPECT_TRUE(OldSetIsThere());
}

TEST_F(MakeTemplatesTool, APaperTheXlsFormatCannotKeepFailsTheRun) {
    // A 100x150 label: the nearest the format has is the 100x148 postcard.
    WriteWholeFile((sources / "LBL_标签.sheet").string(), "page 100x150\nmargins 3 3 3 3\ntext A1 \"标签\"\n");
    ToolRun run = MakeTemplates(Arguments());
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("LBL_标签.xls: the .xls format did not keep the page of 100x150 mm, it came back as "
                              "210x297 mm"),
              std::string::npos)
        << run.output;
    EXPECT_TRUE(OldSetIsThere());
}

TEST_F(MakeTemplatesTool, AGoodSourceReplacesTheSet) {
    WriteWholeFile((sources / "LBL_标签.sheet").string(), "page 100x148\nmargins 3 3 3 3\ntext A1 \"标签\"\n");
    ToolRun run = MakeTemplates(Arguments());
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_FALSE(fs::exists(out / "LBL_OLD.txt"));
    EXPECT_TRUE(fs::file_size(out / "LBL_标签.xls") > 0);
    EXPECT_EQ(ReadWholeFile((out / "LBL_标签.txt").string()),
              Utf8ToGbk("<列表定义开始>\r\n内单号39码=A3\r\n<列表定义结束>\r\n"));
}

}  // namespace
}  // namespace tallux::test
