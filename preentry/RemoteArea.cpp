#include "preentry/RemoteArea.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <span>
#include <utility>

#include "net/DestinationTable.h"
#include "net/ServerSettings.h"
#include "net/SharedFileFetch.h"
#include "net/WebRequest.h"
#include "text/GbkCodec.h"
#include "text/HtmlEntities.h"

namespace tallux {

namespace {

constexpr std::u16string_view kNotRemote = u"is not a remote area";
constexpr std::u16string_view kTableMarker = u">Postal Code<";
constexpr std::u16string_view kRule = u"━━━━━━━━━━━━━━━━━━━━━━━━━\r\n";

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char16_t AsciiLower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

bool IsWhite(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == U'\f' || c == U'\v' || c == 0xA0 || c == 0x3000;
}
// In GBK text only ASCII white space: other bytes belong to characters.
bool IsWhiteUnit(char c) { return static_cast<unsigned char>(c) < 0x80 && IsWhite(static_cast<char32_t>(c)); }
bool IsWhiteUnit(char16_t c) { return IsWhite(c); }

template <typename Char>
std::basic_string_view<Char> TrimWhite(std::basic_string_view<Char> text) {
    while (!text.empty() && IsWhiteUnit(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsWhiteUnit(text.back())) text.remove_suffix(1);
    return text;
}

// Whether text at pos starts with needle (lower-case ASCII), ignoring case.
template <typename Char>
bool StartsAtNoCase(std::basic_string_view<Char> text, std::size_t pos, std::basic_string_view<Char> needle) {
    if (text.size() - pos < needle.size()) return false;
    for (std::size_t i = 0; i < needle.size(); ++i)
        if (AsciiLower(text[pos + i]) != needle[i]) return false;
    return true;
}

// First position at or after from where text holds needle (lower-case
// ASCII), ignoring case; npos.
template <typename Char>
std::size_t FindNoCase(std::basic_string_view<Char> text, std::basic_string_view<Char> needle, std::size_t from) {
    const Char first = needle[0];
    const Char upper = first >= 'a' && first <= 'z' ? static_cast<Char>(first - 'a' + 'A') : first;
    for (std::size_t at = from; at < text.size(); ++at) {
        if (first == upper) {
            at = text.find(first, at);
            if (at == text.npos) break;
        } else if (text[at] != first && text[at] != upper) {
            continue;
        }
        if (StartsAtNoCase(text, at, needle)) return at;
    }
    return text.npos;
}

// ---- character set ---------------------------------------------------

// Whether text, just after the word "charset", gives UTF-8 as its value.
bool NamesUtf8(std::string_view text) {
    std::size_t at = 0;
    auto skip = [&](std::string_view what) {
        while (at < text.size() && what.find(text[at]) != std::string_view::npos) ++at;
    };
    skip(" \t");
    if (at >= text.size() || text[at] != '=') return false;
    ++at;
    skip(" \t\"'");
    return StartsAtNoCase(text, at, std::string_view("utf-8")) || StartsAtNoCase(text, at, std::string_view("utf8"));
}

bool SaysUtf8(std::string_view text) {
    for (std::size_t at = FindNoCase(text, std::string_view("charset"), 0); at != std::string_view::npos;
         at = FindNoCase(text, std::string_view("charset"), at + 1))
        if (NamesUtf8(text.substr(at + 7))) return true;
    return false;
}

bool PageIsUtf8(std::string_view body, std::string_view contentType) {
    if (body.starts_with("\xEF\xBB\xBF") || SaysUtf8(contentType)) return true;
    for (std::size_t at = FindNoCase(body, std::string_view("<meta"), 0); at != std::string_view::npos;
         at = FindNoCase(body, std::string_view("<meta"), at + 1)) {
        const std::size_t end = body.find('>', at);
        if (SaysUtf8(body.substr(at, end == std::string_view::npos ? end : end - at))) return true;
        if (end == std::string_view::npos) break;  // the rest was read as this tag
    }
    return false;
}

std::u16string DecodePage(std::string_view body, std::string_view contentType) {
    if (!PageIsUtf8(body, contentType)) return GbkToUtf16(body);
    if (body.starts_with("\xEF\xBB\xBF")) body.remove_prefix(3);
    return Utf8ToUtf16(body);
}

// ---- cells -------------------------------------------------------------

// GBK bytes of a text: 1 for ASCII, 2 for every other UTF-16 unit.
std::size_t GbkBytes(std::u16string_view text) {
    std::size_t bytes = 0;
    for (char16_t unit : text) bytes += unit < 0x80 ? 1 : 2;
    return bytes;
}

// text cut to at most limit GBK bytes, never inside a surrogate pair, and
// without the blank the cut may leave at its end.
void CutToGbkBytes(std::u16string& text, std::size_t limit) {
    std::size_t bytes = 0, keep = 0;
    while (keep < text.size()) {
        const bool pair = text[keep] >= 0xD800 && text[keep] <= 0xDBFF && keep + 1 < text.size();
        const std::size_t units = pair ? 2 : 1;
        const std::size_t size = text[keep] < 0x80 ? 1 : 2 * units;
        if (bytes + size > limit) break;
        bytes += size;
        keep += units;
    }
    text.resize(keep);
    while (!text.empty() && text.back() == u' ') text.pop_back();
}

void AppendCodePoint(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out += static_cast<char16_t>(c);
    } else {
        c -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (c >> 10));
        out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    }
}

// The character of the reference "&…" at text[at], and its length; length 0
// when there is none (the "&" is taken as it is).
struct Reference {
    char32_t character = 0;
    std::size_t length = 0;
};

Reference ReadReference(std::u16string_view text, std::size_t at) {
    std::size_t i = at + 1;
    if (i < text.size() && text[i] == u'#') {
        ++i;
        const bool hex = i < text.size() && (text[i] == u'x' || text[i] == u'X');
        if (hex) ++i;
        const std::size_t digitsStart = i;
        std::uint32_t value = 0;
        for (; i < text.size(); ++i) {
            const char16_t c = text[i];
            int digit = -1;
            if (c >= u'0' && c <= u'9')
                digit = c - u'0';
            else if (hex && c >= u'a' && c <= u'f')
                digit = c - u'a' + 10;
            else if (hex && c >= u'A' && c <= u'F')
                digit = c - u'A' + 10;
            if (digit < 0) break;
            value = std::min<std::uint32_t>(value * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit), 0x110000);
        }
        if (i == digitsStart) return {};
        if (i < text.size() && text[i] == u';') ++i;
        const bool valid = value != 0 && value < 0x110000 && (value < 0xD800 || value > 0xDFFF);
        return {valid ? static_cast<char32_t>(value) : U'\uFFFD', i - at};
    }
    constexpr std::size_t kLongestName = 8;
    const std::size_t semicolon = text.substr(i, kLongestName + 1).find(u';');
    if (semicolon == std::u16string_view::npos || semicolon == 0) return {};
    const std::u16string_view name = text.substr(i, semicolon);
    for (const NamedCharRef& ref : NamedCharRefs())
        if (ref.name == name) return {ref.character, semicolon + 2};
    return {};
}

