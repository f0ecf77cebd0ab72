#pragma once

#include <QDialog>

#include <optional>
#include <string>
#include <vector>

#include "preentry/DestinationChooser.h"
#include "query/PriceQuery.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace tallux {

struct ClientState;
class CReportListCtrl;
class DestinationPopup;

// What the main window's "报价查询" opens the window with.
inline constexpr double kMenuPriceQueryWeight = 1.0;
inline constexpr int kMenuPriceQueryItemType = 1;  // "包裹"

// The price query's window: what each express kind would charge for an item
// type, a weight and a destination, one row per kind. Opened empty from the
// menu for queries of its own, or by the pre-entry form with the answer it
// already has. The query blocks the window until the answer is in; a failed
// one leaves the rows and the caption as they were. A double click on a row
// shows its detail with the whole remark.
// The name is one of the client's shared names and keeps its C prefix.
class CPriceQueryDialog : public QDialog {
    Q_OBJECT
public:
    // reply: an answer (GBK) to show at once.
    CPriceQueryDialog(ClientState& state, const QString& destination, double weightKg, int itemType,
                      std::optional<std::string> reply, QWidget* parent = nullptr);
    ~CPriceQueryDialog() override;

    // "查 询 &S".
    void Query();
    // The detail of the row (as the list shows it now).
    void ShowDetail(int row);

    CReportListCtrl* List() const { return list_; }
    DestinationPopup* Popup() const { return popup_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowReply(const std::string& reply);
    void FilterDestinations(const QString& typed);
    // Suggestion index (0-based) into the destination field; false when
    // there is none.
    bool TakeDestination(int index);

    ClientState& state_;
    DestinationChooser chooser_;
    std::vector<PriceQueryRow> rows_;
    QComboBox* itemType_ = nullptr;
    QLineEdit* weight_ = nullptr;
    QLineEdit* destination_ = nullptr;
    QPushButton* query_ = nullptr;
    CReportListCtrl* list_ = nullptr;
    DestinationPopup* popup_ = nullptr;
};

}  // namespace tallux
