#pragma once

#include <QDialog>

#include "addressbook/WorldCityBrowser.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace tallux {

class CReportListCtrl;

// "世界城市查询选取[快查=>回车执行]": countries, their states and the cities
// of a state, searched by filter, postal code or name. Modeless; the form
// makes it once and it hides instead of closing. What it shows and finds is
// WorldCityBrowser's; "确认关闭 &S" (or a double-click on a city) reports the
// chosen city with CityChosen.
// The name is one of the client's shared names and keeps its C prefix.
class CWorldCityDialog : public QDialog {
    Q_OBJECT
public:
    CWorldCityDialog(const WorldCityTable& table, const DestinationTable& destinations, QWidget* parent = nullptr);

    // Shows the dialog with the country of code current when the table has
    // it (empty: as it was), the focus in the state filter.
    void Open(std::string_view countryCode);

    const WorldCityBrowser& Browser() const { return browser_; }
    CReportListCtrl* Countries() const { return countries_; }
    CReportListCtrl* States() const { return states_; }
    CReportListCtrl* Cities() const { return cities_; }
    QLineEdit* CountryFilter() const { return countryFilter_; }
    QLineEdit* StateFilter() const { return stateFilter_; }
    QLineEdit* Postcode() const { return postcode_; }
    QLineEdit* CityName() const { return cityName_; }
    QLabel* Description() const { return description_; }
    QLabel* CityCount() const { return cityCount_; }

    // Row handlers, as a click on a list row runs them.
    void CountryClicked(int row);
    void StateClicked(int row);
    void CityClicked(int row);
    // Reports the chosen city (when there is one) and hides.
    void Confirm();
    void ClearFields();

signals:
    // The table index of the chosen city.
    void CityChosen(int city);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FillCountries();
    void ShowStates();
    void ShowCities();
    void SelectRow(CReportListCtrl* list, int row);
    // Enter in a search field; true when it is used up there.
    bool Enter(QLineEdit* field);
    void Typed(QLineEdit* field);

    WorldCityBrowser browser_;
    CReportListCtrl* countries_ = nullptr;
    CReportListCtrl* states_ = nullptr;
    CReportListCtrl* cities_ = nullptr;
    QLineEdit* countryFilter_ = nullptr;
    QLineEdit* stateFilter_ = nullptr;
    QLineEdit* postcode_ = nullptr;
    QLineEdit* cityName_ = nullptr;
    QLabel* countryCount_ = nullptr;
    QLabel* stateCount_ = nullptr;
    QLabel* cityCount_ = nullptr;
    QLabel* description_ = nullptr;
};

}  // namespace tallux
