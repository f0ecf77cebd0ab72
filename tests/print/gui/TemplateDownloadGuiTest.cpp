// The template download's progress dialog (32816) against a raw template
// peer on loopback.

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <optional>
#include <string>

#include "app/ClientState.h"
#include "print/CurrentTemplates.h"
#include "print/gui/TemplateDownloadDialog.h"
#include "tests/net/LoopbackPorts.h"
#include "tests/print/TemplatePeer.h"
#include "tests/support/GbkText.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TemplateFiles.h"

namespace tallux {

class TemplateDownloadGuiTest : public QObject {
    Q_OBJECT

    static constexpr TransportTimeouts kQuick{2000, 5000};

    struct Fixture {
        test::TempDir dir;
        ClientState state;
        test::ScriptedPrompter prompter;
        explicit Fixture(std::uint16_t port) {
            state.programDirectory = dir.Path().string() + "/";
            state.server = ServerAddress("127.0.0.1", port);
            state.serverSettings.site = "8001";
            test::WriteTemplateFiles(state.TemplateFolder(), "LBL_默认标签", "打印页数=1\r\n");
            test::WriteTemplateFiles(state.TemplateFolder(), "LBL_OLD");
            LoadDefaultTemplates(state.TemplateFolder(), state.templates);
        }
        bool Has(const std::string& file) const { return std::filesystem::exists(state.TemplateFolder() / file); }
    };

    // Answers the list (the default label anew and a waybill, and with
    // invoice an invoice too); the waybill waits for released (bounded).
    static test::TemplatePeer::Script TwoTemplates(std::shared_future<void> released = {}, bool invoice = false) {
        return [released, invoice](const std::string& body) -> std::optional<std::string> {
            if (body.find("cmodel=") == std::string::npos)
                return (invoice ? "+3\n2" : "+2\n2") + test::G("默认标签") + "\n1ABC\n" + (invoice ? "0INV\n" : "");
            if (body.find("ntype=1") != std::string::npos && released.valid())
                released.wait_for(std::chrono::seconds(5));
            return test::TemplateAnswer(test::G("打印页数=3\r\n") + '\0', "new workbook");
        };
    }
    static void WhenDialogIsUp(std::function<void(TemplateDownloadDialog&)> act) {
        QTimer::singleShot(0, [act] {
            auto* dialog = qobject_cast<TemplateDownloadDialog*>(QApplication::activeModalWidget());
            if (!dialog) qFatal("no download dialog is up");
            act(*dialog);
        });
    }

private slots:
    void showsTheProgressThenTheCountAndLeavesTheCurrentTemplates() {
        std::promise<void> release;
        test::TemplatePeer peer(TwoTemplates(release.get_future().share()));
        Fixture f(peer.Port());
        const auto current = f.state.templates.Get(TemplateKind::Label);
        QString halfway;
        int barValue = -1, barMaximum = -1;
        WhenDialogIsUp([&](TemplateDownloadDialog& dialog) {
            QCOMPARE(dialog.windowTitle(), QStringLiteral("下载更新打印模版"));
            QTRY_VERIFY(dialog.ProgressLabel()->text().contains(QStringLiteral("1 / 2")));
            halfway = dialog.ProgressLabel()->text();
            barValue = dialog.ProgressBar()->value();
            barMaximum = dialog.ProgressBar()->maximum();
            release.set_value();
        });
        DownloadTemplatesNow(f.state, nullptr, kQuick);
        QCOMPARE(halfway, QStringLiteral("正在下载打印模版 1 / 2：快件标签 默认标签"));
        QCOMPARE(barValue, 1);
        QCOMPARE(barMaximum, 2);
        QCOMPARE(f.prompter.Texts(), QStringList{QStringLiteral("共下载更新 2 个打印模版。")});
        QCOMPARE(f.prompter.shown.front().icon, Prompter::Icon::Information);
        QVERIFY(f.Has("TAB_ABC.xls") && f.Has("TAB_ABC.txt"));
        // old templates go once every listed one arrived
        QVERIFY(!f.Has("LBL_OLD.xls"));
        QCOMPARE(test::ReadWholeFile((f.state.TemplateFolder() / "LBL_默认标签.xls").string()),
                 std::string("new workbook"));
        // The current template is the one loaded before: not read again.
        QCOMPARE(f.state.templates.Get(TemplateKind::Label), current);
        QCOMPARE(current->GetInt(test::G("打印页数")), 1);
    }

