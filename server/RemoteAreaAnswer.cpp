#include "server/RemoteAreaAnswer.h"

#include <vector>

#include "server/FormBody.h"
#include "server/HtmlText.h"
#include "server/ReadOnlyConnection.h"
#include "server/SqliteStatement.h"
#include "text/GbkCodec.h"

namespace tallux::server {

namespace {

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string Trimmed(std::string_view text) {
    while (!text.empty() && Blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && Blank(text.back())) text.remove_suffix(1);
    return std::string(text);
}

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string Cell(std::string_view tag, const std::string& text) {
    return "<" + std::string(tag) + ">" + HtmlEscape(text) + "</" + std::string(tag) + ">";
}

}  // namespace

std::optional<RemoteAreaRequest> ParseRemoteAreaRequest(std::string_view formBody) {
    const FormFields fields(formBody);
    std::optional<std::string> country = fields.Get("selectedCtry");
    std::optional<std::string> postcode = fields.Get("inputPostalCode");
    if (!country || !postcode) return std::nullopt;
    RemoteAreaRequest request{Trimmed(*country), std::move(*postcode)};
    for (char& c : request.country) c = Upper(c);
    if (request.country.empty() || PostcodeKey(request.postcode).empty()) return std::nullopt;
    return request;
}

std::string PostcodeKey(std::string_view postcode) {
    std::string key;
    for (char c : postcode)
        if (!Blank(c)) key += Upper(c);
    return key;
}

bool PostcodesMeet(std::string_view stored, std::string_view searched) {
    const std::string a = PostcodeKey(stored), b = PostcodeKey(searched);
    if (a.empty() || b.empty()) return false;
    return a.size() <= b.size() ? b.compare(0, a.size(), a) == 0 : a.compare(0, b.size(), b) == 0;
}

RemoteAreaAnswer::RemoteAreaAnswer(std::string databasePath) : databasePath_(std::move(databasePath)) {}

std::string RemoteAreaAnswer::ForRequest(const RemoteAreaRequest& request) const {
    ReadOnlyConnection connection(databasePath_);
    SqliteStatement areas(connection.Handle(),
                          "SELECT country_name, town, region, postcode FROM remote_areas"
                          " WHERE upper(country_code) = ? ORDER BY postcode");
    areas.Bind(1, request.country);
    std::vector<std::string> rows;
    while (areas.Step()) {
        if (!PostcodesMeet(areas.Text(3), request.postcode)) continue;
        std::string row = "<tr>";
        for (int column = 0; column < 4; ++column) row += Cell("td", areas.Text(column));
        rows.push_back(row + "</tr>\n");
    }
    // What was asked, as the page shows it: the wire's bytes are GBK.
    const std::string asked = GbkToUtf8(request.postcode);
    std::string body = "<h2>Remote Area Search</h2>\n";
    if (rows.empty()) {
        body += "<p class=\"result\">" + HtmlEscape(asked) + " is not a remote area</p>\n";
        return HtmlPage("Remote Area Search", body);
    }
    body += "<p>" + std::to_string(rows.size()) + " remote area" + (rows.size() == 1 ? "" : "s") + " found for " +
            HtmlEscape(GbkToUtf8(request.country)) + " " + HtmlEscape(asked) + "</p>\n";
    body +=
        "<table class=\"result\" border=\"1\">\n<tr><th>Country</th><th>Town</th><th>Region</th>"
        "<th>Postal Code</th></tr>\n";
    for (const std::string& row : rows) body += row;
    body += "</table>\n";
    return HtmlPage("Remote Area Search", body);
}

}  // namespace tallux::server
