#pragma once

#include <QDialog>

#include <functional>

#include "addressbook/JapanAddressBrowser.h"

class QLineEdit;

namespace tallux {

class CReportListCtrl;
class LinkLabel;

// "日本地址查询选取及翻译": the prefectures, cities and towns of Japan in
// Japanese or English, searched by postal code. Modeless; made once by the
// form and hidden when closed. What it shows is JapanAddressBrowser's;
// "确认关闭" reports the chosen town (−1 for none) with the language the
// address is to be returned in.
// The name is one of the client's shared names and keeps its C prefix.
class CJapanAddressDialog : public QDialog {
    Q_OBJECT
public:
    // sounder plays the tone of a postal code that is not found.
    CJapanAddressDialog(const JapanAddressTable& table, std::function<void()> sounder, QWidget* parent = nullptr);

    // Shows the dialog with the focus in the postal code; returnJapanese
    // sets the returned language.
    void Open(bool returnJapanese);

    const JapanAddressBrowser& Browser() const { return browser_; }
    QLineEdit* Postcode() const { return postcode_; }
    CReportListCtrl* Prefectures() const { return prefectures_; }
    CReportListCtrl* Cities() const { return cities_; }
    CReportListCtrl* Towns() const { return towns_; }
    LinkLabel* DisplayLanguage() const { return displayLanguage_; }
    LinkLabel* ReturnLanguage() const { return returnLanguage_; }

    void PrefectureClicked(int row);
    void CityClicked(int row);
    void TownClicked(int row);
    // Enter in the postal code.
    void SearchPostcode();
    void Confirm();

signals:
    void TownChosen(int town, bool japanese);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FillPrefectures();
    void FillCities();
    void FillTowns();
    void ShowLanguages();

    JapanAddressBrowser browser_;
    std::function<void()> sounder_;
    QLineEdit* postcode_ = nullptr;
    CReportListCtrl* prefectures_ = nullptr;
    CReportListCtrl* cities_ = nullptr;
    CReportListCtrl* towns_ = nullptr;
    LinkLabel* displayLanguage_ = nullptr;
    LinkLabel* returnLanguage_ = nullptr;
};

}  // namespace tallux
