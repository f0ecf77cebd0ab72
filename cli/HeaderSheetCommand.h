#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace tallux {

class SpreadsheetEngine;

// tallux-cli header-sheet [--out FILE] [--force]: the pre-entry form's
// empty import sheet, by default DATA_TEMP/预录单格式.xls of the program
// directory. An existing file is replaced only with --force.
struct HeaderSheetRequest {
    std::optional<std::string> out;
    bool force = false;
};

// nullopt with why set when the words make no request (usage, exit 2).
std::optional<HeaderSheetRequest> ParseHeaderSheetRequest(const std::vector<std::string>& words, std::string& why);

// Prints {"path","columns"}; 1 with the message on err when no engine, an
// existing file without force, or the sheet could not be written.
int RunHeaderSheetCommand(const HeaderSheetRequest& request, const std::string& programDirectory,
                          SpreadsheetEngine* engine, std::ostream& out, std::ostream& err);

}  // namespace tallux
