#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "print/CurrentTemplates.h"
#include "print/TemplateChoice.h"
#include "print/TemplateFolder.h"
#include "tests/support/GbkText.h"
#include "tests/support/TemplateFiles.h"

namespace tallux {
namespace {

using test::G;
using test::TempDir;
using test::WriteTemplateFiles;

TEST(TemplateChoice, ListsTheKindsTemplatesWithItsTextsAndTheCurrentOneMarked) {
    TempDir dir;
    for (const char* stem : {"LBL_默认标签", "lbl_a4四联", "LBL_GJXB", "TAB_默认面单", "IVC_默认形式发票"})
        WriteTemplateFiles(dir.Path(), stem);
    test::WriteWholeFile(dir.File("LBL_ONLY.xls"), "no definition");

    struct Case {
        TemplateKind kind;
        const char* caption;
        const char* heading;
        std::vector<std::string> names;  // UTF-8, in order
    };
    const Case cases[] = {
        {TemplateKind::Label, "选择当前启用的快件标签模版", "快件标签模版名称", {"A4四联", "GJXB", "默认标签"}},
        {TemplateKind::Waybill, "选择当前启用的快件面单模版", "快件面单模版名称", {"默认面单"}},
        {TemplateKind::Invoice, "选择当前启用的形式发票模版", "形式发票模版名称", {"默认形式发票"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        const TemplateChoiceList list = PrepareTemplateChoice(dir.Path(), c.kind, nullptr);
        EXPECT_EQ(list.kind, c.kind);
        EXPECT_EQ(list.caption, c.caption);
        EXPECT_EQ(list.columnHeading, c.heading);
        std::vector<std::string> expected;
        for (const std::string& name : c.names) expected.push_back(G(name));
        EXPECT_EQ(list.names, expected);
        EXPECT_EQ(list.currentRow, -1);
        EXPECT_FALSE(list.unreadable);
    }

    // The current template is found by its listed (upper-case) name.
    const auto a4 = LoadTemplate(dir.Path(), TemplateKind::Label, G("a4四联"));
    ASSERT_TRUE(a4);
    EXPECT_EQ(PrepareTemplateChoice(dir.Path(), TemplateKind::Label, a4.get()).currentRow, 0);
    const auto gjxb = LoadTemplate(dir.Path(), TemplateKind::Label, "GJXB");
    std::filesystem::remove(dir.Path() / "LBL_GJXB.txt");
    EXPECT_EQ(PrepareTemplateChoice(dir.Path(), TemplateKind::Label, gjxb.get()).currentRow, -1)
        << "a current template no longer listed marks no row";
}

TEST(TemplateChoice, AFolderThatCannotBeReadIsToldInsteadOfAnEmptyList) {
    TempDir dir;
    const TemplateChoiceList missing = PrepareTemplateChoice(dir.Path() / "DATA_MODEL", TemplateKind::Waybill, nullptr);
    ASSERT_TRUE(missing.unreadable);
    EXPECT_NE(missing.unreadable->find("无法读取打印模版目录"), std::string::npos);
    EXPECT_NE(missing.unreadable->find((dir.Path() / "DATA_MODEL").string()), std::string::npos);
    EXPECT_TRUE(missing.names.empty());
}

TEST(TemplateChoice, StatusSaysWhatIsChosen) {
    EXPECT_EQ(TemplateChoiceStatus(""), "↑请选择");
    EXPECT_EQ(TemplateChoiceStatus(G("默认标签")), "当前选择：默认标签");
}

TEST(TemplateChoice, ConfirmLoadsBeforeItReplaces) {
    TempDir dir;
    WriteTemplateFiles(dir.Path(), "TAB_默认面单", "打印页数=1\r\n");
    WriteTemplateFiles(dir.Path(), "tab_second", "打印页数=2\r\n");
    CurrentTemplates current;
    std::vector<TemplateKind> changes;
    current.AddObserver(
        [&](TemplateKind kind, const std::shared_ptr<const PrintTemplate>&) { changes.push_back(kind); });
    LoadDefaultTemplates(dir.Path(), current);
    const std::shared_ptr<const PrintTemplate> before = current.Get(TemplateKind::Waybill);
    ASSERT_TRUE(before);
    changes.clear();

    // Nothing chosen: nothing happens.
    EXPECT_EQ(ConfirmTemplateChoice(dir.Path(), TemplateKind::Waybill, "", current).outcome,
              TemplateChoiceOutcome::Unchanged);
    EXPECT_EQ(current.Get(TemplateKind::Waybill), before);

    // Listed once, its workbook gone since: the old one stays, with the message.
    std::filesystem::rename(dir.Path() / "tab_second.xls", dir.Path() / "elsewhere.xls");
    const TemplateChoiceResult failed = ConfirmTemplateChoice(dir.Path(), TemplateKind::Waybill, "SECOND", current);
    EXPECT_EQ(failed.outcome, TemplateChoiceOutcome::LoadFailed);
    EXPECT_EQ(failed.message, "模版加载失败，选择未完成。");
    EXPECT_EQ(current.Get(TemplateKind::Waybill), before);
    EXPECT_TRUE(changes.empty());

    std::filesystem::rename(dir.Path() / "elsewhere.xls", dir.Path() / "tab_second.xls");
    const TemplateChoiceResult chosen = ConfirmTemplateChoice(dir.Path(), TemplateKind::Waybill, "SECOND", current);
    EXPECT_EQ(chosen.outcome, TemplateChoiceOutcome::Selected);
    EXPECT_TRUE(chosen.message.empty());
    ASSERT_TRUE(current.Get(TemplateKind::Waybill));
    EXPECT_EQ(current.Get(TemplateKind::Waybill)->NameGbk(), "SECOND");
    EXPECT_EQ(current.Get(TemplateKind::Waybill)->GetInt(G("打印页数")), 2);
    EXPECT_EQ(changes, std::vector<TemplateKind>{TemplateKind::Waybill});
    EXPECT_EQ(before->NameGbk(), G("默认面单")) << "a job holding the old template keeps it whole";
}

}  // namespace
}  // namespace tallux
