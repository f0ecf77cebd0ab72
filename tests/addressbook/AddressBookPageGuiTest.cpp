// The address book page in the main window: a contact typed with the keys
// and saved with Ctrl+S, the look-up of Enter in the name field, deleting,
// a contact list imported, and the empty import sheet written.

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <filesystem>
#include <memory>
#include <string>

#include "addressbook/ContactBook.h"
#include "addressbook/gui/AddressBookPage.h"
#include "addressbook/gui/ContactForm.h"
#include "app/ClientState.h"
#include "app/CommandIds.h"
#include "app/gui/ClientView.h"
#include "app/gui/MainFrame.h"
#include "print/LazySpreadsheetEngine.h"
#include "print/RecordingEngine.h"
#include "query/gui/ReportListCtrl.h"
#include "tests/support/ClientStateFixture.h"
#include "tests/support/PreEntryFormFixture.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempDir.h"
#include "text/GbkCodec.h"
#include "widgets/LimitedTextEdit.h"

namespace tallux {

using F = ContactField;

class AddressBookPageGuiTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempDir> dir_;
    std::unique_ptr<ClientState> state_;
    std::unique_ptr<CMainFrame> frame_;
    CAddressBookPage* page_ = nullptr;
    CContactForm* form_ = nullptr;
    RecordingEngine* engine_ = nullptr;  // owned by the state's engine once made

    void Store(const char16_t* code, const char16_t* name, const char16_t* phone) {
        ContactValues values;
        values[F::Code] = code;
        values[F::Name] = name;
        values[F::Phone] = phone;
        values[F::Address] = u"上海市浦东新区世纪大道1号";
        QVERIFY(ContactBook(state_->contacts).Save(values, -1).saved);
    }

    void ShowPage() {
        frame_ = std::make_unique<CMainFrame>(*state_);
        frame_->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame_.get()));
        frame_->RunCommand(kCmdAddressBookPage);
        page_ = static_cast<CAddressBookPage*>(frame_->View()->Page(kAddressBookPage));
        QVERIFY(page_ && page_->Form());
        form_ = page_->Form();
    }

    QLineEdit* Line(F field) const { return qobject_cast<QLineEdit*>(form_->FieldWidget(field)); }

    QStringList Column(int column) const {
        QStringList texts;
        for (int row = 0; row < page_->List()->RowCount(); ++row) texts << page_->List()->Text(row, column);
        return texts;
    }

