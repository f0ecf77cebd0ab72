#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "net/ServerSettings.h"
#include "print/TemplateKinds.h"

namespace tallux {

// tallux-cli templates: the print templates of one program directory's
// DATA_MODEL, downloaded as the client's menu command downloads them (no
// login: the site is all the server needs) and read as the print routines
// read them. JSON lines to out, messages to err.
enum class TemplatesAction {
    Download,  // templates download                {"kind","name","result",…} per listed template
    List,      // templates list [KIND]             {"kind","name","workbook","definition"} per template
    Show,      // templates show KIND NAME          the loaded template, its restrictions and list entries
    Get,       // templates get KIND NAME TYPE KEY  {"key","type","value"}
    Find,      // templates find KINDCODE DEST      {"kindCode","destination","template"}
};

// The lookups of Get, by the word that names them.
enum class TemplateLookup { Int, String, Cell, Block, List };

struct TemplatesRequest {
    TemplatesAction action = TemplatesAction::List;
    std::optional<TemplateKind> kind;  // List: every kind when not given
    std::string name;                  // UTF-8 as typed, any ASCII case
    TemplateLookup lookup = TemplateLookup::Int;
    std::string key;          // Get: the key, block or list name (UTF-8)
    std::string kindCode;     // Find
    std::string destination;  // Find
};

// The request the words after "templates" make; nullopt with why set to the
// usage error (exit 2) when they make none.
std::optional<TemplatesRequest> ParseTemplatesRequest(const std::vector<std::string>& words, std::string& why);

// Carries out request in programDirectory; settings (server and site) serve
// Download only, which also reads emskind.txt for keeping old templates.
// Returns the exit status: 1 when a download did not bring every listed
// template (or the server could not be read), when DATA_MODEL cannot be
// read, or when show or get names a template that does not load; else 0.
int RunTemplatesCommand(const TemplatesRequest& request, const std::string& programDirectory,
                        const ServerSettings& settings, std::ostream& out, std::ostream& err);

}  // namespace tallux