bool StartsTag(std::u16string_view text, std::size_t at) {
    if (at + 1 >= text.size()) return false;
    const char16_t next = AsciiLower(text[at + 1]);
    return (next >= u'a' && next <= u'z') || next == u'/' || next == u'!' || next == u'?';
}

// The text of a cell's content into out: tags removed, references decoded,
// white space runs one blank, trimmed.
void CellText(std::u16string_view raw, std::u16string& out) {
    out.clear();
    bool blank = false;
    auto emit = [&](char32_t c) {
        if (IsWhite(c)) {
            blank = !out.empty();
            return;
        }
        if (blank) out += u' ';
        blank = false;
        AppendCodePoint(out, c);
    };
    for (std::size_t i = 0; i < raw.size();) {
        const char16_t c = raw[i];
        if (c == u'<' && StartsTag(raw, i)) {
            const std::size_t end = raw.find(u'>', i + 1);
            if (end == std::u16string_view::npos) break;
            i = end + 1;
        } else if (c == u'&') {
            const Reference ref = ReadReference(raw, i);
            emit(ref.length ? ref.character : U'&');
            i += ref.length ? ref.length : 1;
        } else {
            emit(c);
            ++i;
        }
    }
}

// Whether the tag at text[at] opens a cell: "<td>", "<td …", "<td/>".
bool OpensCell(std::u16string_view text, std::size_t at) {
    if (at + 3 >= text.size() || !StartsAtNoCase(text, at, std::u16string_view(u"<td"))) return false;
    const char16_t next = text[at + 3];
    return next == u'>' || next == u'/' || IsWhite(next);
}

