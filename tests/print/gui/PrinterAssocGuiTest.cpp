// The printer association dialog (32833) and the print setup (57606) over
// a temporary DATA_MODEL and fake printer queues.

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ClientState.h"
#include "print/PrinterAssociations.h"
#include "print/gui/PrinterAssocDialog.h"
#include "query/gui/ReportListCtrl.h"
#include "tests/support/FakePrinterSystem.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TemplateFiles.h"
#include "widgets/ListChoiceDialog.h"

namespace tallux {

class PrinterAssocGuiTest : public QObject {
    Q_OBJECT

    // Two label templates and a waybill; two printers; the label
    // template A4 bound to 激光 and every label to 标签机.
    struct Fixture {
        test::TempDir dir;
        ClientState state;
        test::ScriptedPrompter prompter;
        test::FakePrinterSystem* printers;
        explicit Fixture(std::vector<std::string> queues = {"激光", "标签机"}) {
            state.programDirectory = dir.Path().string() + "/";
            auto fake = std::make_unique<test::FakePrinterSystem>(std::move(queues), "激光");
            printers = fake.get();
            state.printers = std::move(fake);
            for (const char* stem : {"LBL_默认标签", "lbl_a4", "TAB_默认面单"})
                test::WriteTemplateFiles(state.TemplateFolder(), stem);
            PrinterAssociationTable table;
            table.AddOrReplace(kOwnA4);
            table.AddOrReplace(kEveryLabel);
            state.printerBindings.Replace(table);
        }
        std::string BindingFile() const { return state.PathOf(kPrinterAssociationFile); }
        std::vector<PrinterAssociation> Bindings() const { return state.printerBindings.Snapshot()->Entries(); }
    };
    static inline const PrinterAssociation kOwnA4{-2, "快件标签", "A4", "激光"};
    static inline const PrinterAssociation kEveryLabel{2, "快件标签", "", "标签机"};

    template <class Dialog>
    static void WhenUp(std::function<void(Dialog&)> act) {
        QTimer::singleShot(0, [act] {
            auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            if (!dialog) qFatal("the expected dialog is not up");
            act(*dialog);
        });
    }
    static QStringList Row(const CReportListCtrl* list, int row) {
        QStringList cells;
        for (int column = 0; column < list->ColumnCount(); ++column) cells << list->Text(row, column);
        return cells;
    }
    static void DoubleClickRow(CReportListCtrl* list, int row) {
        const QPoint where = list->visualRect(list->model()->index(row, 0)).center();
        QWidget* viewport = list->viewport();
        const QPointF local(where), global(viewport->mapToGlobal(where));
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonPress,
                                  QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
            const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
            QMouseEvent event(type, local, global, Qt::LeftButton, held, Qt::NoModifier);
            QApplication::sendEvent(viewport, &event);
        }
    }
    // In the printer choice: takes entry (0 is "no printer") with its button.
    static void ChooseEntry(int entry) {
        WhenUp<CListChoiceDlg>([entry](CListChoiceDlg& chooser) {
            QCOMPARE(chooser.windowTitle(), QStringLiteral("打印机选择（双击选取）"));
            chooser.List()->setCurrentRow(entry);
            QTest::mouseClick(chooser.ConfirmButton(), Qt::LeftButton);
        });
    }

private slots:
    void fewerThanTwoPrintersAreToldAndNoDialogOpens_data() {
        QTest::addColumn<int>("queues");
        QTest::addColumn<QString>("message");
        QTest::newRow("one") << 1
                             << QStringLiteral(
                                    "系统只安装了一台打印机。\r\n请至少安装两台打印机后\r\n再启动关联设置。");
        QTest::newRow("none") << 0
                              << QStringLiteral("没有检测到打印机安装。\r\n请至少安装两台打印机后\r\n再启动关联设置。");
    }
    void fewerThanTwoPrintersAreToldAndNoDialogOpens() {
        QFETCH(int, queues);
        QFETCH(QString, message);
        Fixture f(queues == 1 ? std::vector<std::string>{"激光"} : std::vector<std::string>{});
        bool shown = false;
        QTimer guard;
        guard.setInterval(0);
        connect(&guard, &QTimer::timeout, [&] {
            if (qobject_cast<CPrinterAssocDlg*>(QApplication::activeModalWidget())) {
                shown = true;
                QApplication::activeModalWidget()->close();
            }
        });
        guard.start();
        EditPrinterAssociations(f.state, nullptr);
        guard.stop();
        QVERIFY(!shown);
        QCOMPARE(f.prompter.Texts(), QStringList{message});
        QVERIFY(!std::filesystem::exists(f.BindingFile()));
        QCOMPARE(f.Bindings(), (std::vector<PrinterAssociation>{kOwnA4, kEveryLabel}));
    }

