// The remote-area search page: the first line of the input is the answer's
// Content-Type, the rest its body. Entries come sorted by their postal
// code's GBK bytes, each once; codes keep 3 to 15 GBK bytes and cells at
// most 254; no text begins or ends with white space or holds a line break
// or TAB; a plain ASCII page saying "is not a remote area" has none; the
// texts list the first 40. And the entries written out again as a page
// read back as the same entries.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "preentry/RemoteArea.h"
#include "text/GbkCodec.h"

namespace {

using namespace tallux;
using fuzz::Check;

std::size_t GbkBytes(std::u16string_view text) {
    std::size_t bytes = 0;
    for (char16_t unit : text) bytes += unit < 0x80 ? 1 : 2;
    return bytes;
}

bool White(char16_t unit) {
    return unit == u' ' || unit == u'\t' || unit == u'\r' || unit == u'\n' || unit == u'\f' || unit == u'\v' ||
           unit == 0xA0 || unit == 0x3000;
}

bool Tidy(std::u16string_view text) {
    if (!text.empty() && (White(text.front()) || White(text.back()))) return false;
    return text.find_first_of(u"\t\r\n") == std::u16string_view::npos;
}

// A cell as a UTF-8 page carries it: markup characters and blanks as
// references, so no cell can pass for a marker of the page.
std::string Escaped(std::u16string_view text) {
    std::string out;
    for (char c : Utf16ToUtf8(text)) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case ' ': out += "&#32;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string PageOf(const std::vector<RemoteAreaEntry>& entries) {
    std::string page = "<html><head><meta charset=\"utf-8\"></head><body><table><tr><th>Postal Code</th></tr>\n";
    for (const RemoteAreaEntry& e : entries)
        page += "<tr><td>" + Escaped(e.cells[0]) + "</td><td>" + Escaped(e.cells[1]) + "</td><td>" +
                Escaped(e.cells[2]) + "</td><td>" + Escaped(e.postcode) + "</td></tr>\n";
    return page + "</table></body></html>";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string_view> parts = fuzz::SplitInput(fuzz::AsText(data, size), "\n", 2);
    const std::string_view contentType = parts[0];
    const std::string_view body = parts.size() > 1 ? parts[1] : std::string_view();
    const std::vector<RemoteAreaEntry> entries = ParseRemoteAreaPage(body, contentType);

    std::string previousKey;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const RemoteAreaEntry& e = entries[i];
        const std::size_t codeBytes = GbkBytes(e.postcode);
        Check(codeBytes >= kRemoteAreaMinCodeBytes && codeBytes <= kRemoteAreaMaxCodeBytes, "a code out of bounds");
        Check(Tidy(e.postcode), "a code not trimmed or with a line break");
        for (const std::u16string& cell : e.cells) {
            Check(GbkBytes(cell) <= kRemoteAreaCellBytes, "a cell too long");
            Check(Tidy(cell), "a cell not trimmed or with a line break");
        }
        const std::string key = Utf8ToGbk(Utf16ToUtf8(e.postcode));
        Check(i == 0 || previousKey <= key, "entries out of order");
        Check(i == 0 || !(entries[i - 1] == e), "an entry twice");
        previousKey = key;
    }
    const bool ascii = std::all_of(body.begin(), body.end(), [](char c) { return c > 0 && c < 0x7F; });
    if (ascii && body.find("is not a remote area") != std::string_view::npos)
        Check(entries.empty(), "entries on a page that is not remote");

    const std::u16string text = RemoteAreaClipboardText(entries);
    Check(text.empty() == entries.empty(), "a list without entries");
    std::size_t lines = 0;
    for (char16_t unit : text) lines += unit == u'\n';
    Check(lines == (entries.empty() ? 0 : 2 + std::min(entries.size(), kRemoteAreaListed)), "not the first 40 listed");

    Check(ParseRemoteAreaPage(PageOf(entries), "") == entries, "the entries read back differently");
    return 0;
}
