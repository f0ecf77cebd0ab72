// Jobs go where the bindings say: a bound label template prints on its
// queue and an unbound waybill template on the user's default queue (the
// demo label and waybill when the build made the demo set), both
// through a print server of the test's own with two CUPS-PDF queues, and
// the default stays what it was.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "print/BarcodeFiles.h"
#include "print/Code128Bitmap.h"
#include "print/ExcelWorkbook.h"
#include "print/PrinterAssociations.h"
#include "print/PrinterSystem.h"
#include "print/TemplateFolder.h"
#include "tests/print/uno/OfficeFixture.h"
#include "tests/support/GbkText.h"
#include "tests/support/PrivateCups.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"
#include "text/GbkCodec.h"

namespace tallux::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class PrinterBindingOfficeTest : public OfficeTest {
protected:
    static void SetUpTestSuite() {
        if (!fs::exists(LibreOfficeEngine::DefaultOffice())) return;
        cups = std::make_unique<PrivateCups>();
        skipWhy = cups->Start(PrivateCups::Queues::Pdf);
        if (!skipWhy.empty()) return;
        home = std::make_unique<TempDir>();
        printEngine = std::make_unique<LibreOfficeEngine>(
            LibreOfficeEngine::Options{home->Path(), {}, {}, std::chrono::milliseconds(60000), cups->Environment()});
    }
    static void TearDownTestSuite() {
        if (printEngine) printEngine->Shutdown();
        printEngine.reset();
        cups.reset();
        home.reset();
    }
    void SetUp() override {
        OfficeTest::SetUp();
        if (IsSkipped()) return;
        if (!skipWhy.empty()) GTEST_SKIP() << skipWhy;
        for (const char* tool : {"pdftoppm", "zbarimg", "lpstat"})
            if (!HaveProgram(tool)) GTEST_SKIP() << tool << " is not installed";
        stem = "tallux-binding-" + std::to_string(::getpid()) + "-";
    }
    void TearDown() override {
        if (!cups) return;
        std::error_code ignored;
        for (const char* queue : {PrivateCups::kQueue, PrivateCups::kSecondQueue})
            for (const auto& entry : fs::directory_iterator(cups->OutputFolder(queue), ignored))
                if (entry.path().filename().string().rfind(stem, 0) == 0) fs::remove(entry.path(), ignored);
    }

    fs::path DataModel() const { return home->Path() / "DATA_MODEL"; }

    // The demo set's template of that file stem when the build made the set;
    // otherwise one as the office makes it: an empty workbook with a title
    // in A1, and a definition of one line.
    void MakeTemplate(const std::string& stemUtf8, const std::u16string& title) {
        fs::create_directories(DataModel());
#ifdef TALLUX_DEMO_TEMPLATES
        const fs::path demo = fs::path(TALLUX_DEMO_TEMPLATES) / stemUtf8;
        if (fs::exists(demo.string() + ".xls") && fs::exists(demo.string() + ".txt")) {
            for (const char* extension : {".xls", ".txt"})
                fs::copy_file(demo.string() + extension, DataModel() / (stemUtf8 + extension),
                              fs::copy_options::overwrite_existing);
            return;
        }
#endif
        const fs::path workbook = DataModel() / (stemUtf8 + ".xls");
        ASSERT_TRUE(printEngine->CreateEmpty(workbook));
        auto document = printEngine->Open(workbook, false);
        ASSERT_TRUE(document);
        EXPECT_TRUE(document->SetText(1, 1, title));
        EXPECT_TRUE(document->Save());
        document->Close();
        WriteWholeFile((DataModel() / (stemUtf8 + ".txt")).string(), G("内单号=A3\r\n"));
    }

    // The queue a job of the template goes to, with the bindings start-up
    // loads from the program directory. The print library keeps its server
    // per thread: a fresh thread reads the environment set here.
    PrinterChoice ChooseQueue(TemplateKind kind, const std::string& nameUtf8) {
        const ScopedEnv server("CUPS_SERVER", cups->Socket());
        const ScopedEnv clientHome("HOME", cups->Home());
        PrinterChoice choice;
        std::thread([&] {
            const CupsPrinterSystem system;
            const PrinterAssociationTable table =
                LoadPrinterAssociations((home->Path() / kPrinterAssociationFile).string(), system.Printers());
            choice = SelectPrinterForTemplate(table, system, kind, nameUtf8);
        }).join();
        return choice;
    }

