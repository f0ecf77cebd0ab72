// The pre-entry form's assists against a tallux-server on demo data: the
// address book's popup, the SMS number, the fee, the price list and page,
// the remote-area search, the batch kind, the filters, the empty import
// sheet, and the price query's own window.

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/ClientState.h"
#include "app/CommandIds.h"
#include "app/gui/MainFrame.h"
#include "net/BaseDataDownload.h"
#include "net/SharedFileFetch.h"
#include "preentry/PreEntryList.h"
#include "preentry/gui/ContactPopup.h"
#include "preentry/gui/PreEntryForm.h"
#include "preentry/gui/PriceQueryDialog.h"
#include "print/LazySpreadsheetEngine.h"
#include "print/RecordingEngine.h"
#include "query/gui/ReportListCtrl.h"
#include "store/ContactRecord.h"
#include "tests/store/StoreTestRecords.h"
#include "tests/support/ClientStateFixture.h"
#include "tests/support/DemoServer.h"
#include "tests/support/GbkText.h"
#include "tests/support/PreEntryFormFixture.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempDir.h"
#include "text/GbkCodec.h"
#include "widgets/InfoTextDialog.h"
#include "widgets/LimitedTextEdit.h"
#include "widgets/LinkLabel.h"
#include "widgets/ListChoiceDialog.h"
#include "widgets/QtText.h"
#include "widgets/UrlOpener.h"

namespace tallux {
namespace {

using test::FormField;
using test::G;

class RecordingOpener : public UrlOpener {
public:
    RecordingOpener() { UrlOpener::Install(this); }
    ~RecordingOpener() override { UrlOpener::Install(nullptr); }
    bool Open(const QUrl& url) override {
        opened << url;
        return true;
    }
    QList<QUrl> opened;
};

ContactRecord Contact(const char* code, const char* name, const char* phone) {
    return test::FilledContact(code, G(name), phone);
}

void Click(QWidget& form, const char* linkName) { emit FormField<LinkLabel>(form, linkName)->Clicked(); }

// Runs steps in the modal dialog of type Dialog once it is up; closes it
// whatever the steps leave, so the test never waits in its loop.
template <typename Dialog>
void WhenUp(std::function<void(Dialog&)> steps, bool* ran) {
    QTimer::singleShot(0, [steps, ran] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        *ran = true;
        steps(*dialog);
        if (dialog->isVisible()) dialog->reject();
    });
}

}  // namespace

class PreEntryAssistsGuiTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::DemoServer> server_;
    std::unique_ptr<test::TempDir> dir_;
    std::unique_ptr<ClientState> state_;
    RecordingEngine* engine_ = nullptr;  // owned by the state's engine once made

    void LogIn() {
        const LoginOutcome login = Login(state_->server, state_->serverSettings.site, u"demo", u"demo123",
                                         static_cast<long long>(std::time(nullptr)), state_->session);
        QCOMPARE(int(login.status), int(LoginStatus::LoggedIn));
    }

    void SetUpForm(QWidget& form, const QString& kind, const QString& destination, const QString& weight) {
        FormField(form, "kindName")->setText(kind);
        FormField(form, "destination")->setText(destination);
        FormField(form, "weight")->setText(weight);
    }

