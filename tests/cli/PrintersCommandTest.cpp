// The printers command on a program directory of the test's own, with
// printer queues the test decides (FakePrinterSystem).
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/PrintersCommand.h"
#include "print/PrinterAssociations.h"
#include "tests/support/FakePrinterSystem.h"
#include "tests/support/TempDir.h"

namespace tallux {
namespace {

namespace fs = std::filesystem;
using test::FakePrinterSystem;
using test::ReadWholeFile;
using test::TempDir;
using test::WriteWholeFile;

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// A program directory whose DATA_MODEL holds the label templates 默认标签
// and SMALL (its files in lower case) and the waybill 默认面单, beside an
// .xls without its definition.
class PrintersCommandTest : public testing::Test {
protected:
    PrintersCommandTest() {
        fs::create_directories(dir.Path() / "DATA_MODEL");
        for (const char* file : {"LBL_默认标签.xls", "LBL_默认标签.txt", "lbl_small.xls", "lbl_small.TXT",
                                 "TAB_默认面单.xls", "TAB_默认面单.txt", "LBL_NOTEXT.xls"})
            WriteWholeFile((dir.Path() / "DATA_MODEL" / file).string(), "x");
    }

    Outcome Run(const std::vector<std::string>& words) {
        std::string why;
        const std::optional<PrintersRequest> request = ParsePrintersRequest(words, why);
        EXPECT_TRUE(request) << why;
        if (!request) return {};
        std::ostringstream out, err;
        const int status = RunPrintersCommand(*request, dir.Path().string(), printers, out, err);
        return {status, out.str(), err.str()};
    }

    std::string File() const { return dir.File(kPrinterAssociationFile); }
    std::vector<PrinterAssociation> Stored() const {
        return ReadPrinterAssociationFile(File()).value_or(std::vector<PrinterAssociation>{});
    }

