// The Code 39 font as the office prints it: with the barcode fonts
// installed for the user (a temporary XDG_DATA_HOME) an office started in
// that environment draws "*TALLUX39*" in the demo label's 内单号39码 cell as
// bars a scanner reads; without them the same cell is only text.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/fonts/BarcodeFontInstaller.h"
#include "print/TemplateFolder.h"
#include "tests/print/uno/OfficeFixture.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"
#include "text/GbkCodec.h"

namespace tallux::test {
namespace {

namespace fs = std::filesystem;

class BarcodeFontOfficeTest : public OfficeTest {
protected:
    void SetUp() override {
        OfficeTest::SetUp();
        if (IsSkipped()) return;
        for (const char* tool : {"pdftoppm", "zbarimg"})
            if (!HaveProgram(tool)) GTEST_SKIP() << tool << " is not installed (poppler-utils, zbar-tools)";
    }

    // What a scanner reads as Code 39 from the demo label with "*TALLUX39*"
    // in its 内单号39码 cell, printed by an office that sees the fonts of
    // dataHome.
    std::string ScanLabel(const fs::path& dataHome, const fs::path& cacheHome) {
        auto label = LoadTemplate(TALLUX_DEMO_TEMPLATES, TemplateKind::Label, Utf8ToGbk("默认标签"));
        if (!label) return "<no demo label>";
        std::optional<CellRef> cell = label->FindListCell(Utf8ToGbk("内单号39码"));
        if (!cell) return "<no 内单号39码 cell>";
        const fs::path file = File("label.xls"), pdf = File("label.pdf");
        WriteWholeFile(file.string(), label->Workbook());

        LibreOfficeEngine engine(
            LibreOfficeEngine::Options{Folder() / "office",
                                       {},
                                       {},
                                       std::chrono::milliseconds(60000),
                                       {"XDG_DATA_HOME=" + dataHome.string(), "XDG_CACHE_HOME=" + cacheHome.string()}});
        std::string scanned;
        {
            auto document = engine.Open(file, false);
            if (!document) return "<not opened>";
            EXPECT_TRUE(document->SetText(cell->row, cell->column, u"*TALLUX39*"));
            EXPECT_TRUE(document->ExportPdf(pdf, 1, 1));
            document->Close();
            scanned = ScanPdf(pdf, "code39");
        }
        pid_t pid = engine.OfficePid();
        engine.Shutdown();
        if (pid > 0) {
            EXPECT_NE(::kill(pid, 0), 0) << "the office outlived the test";
        }
        return scanned;
    }

    TempDir home;
    fs::path data = home.Path() / "data";
    fs::path cache = home.Path() / "cache";
};

TEST_F(BarcodeFontOfficeTest, TheInstalledFontPrintsBarsThatScan) {
    std::vector<BarcodeFontInstall> installed;
    {
        ScopedEnv xdgData("XDG_DATA_HOME", data.string());
        ScopedEnv xdgCache("XDG_CACHE_HOME", cache.string());
        installed = InstallBarcodeFonts();
    }
    ASSERT_TRUE(AllBarcodeFontsUsable(installed));
    EXPECT_EQ(ScanLabel(data, cache), "TALLUX39");
}

TEST_F(BarcodeFontOfficeTest, WithoutTheFontTheCellIsOnlyText) {
    fs::create_directories(data);
    EXPECT_EQ(ScanLabel(data, cache), "<nothing decoded>");
}

}  // namespace
}  // namespace tallux::test
