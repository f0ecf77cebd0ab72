#pragma once

#include <QHBoxLayout>
#include <QWidget>

#include <initializer_list>

namespace tallux {

// A dialog's row of buttons, right-aligned in the order given; the caller
// adds the layout to its own.
inline QHBoxLayout* RightAlignedButtons(std::initializer_list<QWidget*> buttons) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QWidget* button : buttons) row->addWidget(button);
    return row;
}

}  // namespace tallux