    void rowsShowEveryTemplateWithItsPrinter() {
        Fixture f;
        test::WriteWholeFile(f.state.TemplateFolder().string() + "/LBL_NODEF.xls", "no definition");
        WhenUp<CPrinterAssocDlg>([](CPrinterAssocDlg& dialog) {
            QCOMPARE(dialog.windowTitle(), QStringLiteral("多台打印设备固定打印关联设置(双击列表项设置)"));
            QCOMPARE(dialog.ConfirmButton()->text(), QStringLiteral("确认设置 &S"));
            QCOMPARE(dialog.CancelButton()->text(), QStringLiteral("放弃退出 &C"));
            CReportListCtrl* list = dialog.List();
            QCOMPARE(list->ColumnCount(), 4);
            const QStringList headings{"打印项目", "关联打印机设置", "模板名称", "Type"};
            const int widths[] = {60, 300, 100, 0};
            for (int column = 0; column < 4; ++column) {
                QCOMPARE(list->ColumnHeading(column), headings[column]);
                QCOMPARE(list->isColumnHidden(column), widths[column] == 0);
                if (widths[column] > 0) QCOMPARE(list->columnWidth(column), widths[column]);
            }
            QCOMPARE(list->ColumnAlignment(3) & Qt::AlignHorizontal_Mask, Qt::AlignRight);
            QCOMPARE(list->DrawMode(), 2);
            QCOMPARE(list->RowCount(), 3);
            QCOMPARE(Row(list, 0), (QStringList{"快件标签", "激光", "A4", "-2"}));
            QCOMPARE(Row(list, 1), (QStringList{"快件标签", "标签机", "默认标签", "-2"}));
            QCOMPARE(Row(list, 2), (QStringList{"渠道面单", "", "默认面单", "-1"}));
            // The kind's printer is shown in grey: it is not the row's own.
            QCOMPARE(list->RowTextColour(1), QColor(128, 128, 128));
            QCOMPARE(list->RowTextColour(0), QColor(Qt::black));
            QVERIFY(list->IsRowSelected(0));
            QTest::keyClick(list, Qt::Key_Escape);
        });
        EditPrinterAssociations(f.state, nullptr);
        QVERIFY(f.prompter.shown.isEmpty());
        // cancel writes nothing
        QVERIFY(!std::filesystem::exists(f.BindingFile()));
        QCOMPARE(f.Bindings(), (std::vector<PrinterAssociation>{kOwnA4, kEveryLabel}));
    }

    void doubleClickChoosesAPrinterAndOkSavesAndReplacesTheTable() {
        Fixture f;
        const auto before = f.state.printerBindings.Snapshot();
        WhenUp<CPrinterAssocDlg>([](CPrinterAssocDlg& dialog) {
            ChooseEntry(1);  // 激光 for the waybill
            DoubleClickRow(dialog.List(), 2);
            QCOMPARE(dialog.List()->Text(2, 1), QStringLiteral("激光"));
            QCOMPARE(dialog.List()->RowTextColour(2), QColor(Qt::black));
            QTest::mouseClick(dialog.ConfirmButton(), Qt::LeftButton);
        });
        EditPrinterAssociations(f.state, nullptr);
        QCOMPARE(f.prompter.Texts(), QStringList{QStringLiteral("设置完成。")});

        // The kind binding the dialog does not show survives; the inherited
        // row adds nothing.
        const std::vector<PrinterAssociation> expected = {kEveryLabel, kOwnA4, {-1, "渠道面单", "默认面单", "激光"}};
        QCOMPARE(f.Bindings(), expected);
        QVERIFY(f.state.printerBindings.Snapshot() != before);
        // a job's snapshot stays as it was
        QCOMPARE(before->Entries(), (std::vector<PrinterAssociation>{kOwnA4, kEveryLabel}));
        const std::optional<std::vector<PrinterAssociation>> file = ReadPrinterAssociationFile(f.BindingFile());
        QVERIFY(file);
        QCOMPARE(*file, expected);
    }

