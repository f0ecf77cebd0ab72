// The template choice dialog over a temporary DATA_MODEL.

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <filesystem>
#include <functional>
#include <memory>

#include "app/ClientState.h"
#include "print/CurrentTemplates.h"
#include "print/gui/TemplateSelectDialog.h"
#include "tests/support/GbkText.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TemplateFiles.h"

namespace tallux {

class TemplateSelectGuiTest : public QObject {
    Q_OBJECT

    // A program directory whose DATA_MODEL holds three label templates
    // and a waybill; the defaults current, as start-up leaves them.
    struct Fixture {
        test::TempDir dir;
        ClientState state;
        test::ScriptedPrompter prompter;
        Fixture() {
            state.programDirectory = dir.Path().string() + "/";
            for (const char* stem : {"LBL_默认标签", "lbl_a4四联", "LBL_GJXB", "TAB_默认面单"})
                test::WriteTemplateFiles(state.TemplateFolder(), stem);
            LoadDefaultTemplates(state.TemplateFolder(), state.templates);
        }
        QString CurrentLabel() const {
            const auto current = state.templates.Get(TemplateKind::Label);
            return current ? QString::fromStdString(current->Name()) : QString();
        }
    };

    // Acts on the modal choice dialog once it is up.
    static void WhenDialogIsUp(std::function<void(CTemplateSelectDlg&)> act) {
        QTimer::singleShot(0, [act] {
            auto* dialog = qobject_cast<CTemplateSelectDlg*>(QApplication::activeModalWidget());
            if (!dialog) qFatal("no template choice dialog is up");
            act(*dialog);
        });
    }
    static QStringList Rows(const CTemplateSelectDlg& dialog) {
        QStringList rows;
        for (int i = 0; i < dialog.List()->topLevelItemCount(); ++i) rows << dialog.List()->topLevelItem(i)->text(0);
        return rows;
    }
    static QTreeWidgetItem* Selected(const CTemplateSelectDlg& dialog) {
        const QList<QTreeWidgetItem*> selected = dialog.List()->selectedItems();
        return selected.size() == 1 ? selected.front() : nullptr;
    }
    static void DoubleClick(QWidget* widget, const QPoint& where) {
        const QPointF local(where), global(widget->mapToGlobal(where));
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonPress,
                                  QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
            const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
            QMouseEvent event(type, local, global, Qt::LeftButton, held, Qt::NoModifier);
            QApplication::sendEvent(widget, &event);
        }
    }

private slots:
    void showsTheKindsTemplatesWithTheCurrentOneSelected() {
        Fixture f;
        bool seen = false;
        WhenDialogIsUp([&](CTemplateSelectDlg& dialog) {
            QCOMPARE(dialog.windowTitle(), QStringLiteral("选择当前启用的快件标签模版"));
            QCOMPARE(dialog.List()->headerItem()->text(0), QStringLiteral("快件标签模版名称"));
            QCOMPARE(dialog.List()->columnCount(), 1);
            QCOMPARE(Rows(dialog), (QStringList{"A4四联", "GJXB", "默认标签"}));
            QVERIFY(Selected(dialog));
            QCOMPARE(Selected(dialog)->text(0), QStringLiteral("默认标签"));
            QCOMPARE(dialog.StatusLabel()->text(), QStringLiteral("当前选择：默认标签"));
            QCOMPARE(dialog.ConfirmButton()->text(), QStringLiteral("确认选择"));
            QCOMPARE(dialog.CancelButton()->text(), QStringLiteral("放弃退出"));
            QCOMPARE(dialog.focusWidget(), dialog.List());
            // A click shows the row; Escape then chooses nothing.
            QTest::mouseClick(dialog.List()->viewport(), Qt::LeftButton, {},
                              dialog.List()->visualItemRect(dialog.List()->topLevelItem(1)).center());
            QCOMPARE(dialog.StatusLabel()->text(), QStringLiteral("当前选择：GJXB"));
            seen = true;
            QTest::keyClick(dialog.List(), Qt::Key_Escape);
        });
        QVERIFY(!SelectTemplate(f.state, TemplateKind::Label, nullptr));
        QVERIFY(seen);
        QCOMPARE(f.CurrentLabel(), QStringLiteral("默认标签"));
        QVERIFY(f.prompter.shown.isEmpty());
    }

