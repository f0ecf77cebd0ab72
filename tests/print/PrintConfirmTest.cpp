#include <gtest/gtest.h>

#include <string>

#include "print/PrintConfirm.h"

namespace tallux {
namespace {

TEST(PrintConfirm, StartsPerKindOfDocument) {
    struct Case {
        TemplateKind document;
        std::string caption;
        int copies;
        bool force;
    } cases[] = {
        {TemplateKind::Invoice, "形式发票打印确认", 2, false},
        {TemplateKind::Label, "标签打印确认", 1, true},
        {TemplateKind::Waybill, "面单打印确认", 1, true},
    };
    for (const Case& c : cases) {
        const PrintConfirmSetup setup = PrintConfirmStart(c.document);
        EXPECT_EQ(setup.caption, c.caption);
        EXPECT_EQ(setup.copies, c.copies) << c.caption;
        EXPECT_EQ(setup.force, c.force) << c.caption;
    }
}

TEST(PrintConfirm, AnswerClampsTheCopiesAndAddsTheForceMark) {
    struct Case {
        int copies;
        bool force;
        int answer;
        int sheetCopies;  // what a label sheet prints
    } cases[] = {
        {1, false, 1, 1},
        {5, false, 5, 5},
        {9, false, 9, 9},
        {12, false, 9, 9},
        {10, false, 9, 9},
        {0, false, 1, 1},
        {-4, false, 1, 1},
        {12, true, 109, 9},
        {3, true, 103, 3},
        {0, true, 101, 1},
        {-2147483647 - 1, true, 101, 1},
        {2147483647, false, 9, 9},
    };
    for (const Case& c : cases) {
        const int answer = PrintConfirmResult(c.copies, c.force);
        EXPECT_EQ(answer, c.answer) << c.copies << (c.force ? " forced" : "");
        EXPECT_EQ(SheetCopies(answer), c.sheetCopies) << answer;
        EXPECT_EQ(IsForced(answer), c.force) << answer;
    }
}

TEST(PrintConfirm, SheetCopiesOfAnyNumberStayWithinOneToNine) {
    struct Case {
        int answer;
        int copies;
    } cases[] = {{100, 1}, {110, 1}, {0, 1}, {-7, 1}, {19, 9}, {2147483647, 7}};
    for (const Case& c : cases) EXPECT_EQ(SheetCopies(c.answer), c.copies) << c.answer;
}

}  // namespace
}  // namespace tallux