    void keepOldTemplatesFollowsEmsKind() {
        test::TemplatePeer peer(TwoTemplates());
        Fixture f(peer.Port());
        f.state.baseData.settings.keepOldTemplates = true;
        DownloadTemplatesNow(f.state, nullptr, kQuick);
        QCOMPARE(f.prompter.Texts(), QStringList{QStringLiteral("共下载更新 2 个打印模版。")});
        QVERIFY(f.Has("LBL_OLD.xls") && f.Has("TAB_ABC.xls"));
    }

    void escapeStopsBeforeTheNextTemplateAndKeepsTheOldOnes() {
        std::promise<void> release;
        test::TemplatePeer peer(TwoTemplates(release.get_future().share(), true));
        Fixture f(peer.Port());
        WhenDialogIsUp([&](TemplateDownloadDialog& dialog) {
            QTRY_VERIFY(dialog.ProgressLabel()->text().contains(QStringLiteral("1 / 3")));
            QTest::keyClick(&dialog, Qt::Key_Escape);
            QCOMPARE(dialog.ProgressLabel()->text(), QStringLiteral("正在停止下载..."));
            QVERIFY(!dialog.StopButton()->isEnabled());
            // it closes when the download has ended
            QVERIFY(dialog.isVisible());
            release.set_value();
        });
        DownloadTemplatesNow(f.state, nullptr, kQuick);
        // The waybill asked for before the stop still arrives; the invoice
        // is not asked for.
        QCOMPARE(f.prompter.Texts(),
                 QStringList{QStringLiteral("共下载更新 2 个打印模版。\r\n另有 1 个模版下载失败，原有模版未删除。")});
        QCOMPARE(f.prompter.shown.front().icon, Prompter::Icon::Warning);
        QVERIFY(f.Has("TAB_ABC.xls") && !f.Has("IVC_INV.xls"));
        QVERIFY(f.Has("LBL_OLD.xls"));
        QCOMPARE(peer.Bodies().size(), 3u);
    }

    void anUnreachableServerIsToldWithItsAddress() {
        const std::uint16_t port = test::UnusedLoopbackPort();
        Fixture f(port);
        DownloadTemplatesNow(f.state, nullptr, kQuick);
        QCOMPARE(f.prompter.shown.size(), 1);
        QVERIFY(f.prompter.LastText().startsWith(
            QStringLiteral("未能读取服务器数据,更新失败。\r\n127.0.0.1:%1  Ret:").arg(port)));
        QCOMPARE(f.prompter.shown.front().icon, Prompter::Icon::Warning);
        QVERIFY(f.Has("LBL_OLD.xls") && f.Has("LBL_默认标签.xls"));
    }

    void aRedirectHoldsForTheRestOfTheRun() {
        test::TemplatePeer target(TwoTemplates());
        test::TemplatePeer redirecting(
            [port = target.Port()](const std::string&) -> std::optional<std::string> {
                return "127.0.0.1|" + std::to_string(port);
            },
            1);
        Fixture f(redirecting.Port());
        DownloadTemplatesNow(f.state, nullptr, kQuick);
        QCOMPARE(f.prompter.Texts(), QStringList{QStringLiteral("共下载更新 2 个打印模版。")});
        QCOMPARE(f.state.server.Current().port, target.Port());
    }
};

}  // namespace tallux

QTEST_MAIN(tallux::TemplateDownloadGuiTest)
#include "TemplateDownloadGuiTest.moc"