    void enterOnTheListOpensTheChoiceAndItsFirstEntryUnbinds() {
        Fixture f;
        WhenUp<CPrinterAssocDlg>([](CPrinterAssocDlg& dialog) {
            QCOMPARE(dialog.List()->currentIndex().row(), 0);
            WhenUp<CListChoiceDlg>([](CListChoiceDlg& chooser) {
                QCOMPARE(chooser.List()->item(0)->text(), CPrinterAssocDlg::NoPrinterEntry());
                QCOMPARE(chooser.List()->item(1)->text(), QStringLiteral("激光"));
                QCOMPARE(chooser.List()->item(2)->text(), QStringLiteral("标签机"));
                // the row's printer is offered first
                QCOMPARE(chooser.List()->currentRow(), 1);
                chooser.List()->setCurrentRow(0);
                QTest::keyClick(chooser.List(), Qt::Key_Return);
            });
            QTest::keyClick(dialog.List(), Qt::Key_Return);
            // Enter on the list does not confirm the dialog
            QVERIFY(dialog.isVisible());
            QCOMPARE(dialog.List()->Text(0, 1), QString());
            QTest::mouseClick(dialog.ConfirmButton(), Qt::LeftButton);
        });
        EditPrinterAssociations(f.state, nullptr);
        QCOMPARE(f.prompter.Texts(), QStringList{QStringLiteral("设置完成。")});
        QCOMPARE(f.Bindings(), std::vector<PrinterAssociation>{kEveryLabel});
        QCOMPARE(*ReadPrinterAssociationFile(f.BindingFile()), std::vector<PrinterAssociation>{kEveryLabel});
    }

    void aFileThatCannotBeWrittenIsToldAndTheNewTableHoldsForTheRun() {
        Fixture f;
        // A folder where the file goes: it cannot be replaced.
        std::filesystem::create_directories(f.BindingFile() + "/occupied");
        WhenUp<CPrinterAssocDlg>([](CPrinterAssocDlg& dialog) {
            ChooseEntry(2);  // 标签机 for the waybill
            DoubleClickRow(dialog.List(), 2);
            QTest::mouseClick(dialog.ConfirmButton(), Qt::LeftButton);
        });
        EditPrinterAssociations(f.state, nullptr);
        QCOMPARE(f.prompter.Texts(), QStringList{QStringLiteral("设置文件打开错误，未完成。")});
        QCOMPARE(f.prompter.shown.front().icon, Prompter::Icon::Warning);
        QCOMPARE(f.Bindings(),
                 (std::vector<PrinterAssociation>{kEveryLabel, kOwnA4, {-1, "渠道面单", "默认面单", "标签机"}}));
    }

    void printSetupListsTheQueuesWithTheDefaultMarked() {
        test::FakePrinterSystem printers({"激光", "标签机", "针式"}, "标签机");
        PrintSetupDialog dialog(printers);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("打印设置"));
        CReportListCtrl* list = dialog.List();
        QCOMPARE(list->RowCount(), 3);
        QCOMPARE(Row(list, 0), (QStringList{"激光", ""}));
        QCOMPARE(Row(list, 1), (QStringList{"标签机", "√ 默认"}));
        QCOMPARE(Row(list, 2), (QStringList{"针式", ""}));
        QCOMPARE(list->editTriggers(), QAbstractItemView::NoEditTriggers);
        QTest::mouseClick(dialog.CloseButton(), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
    }
};

}  // namespace tallux

QTEST_MAIN(tallux::PrinterAssocGuiTest)
#include "PrinterAssocGuiTest.moc"
