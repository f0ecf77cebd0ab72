// The receiver's place lookups of the pre-entry form: the green "城市:"
// caption and the world-city dialog, the city popup, "[日本]" and the
// Japanese address dialog, and what the form says without their files.

#include <QApplication>
#include <QLineEdit>
#include <QtTest>

#include <memory>

#include "addressbook/gui/JapanAddressDialog.h"
#include "addressbook/gui/WorldCityDialog.h"
#include "app/ClientState.h"
#include "preentry/gui/CityPopup.h"
#include "preentry/gui/PreEntryForm.h"
#include "query/gui/ReportListCtrl.h"
#include "tests/support/PreEntryFormFixture.h"
#include "tests/support/ScriptedPrompter.h"
#include "widgets/LimitedTextEdit.h"
#include "widgets/LinkLabel.h"

namespace tallux {

using test::FormField;

namespace {

constexpr const char* kCities =
    "#tallux-city 1\n"
    "US\tNY\tNEW YORK\t10001\t10292\n"
    "US\tNY\tALBANY\t12201\t12288\n"
    "US\tCA\tLOS ANGELES\t90001\t90089\n"
    "US\tCA\tYORBA LINDA\t92885\t92887\n";

constexpr const char* kTowns =
    "#tallux-addr-jp 1\n"
    "6040001\t26\t京都府\tKyoto\t京都市中京区\tKyoto-shi Nakagyo-ku\t道場町\tDojocho\n"
    "6040001\t26\t京都府\tKyoto\t京都市中京区\tKyoto-shi Nakagyo-ku\t二条通\tNijodori\n"
    "6040002\t26\t京都府\tKyoto\t京都市中京区\tKyoto-shi Nakagyo-ku\t亀屋町\tKameyacho\n";

int RowOf(CReportListCtrl* list, int column, const QString& text) {
    for (int row = 0; row < list->RowCount(); ++row)
        if (list->Text(row, column) == text) return row;
    return -1;
}

}  // namespace

class PlaceLookupsGuiTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ClientState> state_;
    std::unique_ptr<CPreEntryForm> form_;

    void Show(bool withData) {
        state_ = std::make_unique<ClientState>();
        QVERIFY(test::LoadFormKinds(state_->baseData));
        if (withData) {
            QVERIFY(state_->worldCities.LoadText(kCities).loaded);
            QVERIFY(state_->japanAddresses.LoadText(kTowns).loaded);
        }
        form_ = test::ShowFormWindow(*state_);
    }

    LinkLabel* Link(const char* name) const { return FormField<LinkLabel>(*form_, name); }

private slots:
    void cleanup() {
        form_.reset();
        state_.reset();
    }

    void withoutTheFilesTheCaptionsSaySo() {
        test::ScriptedPrompter prompter;
        Show(false);
        QVERIFY(Link("worldCityLink")->Color() != QColor(0, 128, 0));
        QTest::mouseClick(Link("worldCityLink"), Qt::LeftButton);
        QCOMPARE(prompter.LastText(), QStringLiteral("没有找到世界城市数据文件 city.dat。"));
        QTest::mouseClick(Link("japanAddressLink"), Qt::LeftButton);
        QCOMPARE(prompter.LastText(), QStringLiteral("没有找到日本地址数据文件 addr_jp.dat。"));
        QVERIFY(!form_->WorldCityDialog() && !form_->JapanAddressDialog());
        // Typing a city offers nothing.
        QLineEdit* city = FormField(*form_, "receiverCity");
        city->setFocus();
        test::TypeText(city, QStringLiteral("YORK"));
        QVERIFY(!form_->CitiesPopup()->isVisible());
    }

    void aCityChosenFromCountryToCityFillsTheReceiver() {
        Show(true);
        QCOMPARE(Link("worldCityLink")->Color(), QColor(0, 128, 0));
        QTest::mouseClick(Link("worldCityLink"), Qt::LeftButton);
        CWorldCityDialog* dialog = form_->WorldCityDialog();
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(dialog->Countries()->RowCount(), 1);

        dialog->CountryClicked(RowOf(dialog->Countries(), 0, QStringLiteral("US")));
        QCOMPARE(dialog->States()->RowCount(), 2);
        QCOMPARE(dialog->Description()->text(), QStringLiteral("美国[4] United States"));
        dialog->StateClicked(RowOf(dialog->States(), 0, QStringLiteral("NY")));
        QCOMPARE(dialog->Cities()->RowCount(), 2);
        dialog->CityClicked(RowOf(dialog->Cities(), 2, QStringLiteral("NEW YORK")));
        QCOMPARE(dialog->CityName()->text(), QStringLiteral("NEW YORK"));
        QCOMPARE(dialog->Postcode()->text(), QStringLiteral("10001"));
        dialog->Confirm();
        QVERIFY(!dialog->isVisible());

        QCOMPARE(FormField(*form_, "receiverCity")->text(), QStringLiteral("NEW YORK"));
        QCOMPARE(FormField(*form_, "destination")->text(), QStringLiteral("美国"));
        QCOMPARE(FormField(*form_, "receiverPostcode")->text(), QStringLiteral("10001"));

        // Enter in the postal code searches, Enter in the name too.
        QTest::mouseClick(Link("worldCityLink"), Qt::LeftButton);
        QVERIFY(dialog->isVisible());
        dialog->Postcode()->setText(QStringLiteral("90050"));
        QTest::keyClick(dialog->Postcode(), Qt::Key_Return);
        QCOMPARE(dialog->Cities()->RowCount(), 1);
        QCOMPARE(dialog->Cities()->Text(0, 2), QStringLiteral("LOS ANGELES"));
        dialog->CityName()->setText(QStringLiteral("albany"));
        QTest::keyClick(dialog->CityName(), Qt::Key_Return);
        QCOMPARE(dialog->Cities()->RowCount(), 2);  // New York state again
        dialog->hide();
    }

