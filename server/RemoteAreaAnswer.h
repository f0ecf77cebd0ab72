#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tallux::server {

// The stand-in for the carrier's public remote-area search: the client
// POSTs to kPath (any query string) the form body
//   searchCriteria=searchCriteria&VTI-GROUP=0&selectedCtry=CC&VTI-GROUP=3
//   &inputPostalCode=PC&VTI-GROUP=2&inputCity=
// and reads the answer page: a table after a header row holding
// ">Postal Code<", one row of country, town, region and code per remote
// area, or a page saying "PC is not a remote area".
struct RemoteAreaRequest {
    std::string country;   // upper-cased, blanks trimmed
    std::string postcode;  // as sent (decoded), for the page to echo
};

inline constexpr std::string_view kRemoteAreaPath = "/jsp/SearchServlet";

// The body decoded ("+" a blank, then %XX; repeated names allowed, the
// first value counts); nullopt when the country or the postal code is
// missing or blank.
std::optional<RemoteAreaRequest> ParseRemoteAreaRequest(std::string_view formBody);

// A postal code as the search compares it: blanks removed, ASCII letters
// upper-cased.
std::string PostcodeKey(std::string_view postcode);

// Whether a stored code answers a searched postcode: one key is a prefix of
// the other ("087" finds 0870 to 0875, "0872 9" finds 0872).
bool PostcodesMeet(std::string_view stored, std::string_view searched);

class RemoteAreaAnswer {
public:
    explicit RemoteAreaAnswer(std::string databasePath);

    // The answer page, UTF-8 HTML, texts escaped. Throws DatabaseError.
    std::string ForRequest(const RemoteAreaRequest& request) const;

private:
    std::string databasePath_;
};

}  // namespace tallux::server
