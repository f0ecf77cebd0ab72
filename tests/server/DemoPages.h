#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/CgiRouter.h"
#include "server/DemoData.h"
#include "server/LoginHandler.h"
#include "server/ServerDatabase.h"
#include "tests/support/TempDir.h"

namespace tallux::test {

// An answer of the router, taken apart.
struct PageAnswer {
    int status = 0;
    std::string head;  // status line and headers
    std::string body;
};

inline PageAnswer SplitAnswer(const std::string& answer) {
    PageAnswer page;
    std::size_t end = answer.find("\r\n\r\n");
    page.head = answer.substr(0, end);
    page.body = end == std::string::npos ? std::string() : answer.substr(end + 4);
    if (answer.rfind("HTTP/1.0 ", 0) == 0) page.status = std::stoi(answer.substr(9, 3));
    return page;
}

// The cells of every data row ("<tr><td>…</td>…</tr>") of a page, in order,
// as the markup has them (still escaped).
inline std::vector<std::vector<std::string>> TableRows(std::string_view html) {
    std::vector<std::vector<std::string>> rows;
    for (std::size_t at = html.find("<tr><td>"); at != std::string_view::npos; at = html.find("<tr><td>", at)) {
        std::size_t end = html.find("</tr>", at);
        std::string_view row = html.substr(at, end - at);
        std::vector<std::string> cells;
        for (std::size_t cell = row.find("<td>"); cell != std::string_view::npos; cell = row.find("<td>", cell)) {
            cell += 4;
            std::size_t close = row.find("</td>", cell);
            cells.emplace_back(row.substr(cell, close - cell));
        }
        rows.push_back(std::move(cells));
        at = end;
    }
    return rows;
}

// A demo database and the router that serves it, as tallux-server runs.
class DemoPagesTest : public ::testing::Test {
protected:
    static constexpr std::int64_t kNow = 1700000000;

    void SetUp() override {
        ASSERT_FALSE(server::CreateDemoDatabase(path, false, kNow));
        db.emplace(path);
        login.emplace(
            *db, [] { return kNow; }, 600);
        router.emplace(*login, "", path);
    }

    PageAnswer Ask(std::string_view method, std::string_view where, std::string_view query,
                   std::string_view body = {}) {
        server::HttpRequest request;
        request.method = method;
        request.path = where;
        request.query = query;
        request.target = std::string(where) + (query.empty() ? "" : "?" + std::string(query));
        request.body = body;
        return SplitAnswer(router->Answer(request));
    }

    TempDir directory;
    std::string path = directory.File("server.db");
    std::optional<server::ServerDatabase> db;
    std::optional<server::LoginHandler> login;
    std::optional<server::CgiRouter> router;
};

}  // namespace tallux::test