    void theCityPopupOffersCitiesAndCtrlDigitTakesOne() {
        Show(true);
        QLineEdit* city = FormField(*form_, "receiverCity");
        city->setFocus();
        test::TypeText(city, QStringLiteral("yor"));
        CityPopup* popup = form_->CitiesPopup();
        QVERIFY(popup->isVisible());
        QCOMPARE(popup->RowCount(), 2);
        QCOMPARE(popup->RowTexts(1).first(), QStringLiteral("YORBA LINDA"));
        QTest::keyClick(city, Qt::Key_2, Qt::ControlModifier);
        QCOMPARE(city->text(), QStringLiteral("YORBA LINDA"));
        QCOMPARE(FormField(*form_, "receiverPostcode")->text(), QStringLiteral("92885"));
        QVERIFY(!popup->isVisible());
        QVERIFY(!city->hasFocus());  // the focus moved on
    }

    void aPostalCodeInTheJapaneseDialogFillsTheReceiverAddress() {
        Show(true);
        QTest::mouseClick(Link("japanAddressLink"), Qt::LeftButton);
        CJapanAddressDialog* dialog = form_->JapanAddressDialog();
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(dialog->focusWidget(), dialog->Postcode());
        QTest::keyClicks(dialog->Postcode(), QStringLiteral("6040001"));
        QTest::keyClick(dialog->Postcode(), Qt::Key_Return);
        QCOMPARE(dialog->Towns()->RowCount(), 3);
        QVERIFY(dialog->Towns()->IsRowSelected(0));
        QCOMPARE(dialog->Towns()->RowTextColour(1), QColor(0, 128, 0));  // the town sharing the code
        QVERIFY(dialog->Towns()->RowTextColour(2) != QColor(0, 128, 0));
        QCOMPARE(dialog->ReturnLanguage()->text(), QStringLiteral("返回日文"));  // the receiver is not foreign
        dialog->Confirm();
        QCOMPARE(FormField<LimitedTextEdit>(*form_, "receiverAddress")->StoredText(),
                 QStringLiteral("京都府\r\n京都市中京区\r\n道場町"));
        QCOMPARE(FormField(*form_, "receiverPostcode")->text(), QStringLiteral("6040001"));
        QCOMPARE(FormField(*form_, "receiverCountry")->text(), QStringLiteral("日本"));
        QCOMPARE(FormField(*form_, "receiverCity")->text(), QStringLiteral("京都市中京区"));

        // In English, the hyphens of the city become blanks.
        QTest::mouseClick(Link("japanAddressLink"), Qt::LeftButton);
        QTest::mouseClick(dialog->ReturnLanguage(), Qt::LeftButton);
        QCOMPARE(dialog->ReturnLanguage()->text(), QStringLiteral("返回英文"));
        dialog->Confirm();
        QCOMPARE(FormField(*form_, "receiverCity")->text(), QStringLiteral("Kyoto shi Nakagyo ku"));
        QCOMPARE(FormField(*form_, "receiverCountry")->text(), QStringLiteral("Japan"));
    }

    void anUnknownPostalCodeSoundsAndSelectsTheText() {
        JapanAddressTable table;
        QVERIFY(table.LoadText(kTowns).loaded);
        int tones = 0;
        CJapanAddressDialog dialog(table, [&tones] { ++tones; });
        dialog.Open(true);
        QCOMPARE(dialog.Prefectures()->RowCount(), 1);
        QTest::keyClicks(dialog.Postcode(), QStringLiteral("1234567"));
        QTest::keyClick(dialog.Postcode(), Qt::Key_Return);
        QCOMPARE(tones, 1);
        QCOMPARE(dialog.Postcode()->selectedText(), QStringLiteral("1234567"));
        QVERIFY(!dialog.Browser().ChosenTown());
        // The display language switches every list.
        QTest::mouseClick(dialog.DisplayLanguage(), Qt::LeftButton);
        QCOMPARE(dialog.DisplayLanguage()->text(), QStringLiteral("显示英文"));
        QCOMPARE(dialog.Prefectures()->Text(0, 0), QStringLiteral("Kyoto"));
    }
};

}  // namespace tallux

QTEST_MAIN(tallux::PlaceLookupsGuiTest)
#include "PlaceLookupsGuiTest.moc"
