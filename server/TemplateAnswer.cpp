#include "server/TemplateAnswer.h"

#include <charconv>

#include "server/FormBody.h"
#include "server/ReadOnlyConnection.h"
#include "server/SqliteStatement.h"
#include "text/GbkBytes.h"

namespace tallux::server {

namespace {

std::string ListAnswer(sqlite3* db, const std::string& site) {
    SqliteStatement query(db, "SELECT kind, name FROM print_templates WHERE site_id = ? ORDER BY kind, name");
    query.Bind(1, site);
    std::string lines;
    int count = 0;
    while (query.Step()) {
        lines += static_cast<char>('0' + query.Int(0));
        lines += query.Text(1);
        lines += '\n';
        ++count;
    }
    return "+" + std::to_string(count) + "\n" + lines;
}

// The stored name the request means: the exact one, else the one equal
// ignoring ASCII case.
std::optional<std::string> StoredName(sqlite3* db, const std::string& site, int kind, const std::string& name) {
    SqliteStatement names(db, "SELECT name FROM print_templates WHERE site_id = ? AND kind = ? ORDER BY name");
    names.Bind(1, site).Bind(2, kind);
    std::optional<std::string> caseless;
    while (names.Step()) {
        std::string stored = names.Text(0);
        if (stored == name) return stored;
        if (!caseless && CompareNoCase(stored, name) == 0) caseless = std::move(stored);
    }
    return caseless;
}

}  // namespace

TemplateRequest ParseTemplateRequest(std::string_view formBody) {
    FormFields fields(formBody);
    TemplateRequest request;
    request.site = fields.Get("w").value_or(std::string());
    request.name = fields.Get("cmodel");
    if (std::optional<std::string> type = fields.Get("ntype")) {
        int kind = -1;
        auto [end, error] = std::from_chars(type->data(), type->data() + type->size(), kind);
        if (error == std::errc() && end == type->data() + type->size() && kind >= 0 && kind <= 2) request.kind = kind;
    }
    return request;
}

std::string TemplateAnswerHead(std::size_t definitionBytes, std::size_t workbookBytes) {
    return "+0\n" + std::to_string(definitionBytes - 1) + "\n" + std::to_string(workbookBytes) + "\n";
}

TemplateAnswer::TemplateAnswer(std::string databasePath) : databasePath_(std::move(databasePath)) {}

std::string TemplateAnswer::ForRequest(const TemplateRequest& request) const {
    ReadOnlyConnection connection(databasePath_);
    sqlite3* db = connection.Handle();
    SqliteStatement site(db, "SELECT 1 FROM sites WHERE site_id = ?");
    site.Bind(1, request.site);
    const bool known = site.Step();
    if (!request.name) return known ? ListAnswer(db, request.site) : std::string("+0\n");
    if (!known || !request.kind || request.name->empty()) return std::string(kNoSuchTemplate);

    std::optional<std::string> name = StoredName(db, request.site, *request.kind, *request.name);
    if (!name) return std::string(kNoSuchTemplate);
    SqliteStatement files(
        db, "SELECT definition, workbook FROM print_templates WHERE site_id = ? AND kind = ? AND name = ?");
    files.Bind(1, request.site).Bind(2, *request.kind).BindBlob(3, *name);
    if (!files.Step()) return std::string(kNoSuchTemplate);
    std::string definition = files.Text(0);
    std::string workbook = files.Text(1);
    // Nothing the client could take (the load refuses these).
    if (definition.empty() || workbook.empty()) return std::string(kNoSuchTemplate);
    std::string answer = TemplateAnswerHead(definition.size(), workbook.size());
    answer.reserve(answer.size() + definition.size() + workbook.size());
    answer += definition;
    answer += workbook;
    return answer;
}

}  // namespace tallux::server