    TempDir dir;
    FakePrinterSystem printers{{"PDF-A", "PDF-B"}, "PDF-A"};
};

TEST(PrintersRequest, ParsesTheWordsOrSaysWhyNot) {
    struct Case {
        std::vector<std::string> words;
        std::optional<PrintersAction> action;  // nullopt: a usage error
        TemplateKind kind = TemplateKind::Label;
        const char* name = "";
        const char* printer = "";
    };
    const std::vector<Case> cases = {
        {{}, PrintersAction::List},
        {{"bindings"}, PrintersAction::Bindings},
        {{"bind", "label", "默认标签", "PDF A"}, PrintersAction::Bind, TemplateKind::Label, "默认标签", "PDF A"},
        {{"unbind", "waybill", "x"}, PrintersAction::Unbind, TemplateKind::Waybill, "x"},
        {{"choose", "invoice"}, PrintersAction::Choose, TemplateKind::Invoice},
        {{"choose", "invoice", "x"}, PrintersAction::Choose, TemplateKind::Invoice, "x"},
        {{"bindings", "x"}, std::nullopt},
        {{"bind", "label", "x"}, std::nullopt},
        {{"bind", "label", "x", "P", "Q"}, std::nullopt},
        {{"bind", "label", "", "P"}, std::nullopt},
        {{"bind", "label", "x", ""}, std::nullopt},
        {{"bind", "parcel", "x", "P"}, std::nullopt},
        {{"bind", "Label", "x", "P"}, std::nullopt},
        {{"unbind", "label"}, std::nullopt},
        {{"choose"}, std::nullopt},
        {{"choose", "label", "a", "b"}, std::nullopt},
        {{"default", "PDF-A"}, std::nullopt},
    };
    for (const Case& c : cases) {
        std::string joined;
        for (const std::string& word : c.words) joined += "[" + word + "]";
        SCOPED_TRACE(joined);
        std::string why;
        const std::optional<PrintersRequest> request = ParsePrintersRequest(c.words, why);
        ASSERT_EQ(request.has_value(), c.action.has_value());
        if (!request) {
            EXPECT_FALSE(why.empty());
            continue;
        }
        EXPECT_EQ(request->action, *c.action);
        if (c.words.size() > 1) {
            EXPECT_EQ(request->kind, c.kind);
        }
        EXPECT_EQ(request->name, c.name);
        EXPECT_EQ(request->printer, c.printer);
    }
}

TEST_F(PrintersCommandTest, ListsTheQueuesWithTheDefaultMarked) {
    EXPECT_EQ(Run({}).out, "{\"printer\":\"PDF-A\",\"default\":true}\n{\"printer\":\"PDF-B\",\"default\":false}\n");
    printers.SetDefaultPrinter("");
    EXPECT_EQ(Run({}).out, "{\"printer\":\"PDF-A\",\"default\":false}\n{\"printer\":\"PDF-B\",\"default\":false}\n");
    printers.SetPrinters({});
    const Outcome none = Run({});
    EXPECT_EQ(none.status, 0);
    EXPECT_EQ(none.out, "");
    EXPECT_NE(none.err.find("no printer queue"), std::string::npos);
}

TEST_F(PrintersCommandTest, BindChooseUnbindChangeOneRowAndKeepTheRest) {
    // A kind-wide waybill binding the dialog does not show, and one of a
    // printer no longer installed, which start-up leaves out but the file
    // keeps.
    PrinterAssociationTable stored;
    stored.AddOrReplace({1, "渠道面单", "", "PDF-B"});
    stored.AddOrReplace({-3, "形式发票", "GONE", "Removed"});
    ASSERT_TRUE(SavePrinterAssociations(File(), stored));

    Outcome bind = Run({"bind", "label", "Small", "PDF-B"});
    EXPECT_EQ(bind.status, 0) << bind.err;
    EXPECT_EQ(bind.out, "{\"kind\":-2,\"kindName\":\"快件标签\",\"template\":\"SMALL\",\"printer\":\"PDF-B\"}\n");
    EXPECT_EQ(Run({"bind", "label", "默认标签", "PDF-A"}).status, 0);
    EXPECT_EQ(Run({"bind", "label", "small", "PDF-A"}).status, 0);  // rebinding replaces in place
    const std::vector<PrinterAssociation> expected = {{1, "渠道面单", "", "PDF-B"},
                                                      {-3, "形式发票", "GONE", "Removed"},
                                                      {-2, "快件标签", "SMALL", "PDF-A"},
                                                      {-2, "快件标签", "默认标签", "PDF-A"}};
    EXPECT_EQ(Stored(), expected);
    EXPECT_EQ(Run({"bindings"}).out,
              "{\"kind\":1,\"kindName\":\"渠道面单\",\"template\":\"\",\"printer\":\"PDF-B\"}\n"
              "{\"kind\":-2,\"kindName\":\"快件标签\",\"template\":\"SMALL\",\"printer\":\"PDF-A\"}\n"
              "{\"kind\":-2,\"kindName\":\"快件标签\",\"template\":\"默认标签\",\"printer\":\"PDF-A\"}\n");

    printers.SetDefaultPrinter("PDF-B");
    struct Choice {
        std::vector<std::string> words;
        const char* out;
    };
    const std::vector<Choice> before = {
        {{"choose", "label", "sMALL"},
         "{\"kind\":\"label\",\"template\":\"SMALL\",\"printer\":\"PDF-A\",\"bound\":true}\n"},
        {{"choose", "waybill", "默认面单"},
         "{\"kind\":\"waybill\",\"template\":\"默认面单\",\"printer\":\"PDF-B\",\"bound\":true}\n"},
        {{"choose", "label"}, "{\"kind\":\"label\",\"template\":\"\",\"printer\":\"PDF-B\",\"bound\":false}\n"},
        {{"choose", "invoice"}, "{\"kind\":\"invoice\",\"template\":\"\",\"printer\":\"PDF-B\",\"bound\":false}\n"},
    };
    for (const Choice& c : before) {
        SCOPED_TRACE(c.words.back());
        EXPECT_EQ(Run(c.words).out, c.out);
    }

    Outcome unbind = Run({"unbind", "label", "small"});
    EXPECT_EQ(unbind.status, 0) << unbind.err;
    EXPECT_EQ(unbind.out, "{\"kind\":-2,\"kindName\":\"快件标签\",\"template\":\"SMALL\",\"printer\":\"\"}\n");
    EXPECT_EQ(Stored(), std::vector<PrinterAssociation>({expected[0], expected[1], expected[3]}));
    EXPECT_EQ(Run({"choose", "label", "small"}).out,
              "{\"kind\":\"label\",\"template\":\"SMALL\",\"printer\":\"PDF-B\",\"bound\":false}\n");
    // Unbinding what is not bound saves the same table.
    EXPECT_EQ(Run({"unbind", "label", "small"}).status, 0);
    EXPECT_EQ(Stored(), std::vector<PrinterAssociation>({expected[0], expected[1], expected[3]}));

    // With one queue start-up loads no binding: every job goes to the default.
    printers.SetPrinters({"PDF-A"});
    printers.SetDefaultPrinter("PDF-A");
    EXPECT_EQ(Run({"bindings"}).out, "");
    EXPECT_EQ(Run({"choose", "label", "默认标签"}).out,
              "{\"kind\":\"label\",\"template\":\"默认标签\",\"printer\":\"PDF-A\",\"bound\":false}\n");
}

TEST_F(PrintersCommandTest, RefusesWhatTheDialogCouldNotSave) {
    struct Case {
        const char* what;
        std::vector<std::string> printers;
        std::vector<std::string> words;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"one printer",
         {"PDF-A"},
         {"bind", "label", "SMALL", "PDF-A"},
         "系统只安装了一台打印机。\n请至少安装两台打印机后\n再启动关联设置。\n"},
        {"no printer",
         {},
         {"unbind", "label", "SMALL"},
         "没有检测到打印机安装。\n请至少安装两台打印机后\n再启动关联设置。\n"},
        {"unknown printer", {"PDF-A", "PDF-B"}, {"bind", "label", "SMALL", "PDF-C"}, "no printer queue PDF-C"},
        {"printer in another case", {"PDF-A", "PDF-B"}, {"bind", "label", "SMALL", "pdf-a"}, "no printer queue pdf-a"},
        {"no such template", {"PDF-A", "PDF-B"}, {"bind", "label", "NOSUCH", "PDF-A"}, "no label template NOSUCH"},
        {"a template of another kind",
         {"PDF-A", "PDF-B"},
         {"bind", "waybill", "SMALL", "PDF-A"},
         "no waybill template"},
        {"a workbook without its definition", {"PDF-A", "PDF-B"}, {"bind", "label", "NOTEXT", "PDF-A"}, "NOTEXT"},
        {"unbinding no such template", {"PDF-A", "PDF-B"}, {"unbind", "label", "NOSUCH"}, "NOSUCH"},
        {"choosing no such template", {"PDF-A", "PDF-B"}, {"choose", "invoice", "NOSUCH"}, "no invoice template"},
    };
    PrinterAssociationTable stored;
    stored.AddOrReplace({-2, "快件标签", "SMALL", "PDF-B"});
    ASSERT_TRUE(SavePrinterAssociations(File(), stored));
    const std::string bytes = ReadWholeFile(File());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        printers.SetPrinters(c.printers);
        const Outcome outcome = Run(c.words);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.out, "");
        EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
        EXPECT_EQ(ReadWholeFile(File()), bytes);
    }
}

TEST_F(PrintersCommandTest, AFileThatCannotBeSavedOrAFolderThatCannotBeReadFails) {
    fs::create_directory(File());  // nothing can be renamed over a folder
    Outcome bind = Run({"bind", "label", "SMALL", "PDF-A"});
    EXPECT_EQ(bind.status, 1);
    EXPECT_EQ(bind.out, "");
    EXPECT_EQ(bind.err, "设置文件打开错误，未完成。\n");

    fs::remove_all(dir.Path() / "DATA_MODEL");
    Outcome choose = Run({"choose", "label", "SMALL"});
    EXPECT_EQ(choose.status, 1);
    EXPECT_NE(choose.err.find("DATA_MODEL cannot be read"), std::string::npos) << choose.err;
}

}  // namespace
}  // namespace tallux
