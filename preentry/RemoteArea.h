#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/TcpConnection.h"

namespace tallux {

class DestinationTable;
struct ServerSettings;

// The remote-area search of the pre-entry form's receiver "邮编:", without a
// window: which country to ask for, the request, the exchange with the
// carrier's search page and what the operator is shown. The form and
// tallux-cli both go through here, so they ask and read alike.
//
// The page comes from outside and is read defensively: whatever it holds,
// the result is a sorted list of entries within the limits below, and the
// texts list at most the first kRemoteAreaListed of them.

// The receiver country that means China, and the code sent for it.
inline constexpr std::u16string_view kRemoteAreaChina = u"中国";
inline constexpr std::string_view kRemoteAreaChinaCode = "CN";

// The country code to ask for: "CN" when the receiver country is "中国",
// else destinationCode upper-cased when it is two ASCII letters, else none
// (the form then does nothing). Both are trimmed of blanks first.
std::optional<std::string> RemoteAreaCountry(std::u16string_view receiverCountry, std::string_view destinationCode);

// The code of the destination whose Chinese name is destination (trimmed),
// as the destination table has it; empty when the table has no such name.
std::string DestinationCodeByName(const DestinationTable& destinations, std::u16string_view destination);

inline constexpr const char* kRemoteAreaPath =
    "/jsp/SearchServlet?fromFilter=true&DPEECTR=N&cntry_cd=VN&isoCountryCode=EN";
inline constexpr std::size_t kRemoteAreaMinPostcode = 3;  // characters

// The postcode as asked for: the typed text without surrounding white space.
std::u16string RemoteAreaPostcode(std::u16string_view typed);

// The form body for country and the postcode (as RemoteAreaPostcode gives
// it), each form-encoded as GBK bytes, so "A&B=1" stays one value; the city
// is sent empty. None when the postcode has fewer than
// kRemoteAreaMinPostcode characters or the country is empty.
std::optional<std::string> RemoteAreaRequestBody(std::string_view country, std::u16string_view postcode);

// Limits, in GBK bytes (1 for ASCII, 2 for any other UTF-16 unit): each of
// the three cells keeps at most kRemoteAreaCellBytes (a longer one is cut
// at a character), a postal code outside kRemoteAreaCodeBytes skips its row.
inline constexpr std::size_t kRemoteAreaCellBytes = 254;
inline constexpr std::size_t kRemoteAreaMinCodeBytes = 3;
inline constexpr std::size_t kRemoteAreaMaxCodeBytes = 15;

// One remote postal code with the first three cells of its own row (on the
// carrier's page: country, town, region).
struct RemoteAreaEntry {
    std::array<std::u16string, 3> cells;
    std::u16string postcode;

    bool operator==(const RemoteAreaEntry&) const = default;
};

// Reads the answer page. It is decoded first: as UTF-8 when contentType
// (the Content-Type header's value) or a <meta> of the page names that
// charset (or the page starts with a UTF-8 byte-order mark), else as GBK.
// A page containing "is not a remote area" has no entries. Otherwise the
// table after ">Postal Code<" is read up to the next "</table" (or to the
// end of the page): rows end at "</tr>", cells are "<td…>…</td>" (an
// omitted "</td>" ends at the next cell or the row's end); a cell's text has
// its tags removed, its character references decoded, its white space runs
// made single blanks and is trimmed. Rows with fewer than four cells are
// skipped; the fourth cell is the postal code. Entries come sorted by the
// postal code's GBK bytes (then by the cells), identical ones once.
std::vector<RemoteAreaEntry> ParseRemoteAreaPage(std::string_view body, std::string_view contentType);

inline constexpr std::size_t kRemoteAreaListed = 40;
inline constexpr const char* kRemoteAreaCaption = "DHL 偏远地区查询结果";
inline constexpr const char* kRemoteAreaNothingFound = "没有查询到DHL偏远地区信息。";

// What goes to the clipboard: the count ("，前40条如下" when more than
// kRemoteAreaListed), a rule, then one line per listed entry, its three cells
// and postal code separated by " \t". Empty without entries.
std::u16string RemoteAreaClipboardText(const std::vector<RemoteAreaEntry>& entries);
// The message box's text: the clipboard text, a rule and where the list went.
std::u16string RemoteAreaBoxText(std::u16string_view clipboardText);

// The question asked and answered.
struct RemoteAreaResult {
    bool answered = false;  // false: the service could not be reached or answered with an error
    std::vector<RemoteAreaEntry> entries;
    std::u16string clipboardText;  // empty without entries: the clipboard is left alone
    // The message box to show: with entries the list under
    // kRemoteAreaCaption, else kRemoteAreaNothingFound.
    std::u16string boxText;

    bool Found() const { return !entries.empty(); }
};

// Time limits of the exchange: it blocks its caller (the form shows a busy
// cursor), so they are short.
inline constexpr int kRemoteAreaConnectSeconds = 10;
inline constexpr int kRemoteAreaAnswerMs = 20'000;

// POSTs body (RemoteAreaRequestBody) to kRemoteAreaPath at service and reads
// the answer. Synchronous. A transport failure, a truncated answer and an
// error status all count as not answered and show kRemoteAreaNothingFound.
RemoteAreaResult QueryRemoteArea(const Endpoint& service, const std::string& body);

// The texts for entries read from an answer (answered true).
RemoteAreaResult RemoteAreaResultOf(std::vector<RemoteAreaEntry> entries);

// The form's receiver "邮编:" from start to end: the country from the
// receiver country and the destination (looked up by its Chinese name), the
// body for the postcode as typed, the exchange with the service the
// settings name. nullopt, without any exchange, when there is nothing to ask.
std::optional<RemoteAreaResult> AskRemoteArea(const ServerSettings& settings, const DestinationTable& destinations,
                                              std::u16string_view receiverCountry, std::u16string_view destination,
                                              std::u16string_view receiverPostcode);

}  // namespace tallux