private slots:
    void initTestCase() {
        QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 9));
        server_ = std::make_unique<test::DemoServer>(TALLUX_SERVER);
    }

    void init() {
        dir_ = std::make_unique<test::TempDir>();
        state_ = test::ClientStateWithStores(*dir_);
        QVERIFY(state_);
        QCOMPARE(state_->contacts.Open((dir_->Path() / "DATA" / "rsdata.dat").string()), 0);
        state_->server = ServerAddress("127.0.0.1", server_->Port());
        state_->serverSettings.host = "127.0.0.1";
        state_->serverSettings.port = server_->Port();
        state_->serverSettings.site = "8001";
        // The site's kinds and destinations, as after a login.
        std::filesystem::create_directories(dir_->Path() / "DATA_SYS");
        const std::string cache = (dir_->Path() / "DATA_SYS" / "0.dat").string();
        const std::string emskind = (dir_->Path() / "emskind.txt").string();
        QCOMPARE(DownloadBaseData(state_->server, "8001", cache), 0);
        FetchSharedFile(state_->serverSettings, emskind, "emskind.txt");
        QCOMPARE(int(LoadBaseData(cache, emskind, state_->baseData)), int(BaseDataLoad::Complete));
        std::filesystem::create_directories(dir_->Path() / "DATA_TEMP");
        state_->spreadsheetEngine = std::make_unique<LazySpreadsheetEngine>([this] {
            auto engine = std::make_unique<RecordingEngine>();
            engine_ = engine.get();
            return engine;
        });
        LogIn();
    }

    void cleanup() {
        state_.reset();
        dir_.reset();
        engine_ = nullptr;
    }

    void ctrl2InTheReceiverPhoneFillsTenFieldsAndMovesToTheSender() {
        for (const ContactRecord& c : {Contact("wl", "王磊", "13800000001"), Contact("lf", "李芳", "13800000002")}) {
            ContactRecord record = c;
            QVERIFY(state_->contacts.Append(record) >= 0);
        }
        auto form = test::ShowFormWindow(*state_);
        QLineEdit* phone = FormField(*form, "receiverPhone");
        phone->setFocus();
        test::TypeText(phone, QStringLiteral("1380"));
        QCOMPARE(form->ContactsPopup()->RowCount(), 2);
        QVERIFY(form->ContactsPopup()->isVisible());
        QTest::keyClick(phone, Qt::Key_2, Qt::ControlModifier);
        QCOMPARE(FormField(*form, "receiverName")->text(), QStringLiteral("李芳"));
        QCOMPARE(phone->text(), QStringLiteral("13800000002"));
        QCOMPARE(FormField(*form, "receiverCompany")->text(), QStringLiteral("宏达贸易"));
        QCOMPARE(FormField<LimitedTextEdit>(*form, "receiverAddress")->StoredText(), QStringLiteral("天河路1号"));
        QCOMPARE(FormField(*form, "receiverPostcode")->text(), QStringLiteral("510000"));
        QCOMPARE(FormField(*form, "receiverCountry")->text(), QStringLiteral("中国"));
        QCOMPARE(FormField(*form, "receiverProvince")->text(), QStringLiteral("广东"));
        QCOMPARE(FormField(*form, "receiverCity")->text(), QStringLiteral("广州"));
        QCOMPARE(FormField(*form, "receiverEmail")->text(), QStringLiteral("x@example.com"));
        QCOMPARE(FormField(*form, "receiverSms")->text(), QStringLiteral("13900000000"));
        QVERIFY(!form->ContactsPopup()->isVisible());
        QCOMPARE(QApplication::focusWidget(), FormField(*form, "senderName"));

        // The sender's name row goes to the label; a contact deleted since
        // its row was shown fills nothing.
        QLineEdit* senderName = FormField(*form, "senderName");
        senderName->clear();
        test::TypeText(senderName, QStringLiteral("王"));
        QCOMPARE(form->ContactsPopup()->RowTexts(0).value(0), QStringLiteral("王磊"));
        QTest::keyClick(senderName, Qt::Key_Return);
        QCOMPARE(FormField(*form, "senderPhone")->text(), QStringLiteral("13800000001"));
        QCOMPARE(QApplication::focusWidget(), FormField(*form, "label"));

        senderName->setFocus();
        senderName->clear();
        test::TypeText(senderName, QStringLiteral("李"));
        QCOMPARE(form->ContactsPopup()->RowTexts(0).value(0), QStringLiteral("李芳"));
        const ContactRecord* gone = state_->contacts.FindByName(G("李芳"));
        QVERIFY(gone);
        QCOMPARE(state_->contacts.RemoveAt(state_->contacts.IndexOfId(gone->id)), 1);
        QTest::keyClick(senderName, Qt::Key_1, Qt::ControlModifier);
        QCOMPARE(FormField(*form, "senderPhone")->text(), QStringLiteral("13800000001"));
    }

    void smsTakesThePhoneOf8To22Characters() {
        auto form = test::ShowFormWindow(*state_);
        struct Case {
            const char* phone;
            bool copied;
        };
        for (const Case& c : {Case{"1234567", false}, Case{"12345678", true}, Case{"13800138000", true},
                              Case{"1234567890123456789012", true}, Case{"12345678901234567890123", false}}) {
            FormField(*form, "receiverSms")->setText(QStringLiteral("old"));
            FormField(*form, "receiverPhone")->setText(QString::fromLatin1(c.phone));
            Click(*form, "receiverSmsLink");
            QCOMPARE(FormField(*form, "receiverSms")->text(),
                     c.copied ? QString::fromLatin1(c.phone) : QStringLiteral("old"));
        }
    }

    void feeFillsTheFieldAndShowsHowItWasReckoned() {
        test::ScriptedPrompter prompter;
        auto form = test::ShowFormWindow(*state_);
        SetUpForm(*form, QStringLiteral("国内特快专递"), QStringLiteral("广东"), QStringLiteral("2.5"));
        Click(*form, "feeLink");
        QCOMPARE(FormField(*form, "fee")->text(), QStringLiteral("16"));
        QCOMPARE(prompter.shown.size(), 1);
        QCOMPARE(prompter.shown[0].caption, QStringLiteral("报价查询结果"));
        QCOMPARE(prompter.shown[0].text, QStringLiteral("首重1000克12.00元\r\n续重每1000克2.00元\r\n计费重量2500克"));

        // Without a destination nothing is asked.
        FormField(*form, "fee")->setText(QStringLiteral("0"));
        FormField(*form, "destination")->clear();
        Click(*form, "feeLink");
        QCOMPARE(prompter.shown.size(), 1);
        QCOMPARE(FormField(*form, "fee")->text(), QStringLiteral("0"));
    }

    void priceListOpensTheQueryWindowWithTheKindsOfTheDestination() {
        auto form = test::ShowFormWindow(*state_);
        SetUpForm(*form, QStringLiteral("国际特快专递"), QStringLiteral("美国"), QStringLiteral("2.5"));
        QStringList kinds;
        QString caption;
        bool ran = false;
        WhenUp<CPriceQueryDialog>(
            [&](CPriceQueryDialog& dialog) {
                caption = dialog.windowTitle();
                for (int row = 0; row < dialog.List()->RowCount(); ++row)
                    kinds << dialog.List()->Text(row, 0) + "=" + dialog.List()->Text(row, 1) + "/" +
                                 dialog.List()->Text(row, 2);
            },
            &ran);
        Click(*form, "priceQueryLink");
        QVERIFY(ran);
        QCOMPARE(caption, QStringLiteral("客户报价查询结果[美国,2.500kg,包裹]"));
        QVERIFY2(kinds.contains(QStringLiteral("国际特快专递=440.00/3 - 5 天")), qPrintable(kinds.join(';')));
        for (const QString& row : kinds) QVERIFY2(row.startsWith(QStringLiteral("国际")), qPrintable(row));
    }

    void loggedOutThePriceOpensTheOperatorsPricePage() {
        test::ScriptedPrompter prompter;
        RecordingOpener opener;
        state_->session = {};
        auto form = test::ShowFormWindow(*state_);
        SetUpForm(*form, QStringLiteral("国内特快专递"), QStringLiteral("广东"), QStringLiteral("2.5"));
        Click(*form, "priceQueryLink");
        QCOMPARE(opener.opened.size(), 1);
        QCOMPARE(opener.opened[0].toEncoded(),
                 QByteArray("http://127.0.0.1:") + QByteArray::number(server_->Port()) +
                     "/cgi-bin/DIzur.dll?EmsPriceQuery&w=8001&itype=1&fweight=2.500&cdes=%B9%E3%B6%AB");
        // The checks come first, logged in or not.
        FormField(*form, "weight")->setText(QStringLiteral("0"));
        Click(*form, "priceQueryLink");
        QCOMPARE(opener.opened.size(), 1);
        QCOMPARE(prompter.LastText(), QStringLiteral("在线价格查询：\r\n必须提供重量。"));
        FormField(*form, "destination")->clear();
        Click(*form, "priceQueryLink");
        QCOMPARE(prompter.LastText(), QStringLiteral("在线价格查询：\r\n目的地不能为空。"));
    }

    void remoteAreaGoesToTheClipboardAndTheBox() {
        test::ScriptedPrompter prompter;
        QApplication::clipboard()->setText(QStringLiteral("before"));
        auto form = test::ShowFormWindow(*state_);
        SetUpForm(*form, QStringLiteral("国际特快专递"), QStringLiteral("澳大利亚"), QStringLiteral("1"));
        FormField(*form, "receiverPostcode")->setText(QStringLiteral("0872"));
        Click(*form, "remoteAreaLink");
        QCOMPARE(prompter.shown.size(), 1);
        QCOMPARE(prompter.shown[0].caption, QStringLiteral("DHL 偏远地区查询结果"));
        const QString clipboard = QApplication::clipboard()->text();
        QVERIFY2(clipboard.startsWith(QStringLiteral("偏远地区信息共 1 条：")), qPrintable(clipboard));
        QVERIFY2(clipboard.contains(QStringLiteral(" \t0872\r\n")), qPrintable(clipboard));
        QVERIFY(prompter.shown[0].text.endsWith(QStringLiteral("以上信息已存放系统剪贴板。")));

        // A postcode of two characters asks nothing.
        FormField(*form, "receiverPostcode")->setText(QStringLiteral("08"));
        Click(*form, "remoteAreaLink");
        QCOMPARE(prompter.shown.size(), 1);
    }

    void starSendsTheKindAndResetsOnlyAStoredRecord() {
        auto form = test::ShowFormWindow(*state_);
        QSignalSpy chosen(form.get(), &CPreEntryForm::BatchKindChosen);
        FormField(*form, "receiverName")->setText(QStringLiteral("typed"));
        QTimer::singleShot(0, [] {
            auto* dialog = qobject_cast<CListChoiceDlg*>(QApplication::activeModalWidget());
            if (!dialog) qFatal("no list dialog is up");
            dialog->List()->setCurrentRow(1);
            dialog->ConfirmButton()->click();
        });
        Click(*form, "batchKindLink");
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen[0][0].toString(), FromGbk(state_->baseData.kinds.KindAt(1)->name.view()));
        QCOMPARE(FormField(*form, "receiverName")->text(), QStringLiteral("typed"));
    }

    void filterChecksTellThePageWhatToShow() {
        auto form = test::ShowFormWindow(*state_);
        QSignalSpy filters(form.get(), &CPreEntryForm::RowFilterChosen);
        auto* unmarked = form->findChild<QCheckBox*>(QStringLiteral("filter1168"));
        auto* marked = form->findChild<QCheckBox*>(QStringLiteral("filter1169"));
        QVERIFY(unmarked && marked && unmarked->isEnabled());
        marked->click();    // only 未标记
        unmarked->click();  // neither
        marked->click();    // only 已标记
        unmarked->click();  // both
        QCOMPARE(filters.size(), 4);
        QCOMPARE(filters[0][0].toInt(), int(kShowUnmarked));
        QCOMPARE(filters[1][0].toInt(), int(kShowAll));
        QCOMPARE(filters[2][0].toInt(), int(kShowMarked));
        QCOMPARE(filters[3][0].toInt(), int(kShowAll));
    }

    void headerButtonWritesTheEmptyImportSheet() {
        test::ScriptedPrompter prompter;
        auto form = test::ShowFormWindow(*state_);
        auto* button = form->findChild<QPushButton*>(QStringLiteral("button1143"));
        QVERIFY(button && button->isEnabled());
        button->click();
        QVERIFY2(prompter.LastText().startsWith(QStringLiteral("文件保存在:\r\n")), qPrintable(prompter.LastText()));
        const QString path = prompter.LastText().mid(QStringLiteral("文件保存在:\r\n").size());
        QVERIFY(path.endsWith(QStringLiteral("预录单格式.xls")));
        QVERIFY(engine_);
        const RecordingEngine::Sheet& sheet = engine_->workbooks.at(QDir::fromNativeSeparators(path).toStdString());
        QCOMPARE(sheet.name, std::u16string(u"预录单格式"));
        QCOMPARE(static_cast<int>(sheet.cells.size()), 63);
        QCOMPARE(sheet.cells.at({1, 32}).text, std::u16string(u"物品税率"));
    }

    void theMenuOpensThePriceWindowOnceAndMarksItOpen() {
        CMainFrame frame(*state_);
        frame.show();
        QVERIFY(frame.Action(kCmdPriceQuery)->isEnabled());
        bool checkedWhileOpen = false;
        bool enabledWhileOpen = true;
        QString destination = QStringLiteral("unset");
        bool ran = false;
        WhenUp<CPriceQueryDialog>(
            [&](CPriceQueryDialog& dialog) {
                checkedWhileOpen = frame.Action(kCmdPriceQuery)->isChecked();
                enabledWhileOpen = frame.Action(kCmdPriceQuery)->isEnabled();
                destination = dialog.findChild<QLineEdit*>(QStringLiteral("edit1023"))->text();
            },
            &ran);
        frame.RunCommand(kCmdPriceQuery);
        QVERIFY(ran);
        QVERIFY(checkedWhileOpen);
        QVERIFY(!enabledWhileOpen);
        QCOMPARE(destination, QString());
        QVERIFY(!frame.Action(kCmdPriceQuery)->isChecked());
        QVERIFY(frame.Action(kCmdPriceQuery)->isEnabled());
    }

    void priceWindowFromTheMenuStartsEmptyAndChecksTheDestination() {
        test::ScriptedPrompter prompter;
        CPriceQueryDialog dialog(*state_, {}, kMenuPriceQueryWeight, kMenuPriceQueryItemType, std::nullopt);
        dialog.show();
        QCOMPARE(dialog.findChild<QComboBox*>(QStringLiteral("combo1019"))->currentText(), QStringLiteral("包裹"));
        QCOMPARE(dialog.findChild<QLineEdit*>(QStringLiteral("edit1027"))->text(), QStringLiteral("1"));
        QCOMPARE(dialog.findChild<QLineEdit*>(QStringLiteral("edit1023"))->text(), QString());
        QCOMPARE(dialog.List()->RowCount(), 0);
        dialog.Query();
        QCOMPARE(prompter.LastText(), QStringLiteral("[目的地]不得短于 1 字符。"));
        QCOMPARE(dialog.List()->RowCount(), 0);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("客户报价查询结果"));

        // A query of its own, then a row's detail with the remark's TAB on
        // two lines.
        dialog.findChild<QLineEdit*>(QStringLiteral("edit1023"))->setText(QStringLiteral("美国"));
        dialog.findChild<QLineEdit*>(QStringLiteral("edit1027"))->setText(QStringLiteral("0.5"));
        dialog.findChild<QComboBox*>(QStringLiteral("combo1019"))->setCurrentIndex(0);
        dialog.Query();
        QVERIFY(dialog.List()->RowCount() > 0);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("客户报价查询结果[美国,0.500kg,文件]"));
        const int row = dialog.List()->FindRowByValue(1);
        QCOMPARE(dialog.List()->Text(row, 0), QStringLiteral("国际特快专递"));
        QCOMPARE(dialog.List()->Text(row, 1), QStringLiteral("160.00"));
        QString detail;
        bool ran = false;
        WhenUp<CInfoTextDialog>([&](CInfoTextDialog& info) { detail = info.Text(); }, &ran);
        dialog.ShowDetail(row);
        QVERIFY(ran);
        QVERIFY2(detail.startsWith(QStringLiteral("类别:国际特快专递\n运费:160.00\n时效:")), qPrintable(detail));
        const QString remark = detail.mid(detail.indexOf(QStringLiteral("--- 备注 ---\n")) + 11);
        QVERIFY2(remark.contains(QLatin1Char('\n')), qPrintable(detail));
        QVERIFY(!remark.contains(QLatin1Char('\t')));
    }
};

}  // namespace tallux

QTEST_MAIN(tallux::PreEntryAssistsGuiTest)
#include "PreEntryAssistsGuiTest.moc"
