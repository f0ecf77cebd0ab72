#include "widgets/WorkbookPrompts.h"

#include <QDir>
#include <QStandardPaths>
#include <QString>

#include "app/ClientState.h"
#include "widgets/Prompter.h"

namespace tallux {

QString HeaderSheetFolder(const ClientState& state) {
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (!desktop.isEmpty() && QDir(desktop).exists()) return desktop;
    return QString::fromStdString(state.PathOf("DATA_TEMP"));
}

bool WorkbookPrompts::AskYesNo(const std::string& text) {
    return Prompter::Current().AskYesNo(parent_, QString::fromStdString(text), {}, Prompter::Icon::Question);
}

void WorkbookPrompts::Tell(const std::string& text) {
    Prompter::Current().Tell(parent_, QString::fromStdString(text), {}, Prompter::Icon::Warning);
}

}  // namespace tallux
