#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace tallux::server {

class ServerDatabase;

// Loads a site's print templates from a folder laid out as the client's
// template folder: "<prefix><name>.xls" (the workbook) beside
// "<prefix><name>.txt" (the definition), prefix and extension in any ASCII
// case, file names in UTF-8; the stored name is GBK.
//
// A load replaces all of the site's templates in one transaction, or changes
// nothing: every template it would store is one the client downloads whole
// (a name the client accepts, a definition of at least 2 bytes as the
// client wants A >= 1, a workbook not empty, the answer within the client's
// answer area, at most kMostTemplates of them). File names that differ only
// in ASCII case would be one template for the client and are refused.

// By kind digit: 0 invoice, 1 waybill, 2 label.
inline constexpr std::string_view kTemplatePrefixes[] = {"IVC_", "TAB_", "LBL_"};
inline constexpr std::size_t kMostTemplates = 500;
inline constexpr std::size_t kLongestTemplateName = 31;  // GBK bytes

// Why nameUtf8 (a file name without prefix and extension) cannot be a
// template name, or nullopt when it can.
std::optional<std::string> TemplateNameProblem(std::string_view nameUtf8);

// One template of a folder, not read yet.
struct TemplateFiles {
    int kind = 0;
    std::string name;  // GBK
    std::filesystem::path definition;
    std::filesystem::path workbook;
    std::uintmax_t definitionBytes = 0;
    std::uintmax_t workbookBytes = 0;
};

struct FolderTemplates {
    std::vector<TemplateFiles> templates;  // by workbook file name
    std::vector<std::string> warnings;     // files skipped
    // Why nothing may be loaded, one line per problem; each names its file.
    std::optional<std::string> error;
};

// Looks at the folder's files and checks every rule; reads no content.
FolderTemplates ReadTemplateFolder(const std::filesystem::path& folder);

// A template file that cannot be read as it was found.
class TemplateFileError : public std::runtime_error {
public:
    explicit TemplateFileError(const std::string& what) : std::runtime_error(what) {}
};

// Inside the caller's transaction: the site's templates become templates,
// each file read now and stored whole. Throws TemplateFileError when a file
// cannot be read or changed its size, DatabaseError; the caller rolls back.
void ReplaceSiteTemplates(sqlite3* db, std::string_view site, const std::vector<TemplateFiles>& templates,
                          std::int64_t now);

// --load-templates: the folder's templates replace the site's, durably.
// The site must exist. On error nothing has changed.
FolderTemplates LoadTemplateFolder(ServerDatabase& db, std::string_view site, const std::filesystem::path& folder,
                                   std::int64_t now);

}  // namespace tallux::server