    void withoutACurrentTemplateAskedToChoose() {
        Fixture f;
        f.state.templates.Replace(TemplateKind::Invoice, nullptr);
        WhenDialogIsUp([](CTemplateSelectDlg& dialog) {
            QCOMPARE(dialog.windowTitle(), QStringLiteral("选择当前启用的形式发票模版"));
            QCOMPARE(dialog.List()->topLevelItemCount(), 0);
            QCOMPARE(dialog.StatusLabel()->text(), QStringLiteral("↑请选择"));
            // OK with nothing chosen changes nothing.
            QTest::mouseClick(dialog.ConfirmButton(), Qt::LeftButton);
        });
        QVERIFY(!SelectTemplate(f.state, TemplateKind::Invoice, nullptr));
        QVERIFY(!f.state.templates.Get(TemplateKind::Invoice));
        QVERIFY(f.prompter.shown.isEmpty());
    }

    void enterOnTheListChoosesTheSelectedTemplate() {
        Fixture f;
        WhenDialogIsUp([](CTemplateSelectDlg& dialog) {
            QTest::keyClick(dialog.List(), Qt::Key_Up);  // from 默认标签 to GJXB
            QCOMPARE(dialog.StatusLabel()->text(), QStringLiteral("当前选择：GJXB"));
            QTest::keyClick(dialog.List(), Qt::Key_Return);
        });
        QVERIFY(SelectTemplate(f.state, TemplateKind::Label, nullptr));
        QCOMPARE(f.CurrentLabel(), QStringLiteral("GJXB"));
        QVERIFY(f.prompter.shown.isEmpty());
    }

    void doubleClickChoosesTheRowClicked() {
        Fixture f;
        WhenDialogIsUp([](CTemplateSelectDlg& dialog) {
            QTreeWidget* list = dialog.List();
            DoubleClick(list->viewport(), list->visualItemRect(list->topLevelItem(0)).center());
        });
        QVERIFY(SelectTemplate(f.state, TemplateKind::Label, nullptr));
        QCOMPARE(f.CurrentLabel(), QStringLiteral("A4四联"));
        QCOMPARE(f.state.templates.Get(TemplateKind::Label)->Workbook(), std::string("workbook of lbl_a4四联"));
    }

    void aTemplateThatDoesNotLoadKeepsTheOldOne() {
        Fixture f;
        const auto before = f.state.templates.Get(TemplateKind::Label);
        WhenDialogIsUp([&](CTemplateSelectDlg& dialog) {
            // Listed when the dialog opened, gone before OK.
            std::filesystem::remove(f.state.TemplateFolder() / "LBL_GJXB.xls");
            QTreeWidget* list = dialog.List();
            DoubleClick(list->viewport(), list->visualItemRect(list->topLevelItem(1)).center());
        });
        QVERIFY(!SelectTemplate(f.state, TemplateKind::Label, nullptr));
        QCOMPARE(f.prompter.Texts(), QStringList{QStringLiteral("模版加载失败，选择未完成。")});
        QCOMPARE(f.state.templates.Get(TemplateKind::Label), before);
    }

    void aFolderThatCannotBeReadIsToldAndNoDialogOpens() {
        Fixture f;
        std::filesystem::remove_all(f.state.TemplateFolder());
        bool shown = false;
        QTimer guard;
        guard.setInterval(0);
        connect(&guard, &QTimer::timeout, [&] {
            if (qobject_cast<CTemplateSelectDlg*>(QApplication::activeModalWidget())) {
                shown = true;
                QApplication::activeModalWidget()->close();
            }
        });
        guard.start();
        QVERIFY(!SelectTemplate(f.state, TemplateKind::Waybill, nullptr));
        guard.stop();
        QVERIFY(!shown);
        QCOMPARE(f.prompter.shown.size(), 1);
        QVERIFY(f.prompter.LastText().startsWith(QStringLiteral("无法读取打印模版目录：")));
        QCOMPARE(f.prompter.shown.front().icon, Prompter::Icon::Warning);
        QCOMPARE(QString::fromStdString(f.state.templates.Get(TemplateKind::Waybill)->Name()),
                 QStringLiteral("默认面单"));
    }
};

}  // namespace tallux

QTEST_MAIN(tallux::TemplateSelectGuiTest)
#include "TemplateSelectGuiTest.moc"
