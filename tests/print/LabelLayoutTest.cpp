#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "print/CurrentTemplates.h"
#include "print/LabelLayout.h"
#include "print/PrintFields.h"
#include "print/PrintTemplate.h"
#include "tests/support/GbkText.h"

namespace tallux {
namespace {

using test::G;

// A label template named name whose definition is lines (UTF-8), with the
// list section entries after them.
std::shared_ptr<const PrintTemplate> Label(const std::vector<std::string>& lines,
                                           const std::vector<std::string>& list = {},
                                           const std::string& name = "默认标签") {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    text += "<列表定义开始>\r\n";
    for (const std::string& entry : list) text += entry + "\r\n";
    text += "<列表定义结束>\r\n";
    return PrintTemplate::FromBytes(TemplateKind::Label, G(name), G(text), "xls");
}

// The sheet of the edge case: 3 across, 4 down, 2 columns a label and a
// gap of 1, 5 rows a label without gap.
const std::vector<std::string> kThreeByFour = {"横向标签个数=3",       "纵向标签个数=4",     "横向每标签占有栏数=2",
                                               "纵向每标签占有行数=5", "标签横向间隔栏数=1", "标签纵向间隔行数=0"};

TEST(LabelLayout, GridKeysAreTakenOnlyWithinTheirRanges) {
    struct Case {
        std::vector<std::string> lines;
        LabelGrid grid;
    } cases[] = {
        {{}, {}},
        {kThreeByFour, {3, 4, 2, 5, 1, 0}},
        {{"横向标签个数=5", "纵向标签个数=101"}, {}},
        {{"横向标签个数=4", "纵向标签个数=100"}, {4, 100, 1, 1, 0, 0}},
        {{"横向标签个数=1", "纵向标签个数=1", "横向每标签占有栏数=1", "纵向每标签占有行数=1"}, {}},
        {{"横向标签个数=-2", "标签横向间隔栏数=0", "标签纵向间隔行数=-1"}, {}},
        {{"横向每标签占有栏数=40", "标签纵向间隔行数=2"}, {1, 1, 40, 1, 0, 2}},
    };
    for (const Case& c : cases) {
        const LabelLayout layout(Label(c.lines));
        EXPECT_EQ(layout.Grid(), c.grid) << (c.lines.empty() ? "" : c.lines.front());
        EXPECT_EQ(layout.PerSheet(), c.grid.across * c.grid.down);
    }
    EXPECT_EQ(LabelLayout(Label(kThreeByFour)).PerSheet(), 12);
}

TEST(LabelLayout, LabelIMovesEveryCellByItsPlaceInTheGrid) {
    const LabelLayout layout(Label(kThreeByFour, {"收件人=B3", "分单序=D7"}));
    struct Case {
        int label;
        CellRef receiver;  // field 8
        CellRef piece;     // "分单序", looked up by name
    } cases[] = {
        {0, {3, 2}, {7, 4}}, {1, {3, 5}, {7, 7}}, {2, {3, 8}, {7, 10}}, {4, {8, 5}, {12, 7}}, {11, {18, 8}, {22, 10}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(layout.CellOf(PrintFieldIndex(G("收件人")), c.label), c.receiver) << c.label;
        EXPECT_EQ(layout.CellOf(G("收件人"), c.label), c.receiver) << c.label;
        EXPECT_EQ(layout.CellOf(G("分单序"), c.label), c.piece) << c.label;
    }
    // Label 4 lies 3 columns right and 5 rows down of label 0.
    EXPECT_EQ(layout.Offset({1, 1}, 4), (CellRef{6, 4}));
}

TEST(LabelLayout, WhatTheTemplateDoesNotDefineIsNotWritten) {
    const LabelLayout layout(Label({}, {"收件人=B3"}));
    EXPECT_EQ(layout.CellOf(PrintFieldIndex(G("发件人")), 0), std::nullopt);
    EXPECT_EQ(layout.CellOf(G("序号"), 0), std::nullopt);
    EXPECT_EQ(layout.CellOf(-1, 0), std::nullopt);
    EXPECT_EQ(layout.CellOf(static_cast<int>(kPrintFieldCount), 0), std::nullopt);
    EXPECT_EQ(layout.CellOf(G("收件人"), -1), std::nullopt);

    const LabelLayout none;
    EXPECT_EQ(none.Template(), nullptr);
    EXPECT_EQ(none.PerSheet(), 1);
    EXPECT_EQ(none.CellOf(G("收件人"), 0), std::nullopt);
}

TEST(LabelLayout, AnOffsetBeyondTheSheetIsNotWrittenRatherThanWrapped) {
    // Steps as large as an int: label 1 would wrap around to a small
    // column if computed in int.
    const LabelLayout wide(
        Label({"横向标签个数=2", "横向每标签占有栏数=2147483647", "标签横向间隔栏数=2147483647"}, {"收件人=A1"}));
    EXPECT_EQ(wide.CellOf(G("收件人"), 0), (CellRef{1, 1}));
    EXPECT_EQ(wide.CellOf(G("收件人"), 1), std::nullopt);

    const LabelLayout tall(Label({"纵向标签个数=2", "纵向每标签占有行数=1048576"}, {"收件人=A1"}));
    EXPECT_EQ(tall.CellOf(G("收件人"), 1), std::nullopt);
    const LabelLayout edge(Label({"横向标签个数=2", "横向每标签占有栏数=701"}, {"收件人=A1"}));
    EXPECT_EQ(edge.CellOf(G("收件人"), 1), (CellRef{1, LabelLayout::kLastColumn}));
}

TEST(CurrentLabelLayout, FollowsEveryNewLabelTemplateObjectEvenOfTheSameName) {
    CurrentTemplates templates;
    templates.Replace(TemplateKind::Label, Label({}, {"收件人=B3"}));
    auto layout = std::make_unique<CurrentLabelLayout>(templates);
    EXPECT_EQ(layout->Get()->CellOf(G("收件人"), 0), (CellRef{3, 2}));

    // The same name downloaded again with the receiver elsewhere and two
    // labels a sheet.
    const auto again = Label({"横向标签个数=2"}, {"收件人=C9"});
    templates.Replace(TemplateKind::Label, again);
    EXPECT_EQ(layout->Get()->Template(), again);
    EXPECT_EQ(layout->Get()->CellOf(G("收件人"), 0), (CellRef{9, 3}));
    EXPECT_EQ(layout->Get()->PerSheet(), 2);

    // A held layout stays as it was while the kind changes.
    const std::shared_ptr<const LabelLayout> held = layout->Get();
    templates.Replace(TemplateKind::Waybill, nullptr);
    EXPECT_EQ(layout->Get(), held);
    templates.Replace(TemplateKind::Label, nullptr);
    EXPECT_EQ(layout->Get()->Template(), nullptr);
    EXPECT_EQ(layout->Get()->PerSheet(), 1);
    EXPECT_EQ(held->PerSheet(), 2);

    layout.reset();
    templates.Replace(TemplateKind::Label, again);  // no observer left behind
    EXPECT_EQ(templates.Get(TemplateKind::Label), again);
}

}  // namespace
}  // namespace tallux
