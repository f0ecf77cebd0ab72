// The demo template set from its sources: what is checked before an office
// runs, what reaches the engine, and that the output folder holds a whole
// set or the one before.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "print/RecordingEngine.h"
#include "print/uno/make-templates/DemoTemplateSet.h"
#include "tests/support/TempDir.h"
#include "text/GbkCodec.h"

namespace tallux {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;

constexpr const char* kLabelSheet =
    "page 100x148\nmargins 2 2 3 3\nfont A1 \"3 of 9 Barcode\" 24\ntext A2 \"收件人\"\n";
constexpr const char* kLabelDefinition = "打印页数=1\n<列表定义开始>\n内单号39码=A1\n收件人=B2\n<列表定义结束>\n";
constexpr const char* kWaybillSheet = "page 210x148\nmargins 5 5 5 5\n";
constexpr const char* kWaybillDefinition = "文件=DOC\n<列表定义开始>\n文件√=M9\n<列表定义结束>";

// A source folder with a label and a waybill.
class DemoSources : public testing::Test {
protected:
    DemoSources() {
        Write("manifest", "# the set\nLBL_默认标签\n\n  TAB_GNTK  # domestic\n");
        Write("LBL_默认标签.sheet", kLabelSheet);
        Write("LBL_默认标签.txt", kLabelDefinition);
        Write("TAB_GNTK.sheet", kWaybillSheet);
        Write("TAB_GNTK.txt", kWaybillDefinition);
    }
    void Write(const std::string& name, const std::string& text) { test::WriteWholeFile(dir.File(name), text); }
    std::string Folder() const { return dir.Path().string(); }

