#include "addressbook/gui/WorldCityDialog.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "query/gui/ReportListCtrl.h"
#include "text/GbkCodec.h"
#include "widgets/ButtonRow.h"
#include "widgets/FormKeyNavigator.h"
#include "widgets/QtText.h"

namespace tallux {
namespace {

struct Column {
    const char* heading;
    int width;
};
constexpr Column kCountryColumns[] = {{"NC", 30}};
constexpr Column kStateColumns[] = {{"CCD", 35}};
constexpr int kCountryListWidth = 70;
constexpr int kStateListWidth = 80;
constexpr Column kCityColumns[] = {{"Zip_B", 60}, {"Zip_E", 60}, {"City Name", 220}, {"CCD", 30}, {"NC", 25}};

template <std::size_t N>
CReportListCtrl* MakeList(QWidget* parent, const Column (&columns)[N], const char* name) {
    auto* list = new CReportListCtrl(parent);
    list->setObjectName(QString::fromUtf8(name));
    list->SetDrawMode(2);
    list->EnableHeaderSort(true);
    list->EnableRowTags(true);
    for (std::size_t i = 0; i < N; ++i)
        list->InsertColumn(static_cast<int>(i), QString::fromUtf8(columns[i].heading), Qt::AlignLeft, columns[i].width);
    return list;
}

// What the operator typed, as the table is searched: upper case, GBK.
std::string Searched(const QLineEdit* field) { return Utf8ToGbk(field->text().toUpper().toStdString()); }

}  // namespace

CWorldCityDialog::CWorldCityDialog(const WorldCityTable& table, const DestinationTable& destinations, QWidget* parent)
    : QDialog(parent), browser_(table, destinations) {
    setWindowTitle(QStringLiteral("世界城市查询选取[快查=>回车执行]"));
    setModal(false);
    resize(540, 640);
    countries_ = MakeList(this, kCountryColumns, "countries");
    states_ = MakeList(this, kStateColumns, "states");
    cities_ = MakeList(this, kCityColumns, "cities");
    countryFilter_ = new QLineEdit(this);
    stateFilter_ = new QLineEdit(this);
    postcode_ = new QLineEdit(this);
    cityName_ = new QLineEdit(this);
    postcode_->setPlaceholderText(QStringLiteral("邮编"));
    cityName_->setPlaceholderText(QStringLiteral("城市名称"));
    countryCount_ = new QLabel(this);
    stateCount_ = new QLabel(this);
    cityCount_ = new QLabel(this);
    description_ = new QLabel(this);
    auto* clear = new QPushButton(QStringLiteral("清除 &D"), this);
    auto* confirm = new QPushButton(QStringLiteral("确认关闭 &S"), this);
    auto* close = new QPushButton(QStringLiteral("关闭 &D"), this);
    for (QPushButton* button : {clear, confirm, close}) button->setAutoDefault(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(countryFilter_, 0, 0);
    grid->addWidget(stateFilter_, 0, 1);
    grid->addWidget(postcode_, 0, 2);
    grid->addWidget(cityName_, 0, 3);
    grid->addWidget(countries_, 1, 0);
    grid->addWidget(states_, 1, 1);
    grid->addWidget(cities_, 1, 2, 1, 2);
    grid->addWidget(countryCount_, 2, 0);
    grid->addWidget(stateCount_, 2, 1);
    grid->addWidget(cityCount_, 2, 2, 1, 2);
    grid->addWidget(description_, 3, 0, 1, 4);
    grid->addLayout(RightAlignedButtons({clear, confirm, close}), 4, 0, 1, 4);
    // The country and state codes are short: their lists stay narrow and
    // the cities take the rest.
    for (QWidget* narrow : {static_cast<QWidget*>(countries_), static_cast<QWidget*>(countryFilter_)})
        narrow->setFixedWidth(kCountryListWidth);
    for (QWidget* narrow : {static_cast<QWidget*>(states_), static_cast<QWidget*>(stateFilter_)})
        narrow->setFixedWidth(kStateListWidth);
    grid->setColumnStretch(2, 1);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(1, 1);

    new FormKeyNavigator(this);
    for (QLineEdit* field : {countryFilter_, stateFilter_, postcode_, cityName_}) {
        field->installEventFilter(this);
        connect(field, &QLineEdit::textEdited, this, [this, field] { Typed(field); });
    }
    connect(countries_, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) { CountryClicked(i.row()); });
    connect(states_, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) { StateClicked(i.row()); });
    connect(cities_, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) { CityClicked(i.row()); });
    connect(cities_, &CReportListCtrl::RowActivated, this, [this](int row) {
        CityClicked(row);
        Confirm();
    });
    connect(clear, &QPushButton::clicked, this, &CWorldCityDialog::ClearFields);
    connect(confirm, &QPushButton::clicked, this, &CWorldCityDialog::Confirm);
    connect(close, &QPushButton::clicked, this, &QDialog::hide);
    FillCountries();
}

void CWorldCityDialog::FillCountries() {
    std::vector<QStringList> rows;
    std::vector<int> tags;
    const WorldCityTable& table = browser_.Table();
    for (int country = 0; country < browser_.CountryRowCount(); ++country) {
        rows.push_back({FromGbk(table.CountryCode(country))});
        tags.push_back(country);
    }
    countries_->SetRows(std::move(rows), std::move(tags));
    countryCount_->setText(QString::number(countries_->RowCount()));
}

