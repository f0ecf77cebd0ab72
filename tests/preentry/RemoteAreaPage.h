#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace tallux::test {

// One row of the carrier's remote-area table (UTF-8).
struct RemoteAreaRow {
    std::string country, town, region, code;
};

inline std::string RemoteAreaRowHtml(const RemoteAreaRow& row) {
    return "<tr><td>" + row.country + "</td><td>" + row.town + "</td><td class=\"r\">" + row.region + "</td><td>" +
           row.code + "</td></tr>\n";
}

// A page as the search service answers one that lists remote codes: its
// header row holds ">Postal Code<", then the given table rows (HTML), then
// "</table>". head goes into <head> (a <meta> naming the charset, or none).
inline std::string RemoteAreaPage(const std::string& rows, const std::string& head = "<meta charset=\"utf-8\">") {
    return "<html><head>" + head +
           "<title>Remote Areas</title></head><body>\n<table class=\"result\">\n"
           "<tr><th>Country</th><th>Town</th><th>Region</th><th>Postal Code</th></tr>\n" +
           rows + "</table>\n<p>Rates apply.</p></body></html>\n";
}

inline std::string RemoteAreaPage(const std::vector<RemoteAreaRow>& rows) {
    std::string html;
    for (const RemoteAreaRow& row : rows) html += RemoteAreaRowHtml(row);
    return RemoteAreaPage(html);
}

// count rows of one town with the codes first, first + 1, … (four digits).
inline std::vector<RemoteAreaRow> NumberedRemoteAreaRows(int count, int first = 800) {
    std::vector<RemoteAreaRow> rows;
    for (int i = 0; i < count; ++i) {
        char code[16];
        std::snprintf(code, sizeof code, "%04d", first + i);
        rows.push_back({"Australia", "Darwin", "NT", code});
    }
    return rows;
}

// The whole HTTP answer carrying body.
inline std::string RemoteAreaAnswer(const std::string& body,
                                    const std::string& contentType = "text/html; charset=UTF-8") {
    return "HTTP/1.1 200 OK\r\nContent-Type: " + contentType + "\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

}  // namespace tallux::test
