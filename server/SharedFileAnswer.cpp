#include "server/SharedFileAnswer.h"

#include <sqlite3.h>

#include <charconv>
#include <ctime>

#include "server/DatabaseError.h"
#include "server/FormBody.h"
#include "server/ReadOnlyConnection.h"
#include "server/SqliteStatement.h"
#include "text/GbkCodec.h"

namespace tallux::server {
namespace {

template <typename Number>
Number ParseNumber(const std::string& text) {
    Number value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

}  // namespace

SharedFileRequest ParseSharedFileRequest(std::string_view formBody) {
    const FormFields fields(formBody);
    auto text = [&](std::string_view name) { return fields.Get(name).value_or(std::string()); };
    SharedFileRequest request;
    request.site = text("w");
    request.title = text("ctitle");
    request.year = ParseNumber<int>(text("year"));
    request.month = ParseNumber<int>(text("month"));
    request.day = ParseNumber<int>(text("day"));
    request.hour = ParseNumber<int>(text("hour"));
    request.minute = ParseNumber<int>(text("minute"));
    request.second = ParseNumber<int>(text("second"));
    request.maxLength = ParseNumber<std::int64_t>(text("maxlen"));
    return request;
}

std::optional<std::int64_t> ClientCopyTime(const SharedFileRequest& request) {
    if (request.year <= 0) return std::nullopt;
    std::tm local{};
    local.tm_year = request.year - 1900;
    local.tm_mon = request.month - 1;
    local.tm_mday = request.day;
    local.tm_hour = request.hour;
    local.tm_min = request.minute;
    local.tm_sec = request.second;
    local.tm_isdst = -1;
    std::time_t t = std::mktime(&local);
    // An impossible time cannot vouch for the copy.
    if (t == static_cast<std::time_t>(-1)) return std::nullopt;
    return static_cast<std::int64_t>(t);
}

SharedFileAnswer::SharedFileAnswer(std::string databasePath) : databasePath_(std::move(databasePath)) {}

std::string SharedFileAnswer::ForRequest(std::string_view formBody) const {
    SharedFileRequest request = ParseSharedFileRequest(formBody);
    ReadOnlyConnection connection(databasePath_);
    sqlite3* db = connection.Handle();
    SqliteStatement site(db, "SELECT 1 FROM sites WHERE site_id = ?");
    site.Bind(1, request.site);
    if (!site.Step()) return std::string(kUnknownSite);

    // Titles are stored as UTF-8 text; the client sends GBK.
    SqliteStatement file(db, "SELECT content, modified_at FROM shared_files WHERE site_id = ? AND title = ?");
    file.Bind(1, request.site).Bind(2, GbkToUtf8(request.title));
    if (request.title.empty() || !file.Step()) return std::string(kNoSuchFile);

    std::optional<std::int64_t> copy = ClientCopyTime(request);
    if (copy && file.Int(1) <= *copy) return std::string(kUpToDate);
    std::string content = file.Text(0);
    if (request.maxLength > 0 && static_cast<std::int64_t>(content.size()) > request.maxLength)
        return std::string(kTooLong);
    return content;
}

}  // namespace tallux::server
