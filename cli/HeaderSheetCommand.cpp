#include "cli/HeaderSheetCommand.h"

#include <filesystem>
#include <ostream>

#include "cli/JsonObjectWriter.h"
#include "preentry/ImportHeadings.h"
#include "print/ExcelWorkbook.h"

namespace tallux {

namespace fs = std::filesystem;

std::optional<HeaderSheetRequest> ParseHeaderSheetRequest(const std::vector<std::string>& words, std::string& why) {
    HeaderSheetRequest request;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (words[i] == "--force") {
            request.force = true;
        } else if (words[i] == "--out" && i + 1 < words.size() && !request.out) {
            request.out = words[++i];
        } else {
            why = "header-sheet takes [--out FILE] [--force]";
            return std::nullopt;
        }
    }
    return request;
}

int RunHeaderSheetCommand(const HeaderSheetRequest& request, const std::string& programDirectory,
                          SpreadsheetEngine* engine, std::ostream& out, std::ostream& err) {
    const fs::path file =
        request.out ? fs::path(*request.out) : fs::path(programDirectory) / "DATA_TEMP" / kPreEntryHeaderFileName;
    if (!engine) {
        err << "tallux-cli: " << ExcelWorkbook::kNoEngineMessage << '\n';
        return 1;
    }
    std::error_code ignored;
    if (fs::exists(file, ignored)) {
        if (!request.force) {
            err << "tallux-cli: " << file.string() << " exists; --force replaces it\n";
            return 1;
        }
        if (!fs::remove(file, ignored)) {
            err << "tallux-cli: " << ExcelWorkbook::kReplaceFailedMessage << '\n';
            return 1;
        }
    }
    fs::create_directories(file.parent_path(), ignored);
    if (const std::string message = WritePreEntryHeaderSheet(*engine, nullptr, file); !message.empty()) {
        err << "tallux-cli: " << message << '\n';
        return 1;
    }
    JsonObjectWriter json;
    json.AddText("path", file.string());
    json.AddInteger("columns", static_cast<long long>(PreEntryHeaderSheetHeadings().size()));
    out << json.Finish() << '\n';
    return 0;
}

}  // namespace tallux