    test::TempDir dir;
};

TEST(DefinitionForClients, LinesEndInCrLfAndTextIsGbk) {
    struct Case {
        std::string utf8;
        std::string gbk;
        std::string error;
    } cases[] = {
        {"a=1\nb=2\n", "a=1\r\nb=2\r\n", ""},
        {"a=1\r\nb=2", "a=1\r\nb=2\r\n", ""},
        {"a\n\nb\n", "a\r\n\r\nb\r\n", ""},
        {"", "", ""},
        {"收件人=B5\n", Utf8ToGbk("收件人=B5") + "\r\n", ""},
        {"文件√=M9\n", Utf8ToGbk("文件√=M9") + "\r\n", ""},
        {"a\n😀\n", "", "line 2: a character GBK cannot hold"},
        {"a\nb\n\xff=1\n", "", "line 3: no UTF-8"},
        {std::string("a\0b\n", 4), "", "line 1: a zero byte"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        ClientDefinition definition = DefinitionForClients(c.utf8);
        EXPECT_EQ(definition.gbk, c.gbk);
        EXPECT_EQ(definition.error, c.error);
    }
}

TEST_F(DemoSources, TheManifestNamesTheTemplatesInOrder) {
    DemoTemplateSources sources = ReadDemoTemplateSources(Folder());
    ASSERT_EQ(sources.error, "");
    ASSERT_EQ(sources.templates.size(), 2u);
    EXPECT_EQ(sources.templates[0].stem, "LBL_默认标签");
    EXPECT_EQ(sources.templates[0].kind, TemplateKind::Label);
    EXPECT_EQ(sources.templates[0].definition, DefinitionForClients(kLabelDefinition).gbk);
    EXPECT_EQ(sources.templates[0].sheet.steps.size(), 2u);
    EXPECT_EQ(sources.templates[1].stem, "TAB_GNTK");
    EXPECT_EQ(sources.templates[1].kind, TemplateKind::Waybill);
    EXPECT_EQ(sources.templates[1].sheet.page, (PageSetup{210, 148, 5, 5, 5, 5}));
}

TEST_F(DemoSources, ABrokenSourceStopsTheSetBeforeAnyOffice) {
    struct Case {
        const char* file;
        std::string text;
        std::string error;
    } cases[] = {
        {"manifest", "LBL_默认标签\nXYZ_A\n", "manifest:2: \"XYZ_A\" does not begin with a kind's prefix"},
        {"manifest", "LBL_\n", "manifest:1: \"LBL_\" has no name after its prefix"},
        {"manifest", "LBL_一二三四五六七八九十一二三四五六\n",
         "manifest:1: \"LBL_一二三四五六七八九十一二三四五六\" has a name of over 31"},
        {"manifest", "LBL_A&B\n", "manifest:1: \"LBL_A&B\" has a name with a character no template name may hold"},
        {"manifest", "LBL_😀\n", "manifest:1: \"LBL_😀\" is no name GBK can hold"},
        {"manifest", "LBL_默认标签\nlbl_默认标签\n", "manifest:2: \"lbl_默认标签\" is named twice"},
        {"manifest", "# nothing\n", "the manifest names no template"},
        {"manifest", "LBL_缺少\n", "cannot read "},
        {"LBL_默认标签.sheet", "page 100x148\nmerge A1\n", "LBL_默认标签.sheet:2: a range of two cells or more"},
        {"LBL_默认标签.sheet", "text A1 \"x\"\n", "LBL_默认标签.sheet: no page"},
        {"LBL_默认标签.txt", "<列表定义开始>\n收件人=B2\n😀\n<列表定义结束>\n",
         "LBL_默认标签.txt: line 3: a character GBK cannot hold"},
        {"LBL_默认标签.txt", "打印页数=1\n收件人=B2\n", "LBL_默认标签.txt: no entry in a list section"},
        {"LBL_默认标签.txt", "<列表定义开始>\n收件人=B2\n", "LBL_默认标签.txt: no entry in a list section"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        test::TempDir other;
        for (const fs::directory_entry& entry : fs::directory_iterator(dir.Path()))
            fs::copy_file(entry.path(), other.Path() / entry.path().filename());
        test::WriteWholeFile(other.File(c.file), c.text);
        DemoTemplateSources sources = ReadDemoTemplateSources(other.Path());
        EXPECT_TRUE(sources.templates.empty());
        EXPECT_EQ(sources.error.substr(0, c.error.size()), c.error);
    }
    EXPECT_EQ(ReadDemoTemplateSources(dir.Path() / "missing").error,
              "cannot read " + (dir.Path() / "missing" / "manifest").string());
}

// The recording engine, except that a workbook opened to be checked has
// lost what lose takes from it, as the .xls format loses a paper it has no
// name for.
class LossyEngine : public SpreadsheetEngine {
public:
    RecordingEngine inner;
    std::function<void(RecordingEngine::Sheet&)> lose = [](RecordingEngine::Sheet&) {};

    bool Start() override { return inner.Start(); }
    std::unique_ptr<SpreadsheetDocument> Open(const fs::path& file, bool readOnly) override {
        if (readOnly) lose(inner.workbooks[file.string()]);
        return inner.Open(file, readOnly);
    }
    bool CreateEmpty(const fs::path& file) override { return inner.CreateEmpty(file); }
    void Quit() override { inner.Quit(); }
};

std::set<std::string> FilesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
    return names;
}

class DemoSet : public DemoSources {
protected:
    DemoSet() {
        fs::create_directories(out);
        test::WriteWholeFile((out / "LBL_OLD.txt").string(), "the set before");
    }
    std::vector<DemoTemplateSource> Sources() { return ReadDemoTemplateSources(Folder()).templates; }

    test::TempDir parent;
    fs::path out = parent.Path() / "share" / "demo-templates";
};

TEST_F(DemoSet, EachWorkbookIsMadeCheckedAndTheSetReplacesTheOldOne) {
    LossyEngine engine;
    ASSERT_EQ(WriteDemoTemplates(engine, Sources(), out), "");
    EXPECT_EQ(FilesIn(out),
              (std::set<std::string>{"LBL_默认标签.txt", "LBL_默认标签.xls", "TAB_GNTK.txt", "TAB_GNTK.xls"}));
    EXPECT_EQ(FilesIn(out.parent_path()), std::set<std::string>{"demo-templates"});  // nothing left beside it
    EXPECT_EQ(test::ReadWholeFile((out / "LBL_默认标签.txt").string()), DefinitionForClients(kLabelDefinition).gbk);
    EXPECT_EQ(test::ReadWholeFile((out / "TAB_GNTK.txt").string()),
              Utf8ToGbk("文件=DOC\r\n<列表定义开始>\r\n文件√=M9\r\n<列表定义结束>\r\n"));
    EXPECT_EQ(fs::status(out).permissions() & fs::perms::others_read, fs::perms::others_read);

    // Made in a folder beside the output, then moved in whole.
    const std::vector<std::string>& calls = engine.inner.operations;
    ASSERT_GE(calls.size(), 2u);
    std::string staging = calls[1].substr(std::string("CreateEmpty ").size());
    staging = fs::path(staging).parent_path().string();
    EXPECT_EQ(fs::path(staging).parent_path(), out.parent_path());
    const std::string label = staging + "/LBL_默认标签.xls";
    EXPECT_THAT(std::vector<std::string>(calls.begin(), calls.begin() + 10),
                ElementsAre("Start", "CreateEmpty " + label, "Open " + label, "Page 100x148 2,2,3,3",
                            "Font A1:A1 \"3 of 9 Barcode\" 24", "SetText A2 \"收件人\"", "Save", "Close",
                            "OpenReadOnly " + label, "Close"));
    EXPECT_EQ(calls.back(), "Quit");
}

TEST_F(DemoSet, AFailureLeavesTheOldSetAndNothingBesideIt) {
    struct Case {
        const char* what;
        std::function<void(LossyEngine&)> arrange;
        std::string error;
    } cases[] = {
        {"no office", [](LossyEngine& e) { e.inner.startFails = true; }, "the office could not be started"},
        {"no new workbook", [](LossyEngine& e) { e.inner.createFails = true; },
         "LBL_默认标签.xls: the office could not create the workbook"},
        {"not saved", [](LossyEngine& e) { e.inner.saveFails = true; },
         "LBL_默认标签.xls: the office could not save the workbook"},
        {"paper lost", [](LossyEngine& e) { e.lose = [](RecordingEngine::Sheet& sheet) { sheet.page = PageSetup(); }; },
         "LBL_默认标签.xls: the .xls format did not keep the page of 100x148 mm, it came back as 210x297 mm"},
        {"font lost", [](LossyEngine& e) { e.lose = [](RecordingEngine::Sheet& sheet) { sheet.fonts.clear(); }; },
         "LBL_默认标签.xls: LBL_默认标签.sheet:3: the .xls format did not keep the font, it came back as \"\" 10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LossyEngine engine;
        c.arrange(engine);
        std::string error = WriteDemoTemplates(engine, Sources(), out);
        EXPECT_EQ(error.substr(0, c.error.size()), c.error) << error;
        EXPECT_EQ(FilesIn(out), std::set<std::string>{"LBL_OLD.txt"});
        EXPECT_EQ(FilesIn(out.parent_path()), std::set<std::string>{"demo-templates"});
    }
}

TEST_F(DemoSet, AMissingOutputFolderIsMadeWithItsParents) {
    LossyEngine engine;
    fs::path deeper = parent.Path() / "a" / "b" / "set";
    ASSERT_EQ(WriteDemoTemplates(engine, Sources(), deeper.string() + "/"), "");
    EXPECT_EQ(FilesIn(deeper).size(), 4u);
}

}  // namespace
}  // namespace tallux
