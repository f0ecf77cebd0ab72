#include "widgets/InfoTextDialog.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tallux {

CInfoTextDialog::CInfoTextDialog(const QString& caption, const QString& text, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("infoTextDialog"));
    setWindowTitle(caption);
    auto* column = new QVBoxLayout(this);
    text_ = new QPlainTextEdit(this);
    text_->setObjectName(QStringLiteral("infoText"));
    text_->setReadOnly(true);
    // The texts come with "\r\n" line breaks.
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text_->setPlainText(shown);
    column->addWidget(text_);
    auto* close = new QPushButton(QStringLiteral("关闭信息框"), this);
    close->setObjectName(QStringLiteral("closeInfo"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    column->addWidget(close, 0, Qt::AlignHCenter);
    resize(420, 300);
}

QString CInfoTextDialog::Text() const { return text_->toPlainText(); }

}  // namespace tallux