// Calls row(cells) for every row of table with the contents of its first
// (up to) four cells. Read in one pass over the tags: "</tr>" ends a row,
// "<td…>" opens a cell, "</td" closes it; a cell left open ends at the next
// cell or at its row's "</tr>", and one still open at the end of the table
// is cut off and dropped.
template <typename Row>
void ForEachRow(std::u16string_view table, Row row) {
    std::array<std::u16string_view, 4> cells;
    std::size_t count = 0;
    std::size_t open = std::u16string_view::npos;  // where the open cell's content starts
    auto close = [&](std::size_t end) {
        if (open != std::u16string_view::npos && count < cells.size()) cells[count++] = table.substr(open, end - open);
        open = std::u16string_view::npos;
    };
    for (std::size_t at = table.find(u'<'); at != std::u16string_view::npos; at = table.find(u'<', at + 1)) {
        if (StartsAtNoCase(table, at, std::u16string_view(u"</tr>"))) {
            close(at);
            row(std::span<const std::u16string_view>(cells.data(), count));
            count = 0;
            at += 4;
        } else if (OpensCell(table, at)) {
            close(at);
            const std::size_t end = table.find(u'>', at);
            if (end == std::u16string_view::npos) break;
            open = end + 1;
            at = end;
        } else if (StartsAtNoCase(table, at, std::u16string_view(u"</td"))) {
            close(at);
        }
    }
    row(std::span<const std::u16string_view>(cells.data(), count));
}

// The postal code's bytes as GBK gives them, which order the entries.
std::string SortKey(std::u16string_view code) {
    if (std::all_of(code.begin(), code.end(), [](char16_t c) { return c < 0x80; }))
        return std::string(code.begin(), code.end());
    return Utf8ToGbk(Utf16ToUtf8(code));
}

}  // namespace

std::optional<std::string> RemoteAreaCountry(std::u16string_view receiverCountry, std::string_view destinationCode) {
    if (TrimWhite(receiverCountry) == kRemoteAreaChina) return std::string(kRemoteAreaChinaCode);
    const std::string_view code = TrimWhite(destinationCode);
    if (code.size() != 2 || !IsAsciiLetter(code[0]) || !IsAsciiLetter(code[1])) return std::nullopt;
    std::string upper(code);
    for (char& c : upper) c = static_cast<char>(c & ~0x20);
    return upper;
}

std::string DestinationCodeByName(const DestinationTable& destinations, std::u16string_view destination) {
    const std::u16string_view name = TrimWhite(destination);
    if (name.empty()) return {};
    const DestinationRecord* record = destinations.FindDestinationByChineseName(Utf8ToGbk(Utf16ToUtf8(name)));
    return record ? std::string(record->code.view()) : std::string();
}

std::u16string RemoteAreaPostcode(std::u16string_view typed) { return std::u16string(TrimWhite(typed)); }

std::optional<std::string> RemoteAreaRequestBody(std::string_view country, std::u16string_view postcode) {
    const std::size_t characters = static_cast<std::size_t>(
        std::count_if(postcode.begin(), postcode.end(), [](char16_t c) { return c < 0xDC00 || c > 0xDFFF; }));
    if (country.empty() || characters < kRemoteAreaMinPostcode) return std::nullopt;
    return "searchCriteria=searchCriteria&VTI-GROUP=0&selectedCtry=" + FormEncode(country) +
           "&VTI-GROUP=3&inputPostalCode=" + FormEncode(Utf8ToGbk(Utf16ToUtf8(postcode))) + "&VTI-GROUP=2&inputCity=";
}