void CWorldCityDialog::ShowStates() {
    std::vector<QStringList> rows;
    std::vector<int> tags;
    for (std::size_t row = 0; row < browser_.StateRows().size(); ++row) {
        rows.push_back({FromGbk(browser_.StateRows()[row].state)});
        tags.push_back(static_cast<int>(row));
    }
    states_->SetRows(std::move(rows), std::move(tags));
    stateCount_->setText(QString::number(states_->RowCount()));
    description_->setText(FromUtf8(browser_.Description()));
    ShowCities();
}

void CWorldCityDialog::ShowCities() {
    std::vector<QStringList> rows;
    const std::vector<int>& cities = browser_.CityRows();
    rows.reserve(cities.size());
    for (int index : cities) {
        const WorldCity city = browser_.Table().City(index);
        rows.push_back({FromGbk(city.zipBegin), FromGbk(city.zipEnd), FromGbk(city.name), FromGbk(city.state),
                        FromGbk(city.country)});
    }
    cities_->SetRows(std::move(rows), cities);
    cityCount_->setText(QString::number(cities_->RowCount()));
    description_->setText(FromUtf8(browser_.Description()));
}

void CWorldCityDialog::SelectRow(CReportListCtrl* list, int row) {
    list->ClearRowSelection();
    if (row < 0 || row >= list->RowCount()) return;
    list->SetRowSelected(row, true);
    list->scrollTo(list->model()->index(row, 0));
}

void CWorldCityDialog::Open(std::string_view countryCode) {
    if (!countryCode.empty()) {
        if (auto country = browser_.Table().FindCountry(countryCode)) {
            browser_.ChooseCountry(*country);
            ShowStates();
            SelectRow(countries_, countries_->FindRowByValue(*country));
        }
    }
    show();
    raise();
    activateWindow();
    stateFilter_->setFocus();
}

void CWorldCityDialog::CountryClicked(int row) {
    const int country = countries_->GetRowValue(row);
    browser_.ChooseCountry(country);
    ShowStates();
}

void CWorldCityDialog::StateClicked(int row) {
    browser_.ChooseStateRow(states_->GetRowValue(row));
    ShowCities();
}

void CWorldCityDialog::CityClicked(int row) {
    if (row < 0 || row >= cities_->RowCount()) return;
    const int index = cities_->GetRowValue(row);
    const WorldCity city = browser_.Table().City(index);
    cityName_->setText(FromGbk(city.name));
    postcode_->setText(FromGbk(city.zipBegin));
    stateFilter_->setText(FromGbk(city.state));
    countryFilter_->setText(FromGbk(city.country));
    browser_.ChooseCity(index);
}

void CWorldCityDialog::Confirm() {
    if (auto city = browser_.ChosenCity()) emit CityChosen(*city);
    hide();
}

void CWorldCityDialog::ClearFields() {
    for (QLineEdit* field : {countryFilter_, stateFilter_, postcode_, cityName_}) field->clear();
    countryFilter_->setFocus();
}

void CWorldCityDialog::Typed(QLineEdit* field) {
    const std::string text = Searched(field);
    std::optional<int> row;
    CReportListCtrl* list = cities_;
    if (field == countryFilter_) {
        list = countries_;
        row = browser_.CountryRowContaining(text);
        if (row) row = countries_->FindRowByValue(*row);
    } else if (field == stateFilter_) {
        list = states_;
        row = browser_.StateRowContaining(text);
        if (row) row = states_->FindRowByValue(*row);
    } else if (field == cityName_) {
        row = browser_.CityRowContaining(text);
    } else {
        row = browser_.CityRowCovering(text);
    }
    if (row && list == cities_) row = cities_->FindRowByValue(browser_.CityRows()[static_cast<std::size_t>(*row)]);
    if (row) SelectRow(list, *row);
}

bool CWorldCityDialog::Enter(QLineEdit* field) {
    const std::string text = Searched(field);
    if (field == countryFilter_) {
        auto country = browser_.CountryRowContaining(text);
        if (!country) return true;
        browser_.ChooseCountry(*country);
        ShowStates();
        SelectRow(countries_, countries_->FindRowByValue(*country));
        return false;  // moves on
    }
    if (field == stateFilter_) {
        auto state = browser_.StateRowContaining(text);
        if (!state) return true;
        browser_.ChooseStateRow(*state);
        ShowCities();
        SelectRow(states_, states_->FindRowByValue(*state));
        return false;
    }
    if (field == postcode_) {
        if (browser_.SearchPostcode(text)) {
            ShowCities();
        } else {
            postcode_->selectAll();
        }
        return true;
    }
    const std::optional<int> row = browser_.SearchName(text);
    if (!row) {
        cityName_->selectAll();
        return true;
    }
    ShowStates();
    if (auto country = browser_.CurrentCountry(); country && *row >= 0)
        SelectRow(countries_, countries_->FindRowByValue(*country));
    if (*row >= 0) SelectRow(cities_, cities_->FindRowByValue(browser_.CityRows()[static_cast<std::size_t>(*row)]));
    return true;
}

bool CWorldCityDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter =
            key->modifiers() == Qt::NoModifier && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter);
        if (auto* field = qobject_cast<QLineEdit*>(watched); enter && field) return Enter(field);
    }
    return QDialog::eventFilter(watched, event);
}

void CWorldCityDialog::closeEvent(QCloseEvent* event) {
    event->ignore();
    hide();
}

}  // namespace tallux
