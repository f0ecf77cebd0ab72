#include "addressbook/gui/JapanAddressDialog.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "query/gui/ReportListCtrl.h"
#include "widgets/ButtonRow.h"
#include "widgets/FormKeyNavigator.h"
#include "widgets/LinkLabel.h"
#include "widgets/QtText.h"

namespace tallux {
namespace {

const QColor kGreenRow(0, 128, 0);
constexpr int kPrefectureListWidth = 120;

CReportListCtrl* MakeList(QWidget* parent, const char* name,
                          std::initializer_list<std::pair<const char*, int>> columns) {
    auto* list = new CReportListCtrl(parent);
    list->setObjectName(QString::fromUtf8(name));
    list->SetDrawMode(2);
    list->EnableRowTags(true);
    int column = 0;
    for (const auto& [heading, width] : columns)
        list->InsertColumn(column++, QString::fromUtf8(heading), Qt::AlignLeft, width);
    return list;
}

void SelectRow(CReportListCtrl* list, int row) {
    list->ClearRowSelection();
    if (row < 0) return;
    list->SetRowSelected(row, true);
    list->scrollTo(list->model()->index(row, 0));
}

}  // namespace

CJapanAddressDialog::CJapanAddressDialog(const JapanAddressTable& table, std::function<void()> sounder, QWidget* parent)
    : QDialog(parent), browser_(table), sounder_(std::move(sounder)) {
    setWindowTitle(QStringLiteral("日本地址查询选取及翻译"));
    setModal(false);
    resize(540, 640);
    postcode_ = new QLineEdit(this);
    postcode_->setMaxLength(16);
    auto* clear = new QPushButton(QStringLiteral("清除"), this);
    displayLanguage_ = new LinkLabel(QString(), this);
    returnLanguage_ = new LinkLabel(QString(), this);
    prefectures_ = MakeList(this, "prefectures", {{"府県", 90}});
    cities_ = MakeList(this, "cities", {{"市区", 300}});
    towns_ = MakeList(this, "towns", {{"邮编", 55}, {"町番", 300}});
    auto* confirm = new QPushButton(QStringLiteral("确认关闭"), this);
    auto* close = new QPushButton(QStringLiteral("关  闭"), this);
    for (QPushButton* button : {clear, confirm, close}) button->setAutoDefault(false);

    auto* grid = new QGridLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("邮编查找(回车):"), this));
    top->addWidget(postcode_);
    top->addWidget(clear);
    top->addStretch();
    top->addWidget(displayLanguage_);
    top->addWidget(returnLanguage_);
    grid->addLayout(top, 0, 0, 1, 2);
    grid->addWidget(prefectures_, 1, 0, 2, 1);
    grid->addWidget(cities_, 1, 1);
    grid->addWidget(towns_, 2, 1);
    grid->addLayout(RightAlignedButtons({confirm, close}), 3, 0, 1, 2);
    prefectures_->setFixedWidth(kPrefectureListWidth);
    grid->setColumnStretch(1, 1);

    new FormKeyNavigator(this);
    postcode_->installEventFilter(this);
    connect(prefectures_, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& i) { PrefectureClicked(i.row()); });
    connect(cities_, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) { CityClicked(i.row()); });
    connect(towns_, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) { TownClicked(i.row()); });
    connect(towns_, &CReportListCtrl::RowActivated, this, [this](int row) {
        TownClicked(row);
        Confirm();
    });
    connect(displayLanguage_, &LinkLabel::Clicked, this, [this] {
        browser_.ToggleDisplayLanguage();
        FillPrefectures();
        FillCities();
        FillTowns();
        ShowLanguages();
    });
    connect(returnLanguage_, &LinkLabel::Clicked, this, [this] {
        browser_.ToggleReturnLanguage();
        ShowLanguages();
    });
    connect(clear, &QPushButton::clicked, this, [this] {
        postcode_->clear();
        postcode_->setFocus();
    });
    connect(confirm, &QPushButton::clicked, this, &CJapanAddressDialog::Confirm);
    connect(close, &QPushButton::clicked, this, &QDialog::hide);
    FillPrefectures();
    ShowLanguages();
}

void CJapanAddressDialog::ShowLanguages() {
    displayLanguage_->setText(browser_.ShowsEnglish() ? QStringLiteral("显示英文") : QStringLiteral("显示日文"));
    returnLanguage_->setText(browser_.ReturnsJapanese() ? QStringLiteral("返回日文") : QStringLiteral("返回英文"));
}

void CJapanAddressDialog::FillPrefectures() {
    std::vector<QStringList> rows;
    std::vector<int> tags;
    for (int prefecture = 0; prefecture < browser_.PrefectureRowCount(); ++prefecture) {
        rows.push_back({FromU16(browser_.PrefectureName(prefecture))});
        tags.push_back(prefecture);
    }
    prefectures_->SetRows(std::move(rows), std::move(tags));
}

void CJapanAddressDialog::FillCities() {
    std::vector<QStringList> rows;
    for (int city : browser_.CityRows()) rows.push_back({FromU16(browser_.CityName(city))});
    cities_->SetRows(std::move(rows), browser_.CityRows());
}

void CJapanAddressDialog::FillTowns() {
    std::vector<QStringList> rows;
    const JapanAddressTable& table = browser_.Table();
    for (int town : browser_.TownRows())
        rows.push_back(
            {FromU16(JapanAddressBrowser::Postcode(table.Town(town).postcode)), FromU16(browser_.TownName(town))});
    towns_->SetRows(std::move(rows), browser_.TownRows());
    for (int town : browser_.GreenTowns()) towns_->SetRowColours(towns_->FindRowByValue(town), kGreenRow, Qt::white);
}

void CJapanAddressDialog::Open(bool returnJapanese) {
    browser_.SetReturnsJapanese(returnJapanese);
    ShowLanguages();
    show();
    raise();
    activateWindow();
    postcode_->setFocus();
}

void CJapanAddressDialog::PrefectureClicked(int row) {
    if (!browser_.ChoosePrefecture(prefectures_->GetRowValue(row))) return;
    FillCities();
    FillTowns();
}

void CJapanAddressDialog::CityClicked(int row) {
    if (!browser_.ChooseCity(cities_->GetRowValue(row))) return;
    FillTowns();
}

void CJapanAddressDialog::TownClicked(int row) {
    if (row >= 0 && row < towns_->RowCount()) browser_.ChooseTown(towns_->GetRowValue(row));
}

void CJapanAddressDialog::SearchPostcode() {
    const auto previousPrefecture = browser_.CurrentPrefecture();
    if (!browser_.SearchPostcode(postcode_->text().trimmed().toStdString())) {
        postcode_->selectAll();
        if (sounder_) sounder_();
        return;
    }
    if (browser_.CurrentPrefecture() != previousPrefecture) FillCities();
    FillTowns();
    SelectRow(prefectures_, prefectures_->FindRowByValue(*browser_.CurrentPrefecture()));
    SelectRow(cities_, cities_->FindRowByValue(*browser_.CurrentCity()));
    SelectRow(towns_, towns_->FindRowByValue(*browser_.ChosenTown()));
}

void CJapanAddressDialog::Confirm() {
    emit TownChosen(browser_.ChosenTown().value_or(-1), browser_.ReturnsJapanese());
    hide();
}

bool CJapanAddressDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == postcode_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() == Qt::NoModifier && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            SearchPostcode();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CJapanAddressDialog::closeEvent(QCloseEvent* event) {
    event->ignore();
    hide();
}

}  // namespace tallux
