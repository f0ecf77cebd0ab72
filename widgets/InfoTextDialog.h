#pragma once

#include <QDialog>

class QPlainTextEdit;

namespace tallux {

// A message too long or too wide for a message box: a read-only text the
// operator can select and copy, and one button "关闭信息框".
class CInfoTextDialog : public QDialog {
    Q_OBJECT
public:
    CInfoTextDialog(const QString& caption, const QString& text, QWidget* parent = nullptr);

    QString Text() const;

private:
    QPlainTextEdit* text_;
};

}  // namespace tallux