private slots:
    void init() {
        dir_ = std::make_unique<test::TempDir>();
        state_ = test::ClientStateWithStores(*dir_);
        QVERIFY(state_);
        QCOMPARE(state_->contacts.Open((dir_->Path() / "DATA" / "rsdata.dat").string()), 0);
        std::filesystem::create_directories(dir_->Path() / "DATA_TEMP");
        state_->spreadsheetEngine = std::make_unique<LazySpreadsheetEngine>([this] {
            auto engine = std::make_unique<RecordingEngine>();
            engine_ = engine.get();
            return engine;
        });
    }

    void cleanup() {
        frame_.reset();
        state_.reset();
        dir_.reset();
        engine_ = nullptr;
    }

    void aContactTypedWithTheKeysIsSavedWithCtrlS() {
        test::ScriptedPrompter prompter;
        Store(u"ls", u"李四", u"139");
        ShowPage();
        QCOMPARE(form_->TitleLabel()->text(), QStringLiteral("添加新收/发件人信息记录"));
        QVERIFY(form_->FieldWidget(F::Code)->hasFocus());
        // The code stays empty; Enter moves on, through the name's and the
        // phone's look-ups, which find nothing, to the address.
        QTest::keyClick(form_->FieldWidget(F::Code), Qt::Key_Return);
        test::TypeText(form_->FieldWidget(F::Name), QStringLiteral("张三"));
        QTest::keyClick(form_->FieldWidget(F::Name), Qt::Key_Return);
        QVERIFY(form_->FieldWidget(F::Phone)->hasFocus());
        QTest::keyClicks(form_->FieldWidget(F::Phone), QStringLiteral("13800000001"));
        QTest::keyClick(form_->FieldWidget(F::Phone), Qt::Key_Return);
        QTest::keyClick(form_->FieldWidget(F::Company), Qt::Key_Return);
        QVERIFY(form_->FieldWidget(F::Address)->hasFocus());
        test::TypeText(form_->FieldWidget(F::Address), QStringLiteral("上海市浦东新区"));
        QTest::keyClick(form_->FieldWidget(F::Address), Qt::Key_Return);  // a line break here
        test::TypeText(form_->FieldWidget(F::Address), QStringLiteral("世纪大道2号"));
        QTest::keyClick(form_->FieldWidget(F::Address), Qt::Key_S, Qt::ControlModifier);

        QVERIFY2(prompter.shown.isEmpty(), qPrintable(prompter.LastText()));
        QCOMPARE(state_->contacts.Count(), 2);
        const ContactRecord& saved = *state_->contacts.At(1);
        QCOMPARE(std::string(saved.code.view()), std::string("zs"));
        QCOMPARE(std::string(saved.address.view()), Utf8ToGbk("上海市浦东新区\r\n世纪大道2号"));
        QCOMPARE(Column(1), (QStringList{QStringLiteral("ls"), QStringLiteral("zs")}));
        QCOMPARE(Column(0), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
        QCOMPARE(form_->TitleLabel()->text(), QStringLiteral("添加新收/发件人信息记录"));
        QVERIFY(Line(F::Name)->text().isEmpty());

        // A refused save keeps what was typed and says why.
        test::TypeText(form_->FieldWidget(F::Name), QStringLiteral("王五"));
        QTest::keyClick(form_->FieldWidget(F::Name), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(prompter.LastText(), QStringLiteral("[详细地址]不得短于 5 字符。"));
        QCOMPARE(prompter.shown.back().caption, QStringLiteral("数据错误"));
        QCOMPARE(Line(F::Name)->text(), QStringLiteral("王五"));
        QVERIFY(form_->FieldWidget(F::Address)->hasFocus());
        QCOMPARE(state_->contacts.Count(), 2);
    }

    void enterInTheNameShowsTheContactAndDeleteAsksFirst() {
        test::ScriptedPrompter prompter;
        Store(u"ls", u"李四", u"139");
        Store(u"ww", u"王五", u"137");
        ShowPage();
        form_->FieldWidget(F::Name)->setFocus();
        test::TypeText(form_->FieldWidget(F::Name), QStringLiteral("王五"));
        QTest::keyClick(form_->FieldWidget(F::Name), Qt::Key_Return);
        QCOMPARE(form_->TitleLabel()->text(), QStringLiteral("修改信息记录:2"));
        QCOMPARE(Line(F::Code)->text(), QStringLiteral("ww"));
        QVERIFY(form_->FieldWidget(F::Code)->hasFocus());

        prompter.answers = {Prompter::No};
        frame_->RunCommand(kCmdDelete);
        QVERIFY(!prompter.shown.isEmpty());
        QCOMPARE(state_->contacts.Count(), 2);
        QCOMPARE(prompter.shown.back().caption, QStringLiteral("确认提示"));
        prompter.answers = {Prompter::Yes};
        frame_->RunCommand(kCmdDelete);
        QCOMPARE(state_->contacts.Count(), 1);
        QCOMPARE(Column(2), QStringList{QStringLiteral("李四")});
        QCOMPARE(form_->TitleLabel()->text(), QStringLiteral("添加新收/发件人信息记录"));

        // In list-only mode the selected rows go, after their own question.
        page_->SetFormMode(true);
        page_->List()->ClearRowSelection();
        frame_->RunCommand(kCmdDelete);
        QCOMPARE(prompter.LastText(), QStringLiteral("没有选择需要删除的记录。"));
        page_->List()->SetRowSelected(0, true);
        prompter.answers = {Prompter::Yes};
        frame_->RunCommand(kCmdDelete);
        QCOMPARE(prompter.shown.back().caption, QStringLiteral("删除记录确认提示"));
        QVERIFY(prompter.LastText().startsWith(QStringLiteral("选中的 1 条记录删除后不能恢复！")));
        QCOMPARE(state_->contacts.Count(), 0);
        QCOMPARE(page_->List()->RowCount(), 0);
    }

    void anImportAddsTheGoodRowsAndStopsAtATooLongName() {
        test::ScriptedPrompter prompter;
        Store(u"ls", u"李四", u"139");
        ShowPage();
        const std::string csv = dir_->File("名录.csv");
        test::WriteWholeFile(csv,
                             "\xEF\xBB\xBF姓名,电话,地址,编码\r\n"
                             "张三,138,\"上海市浦东新区, 1号\",\r\n"                      // 2 added
                             "李四,140,北京市朝阳区2号,\r\n"                              // 3 name exists
                             "王五,,北京市朝阳区3号,\r\n"                                 // 4 incomplete
                             "赵六,141,北京市朝阳区4号,LS\r\n"                            // 5 code exists
                             "钱七,142,北京市朝阳区5号,QQ\r\n"                            // 6 added
                             "一二三四五六七八九十一二三四五六,143,北京市朝阳区6号,\r\n"  // 7 too long
                             "孙八,144,北京市朝阳区7号,\r\n");
        QApplication::clipboard()->clear();
        prompter.openFiles = {QString::fromStdString(csv)};
        frame_->RunCommand(kCmdImportFile);
        QCOMPARE(prompter.LastText(),
                 QStringLiteral("[姓名]长度不得超过 30 字符。\r\n第 7 行起未导入。\r\n"
                                "本次导入共成功写入2条名录。\r\n另有 3 行已有或不完整，没有导入。\r\n"
                                "没有导入的行存放在系统剪贴板。"));
        QCOMPARE(Column(1), (QStringList{QStringLiteral("ls"), QStringLiteral("zs"), QStringLiteral("qq")}));
        QCOMPARE(state_->contacts.Count(), 3);
        QVERIFY(QApplication::clipboard()->text().contains(QStringLiteral("第 5 行: 编码已存在")));
        QVERIFY(page_->StatusText().contains(QStringLiteral("共 3 条记录")));
    }

    void theHeaderButtonWritesTheEmptyImportSheet() {
        test::ScriptedPrompter prompter;
        ShowPage();
        QTest::mouseClick(form_->HeaderSheetButton(), Qt::LeftButton);
        QVERIFY2(prompter.LastText().startsWith(QStringLiteral("文件保存在:\r\n")), qPrintable(prompter.LastText()));
        const QString path = prompter.LastText().mid(QStringLiteral("文件保存在:\r\n").size());
        QVERIFY(path.endsWith(QStringLiteral("名录格式.xls")));
        QVERIFY(engine_);
        const RecordingEngine::Sheet& sheet = engine_->workbooks.at(QDir::fromNativeSeparators(path).toStdString());
        QCOMPARE(sheet.name, std::u16string(u"名录格式"));
        QCOMPARE(static_cast<int>(sheet.cells.size()), 11);
        QCOMPARE(sheet.cells.at({1, 11}).text, std::u16string(u"短信电话"));
    }
};

}  // namespace tallux

QTEST_MAIN(tallux::AddressBookPageGuiTest)
#include "AddressBookPageGuiTest.moc"