    // Prints the template's workbook with a Code 128 of code on queue (empty:
    // the default) as the document job; true when the office took the job.
    bool PrintJob(const PrintTemplate& printTemplate, const std::string& job, const std::string& code,
                  const std::string& queue) {
        BarcodeFiles pictures(Folder());
        auto barcode = MakeCode128Bitmap(code, 40, false, "", 0);
        if (!barcode) return false;
        auto barcodeFile = pictures.Save(code, "_N1.bmp", *barcode);
        if (!barcodeFile) return false;
        ExcelWorkbook book(*printEngine);
        book.SetPrinter(queue);
        bool ok = book.OpenNewFromBytes(u"", File(job + ".xls"), printTemplate.Workbook(), false);
        ok = ok && book.AddPicture(*barcodeFile, 5, 1, barcode->Width() * 1.5, barcode->Height() * 1.5, 2, 2);
        ok = ok && book.PrintOut(1, 1, 1, false);
        book.Close();
        pictures.Remove(code, "_N1.bmp");
        return ok;
    }

    // The PDF the queue made of the job, once no job is left.
    std::optional<fs::path> PrintedPdf(const std::string& queue, const std::string& job) {
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (std::chrono::steady_clock::now() < deadline) {
            std::error_code ignored;
            if (cups->Idle())
                for (const auto& entry : fs::directory_iterator(cups->OutputFolder(queue), ignored))
                    if (entry.path().filename().string().rfind(job, 0) == 0 && entry.path().extension() == ".pdf")
                        return entry.path();
            std::this_thread::sleep_for(50ms);
        }
        return std::nullopt;
    }

    std::string DefaultDestination() const {
        return PrivateCups::Run(cups->Client() + "lpstat -d").value_or("lpstat failed");
    }

    static inline std::string skipWhy;
    static inline std::unique_ptr<PrivateCups> cups;
    static inline std::unique_ptr<TempDir> home;
    static inline std::unique_ptr<LibreOfficeEngine> printEngine;
    std::string stem;
};

TEST_F(PrinterBindingOfficeTest, ABoundLabelPrintsOnItsQueueAndAnUnboundWaybillOnTheDefault) {
    const std::string defaultBefore = DefaultDestination();
    ASSERT_EQ(defaultBefore, std::string("system default destination: ") + PrivateCups::kQueue + "\n");
    MakeTemplate("LBL_默认标签", u"LABEL-SHEET");
    MakeTemplate("TAB_默认面单", u"WAYBILL-SHEET");
    const std::optional<PrinterAssociationTable> bound =
        WithBinding({}, TemplateKind::Label, G("默认标签"), PrivateCups::kSecondQueue);
    ASSERT_TRUE(bound);
    ASSERT_TRUE(SavePrinterAssociations((home->Path() / kPrinterAssociationFile).string(), *bound));

    struct Job {
        TemplateKind kind;
        const char* name;
        const char* code;
        const char* queue;
        bool bound;
    };
    const Job jobs[] = {
        {TemplateKind::Label, "默认标签", "LBL0001BOUND", PrivateCups::kSecondQueue, true},
        {TemplateKind::Waybill, "默认面单", "TAB0002DEFAULT", PrivateCups::kQueue, false},
    };
    for (const Job& job : jobs) {
        SCOPED_TRACE(job.name);
        const auto printTemplate = LoadTemplate(DataModel(), job.kind, G(job.name));
        ASSERT_TRUE(printTemplate);
        const PrinterChoice choice = ChooseQueue(job.kind, printTemplate->Name());
        EXPECT_EQ(choice.Bound(), job.bound);
        const std::string name = stem + job.code;
        ASSERT_TRUE(PrintJob(*printTemplate, name, job.code, choice.queue));

        const std::optional<fs::path> pdf = PrintedPdf(job.queue, name);
        ASSERT_TRUE(pdf) << "nothing printed in " << cups->OutputFolder(job.queue) << "\n" << cups->PageLog();
        EXPECT_EQ(cups->QueueOfJob(name + ".xls"), job.queue) << cups->PageLog();
        // The printed PDF comes from PostScript and has no text to extract:
        // the code shows which document it is.
        EXPECT_EQ(ScanPdf(*pdf, "code128"), job.code);
    }
    EXPECT_EQ(DefaultDestination(), defaultBefore);
    EXPECT_FALSE(fs::exists(cups->Home() + "/.cups/lpoptions")) << "nothing writes a default";
}

}  // namespace
}  // namespace tallux::test