std::vector<RemoteAreaEntry> ParseRemoteAreaPage(std::string_view body, std::string_view contentType) {
    const std::u16string page = DecodePage(body, contentType);
    const std::u16string_view text = page;
    if (text.find(kNotRemote) != std::u16string_view::npos) return {};
    const std::size_t marker = text.find(kTableMarker);
    if (marker == std::u16string_view::npos) return {};
    const std::size_t begin = marker + kTableMarker.size();
    const std::size_t end = std::min(FindNoCase(text, std::u16string_view(u"</table"), begin), text.size());
    const std::u16string_view table = text.substr(begin, end - begin);

    // Entries in page order, and beside them their sort keys with their
    // positions, which sort without touching the entries.
    std::vector<RemoteAreaEntry> found;
    std::vector<std::pair<std::string, std::size_t>> order;
    std::u16string code, cell;  // reused: most rows need no allocation of their own
    ForEachRow(table, [&](std::span<const std::u16string_view> cells) {
        if (cells.size() < 4) return;
        CellText(cells[3], code);
        const std::size_t codeBytes = GbkBytes(code);
        if (codeBytes < kRemoteAreaMinCodeBytes || codeBytes > kRemoteAreaMaxCodeBytes) return;
        RemoteAreaEntry entry;
        for (std::size_t i = 0; i < 3; ++i) {
            CellText(cells[i], cell);
            CutToGbkBytes(cell, kRemoteAreaCellBytes);
            entry.cells[i] = cell;
        }
        entry.postcode = code;
        order.emplace_back(SortKey(entry.postcode), found.size());
        found.push_back(std::move(entry));
    });

    std::sort(order.begin(), order.end(), [&](const auto& a, const auto& b) {
        if (const int byKey = a.first.compare(b.first); byKey != 0) return byKey < 0;
        return found[a.second].cells < found[b.second].cells;
    });
    std::vector<RemoteAreaEntry> entries;
    entries.reserve(found.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        RemoteAreaEntry& entry = found[order[i].second];
        if (i > 0 && order[i].first == order[i - 1].first && entries.back() == entry) continue;
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::u16string RemoteAreaClipboardText(const std::vector<RemoteAreaEntry>& entries) {
    if (entries.empty()) return {};
    std::u16string text = u"偏远地区信息共 " + Utf8ToUtf16(std::to_string(entries.size())) + u" 条";
    if (entries.size() > kRemoteAreaListed) text += u"，前40条如下";
    text += u"：\r\n";
    text += kRule;
    for (std::size_t i = 0; i < entries.size() && i < kRemoteAreaListed; ++i) {
        const RemoteAreaEntry& entry = entries[i];
        text += entry.cells[0] + u" \t" + entry.cells[1] + u" \t" + entry.cells[2] + u" \t" + entry.postcode + u"\r\n";
    }
    return text;
}

std::u16string RemoteAreaBoxText(std::u16string_view clipboardText) {
    std::u16string text(clipboardText);
    text += kRule;
    text += u"以上信息已存放系统剪贴板。";
    return text;
}

RemoteAreaResult RemoteAreaResultOf(std::vector<RemoteAreaEntry> entries) {
    RemoteAreaResult result;
    result.answered = true;
    result.entries = std::move(entries);
    result.clipboardText = RemoteAreaClipboardText(result.entries);
    result.boxText = result.Found() ? RemoteAreaBoxText(result.clipboardText) : Utf8ToUtf16(kRemoteAreaNothingFound);
    return result;
}

RemoteAreaResult QueryRemoteArea(const Endpoint& service, const std::string& body) {
    RemoteAreaResult failed;
    failed.boxText = Utf8ToUtf16(kRemoteAreaNothingFound);
    std::vector<char> area;
    try {
        area.resize(static_cast<std::size_t>(kWebReceiveCapacity));
    } catch (const std::bad_alloc&) {
        return failed;
    }
    WebRequest request;
    PrepareWebRequest(request, area, service.port, false);
    request.connectTimeoutSeconds = kRemoteAreaConnectSeconds;
    request.sendTimeoutMs = kRemoteAreaAnswerMs;
    request.receiveTimeoutMs = kRemoteAreaAnswerMs;
    request.host = service.host;
    request.path = kRemoteAreaPath;
    request.body = body;
    const int result = SendWebRequest(request);
    // An empty 2xx answer is a page without entries; a cut one is no page.
    if (result < 0 || request.truncated || !WebAnswerSucceeded(request)) return failed;
    return RemoteAreaResultOf(ParseRemoteAreaPage(WebAnswerBody(request), request.contentType));
}

std::optional<RemoteAreaResult> AskRemoteArea(const ServerSettings& settings, const DestinationTable& destinations,
                                              std::u16string_view receiverCountry, std::u16string_view destination,
                                              std::u16string_view receiverPostcode) {
    const std::optional<std::string> country =
        RemoteAreaCountry(receiverCountry, DestinationCodeByName(destinations, destination));
    if (!country) return std::nullopt;
    const std::optional<std::string> body = RemoteAreaRequestBody(*country, RemoteAreaPostcode(receiverPostcode));
    if (!body) return std::nullopt;
    return QueryRemoteArea(settings.RemoteAreaService(), *body);
}

}  // namespace tallux
