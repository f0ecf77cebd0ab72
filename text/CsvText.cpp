#include "text/CsvText.h"

#include <array>
#include <utility>

namespace tallux {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }
bool IsWhiteSpace(char c) { return IsBlank(c) || IsLineBreak(c); }

// In double-byte text a byte of 0x80 or above and the byte after it are one
// character.
std::size_t CharLengthAt(std::string_view text, std::size_t pos, bool doubleByte) {
    if (pos >= text.size()) return 0;
    return doubleByte && static_cast<unsigned char>(text[pos]) >= 0x80 && pos + 1 < text.size() ? 2 : 1;
}

// Text walked character by character.
class Characters {
public:
    Characters(std::string_view text, bool doubleByte) : text_(text), doubleByte_(doubleByte) {}

    std::size_t Length(std::size_t pos) const { return CharLengthAt(text_, pos, doubleByte_); }

    // The first occurrence of an ASCII needle at or after from (a character
    // boundary) that starts on a character boundary, or npos. caseless
    // folds ASCII letters.
    std::size_t Find(std::string_view needle, std::size_t from, bool caseless) const {
        for (std::size_t pos = from; pos + needle.size() <= text_.size(); pos += Length(pos))
            if (MatchesAt(needle, pos, caseless)) return pos;
        return std::string_view::npos;
    }

    bool MatchesAt(std::string_view needle, std::size_t pos, bool caseless) const {
        if (pos + needle.size() > text_.size()) return false;
        for (std::size_t i = 0; i < needle.size(); ++i) {
            char a = text_[pos + i], b = needle[i];
            if (caseless) a = Lower(a), b = Lower(b);
            if (a != b) return false;
        }
        return true;
    }

private:
    static char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

    std::string_view text_;
    bool doubleByte_;
};

// Output that knows whether its last character is a blank.
struct Output {
    std::string text;
    bool lastIsBlank = false;

    void Append(std::string_view characters) {
        text += characters;
        lastIsBlank = characters == " ";
    }
};

// Steps 1 and 6: every needle, found from left to right, becomes
// replacement; what was put in is not searched again.
std::string ReplaceAll(const std::string& text, std::string_view needle, std::string_view replacement,
                       bool doubleByte) {
    const Characters chars(text, doubleByte);
    std::size_t hit = chars.Find(needle, 0, false);
    if (hit == std::string_view::npos) return text;
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    for (; hit != std::string_view::npos; hit = chars.Find(needle, pos, false)) {
        out.append(text, pos, hit - pos);
        out += replacement;
        pos = hit + needle.size();
    }
    out.append(text, pos);
    return out;
}

// Steps 2 and 3: every part from open to the next close goes; an open
// without a close stays and ends the step.
std::string RemoveParts(const std::string& text, std::string_view open, std::string_view close, bool caseless,
                        bool doubleByte) {
    const Characters chars(text, doubleByte);
    std::string out;
    std::size_t pos = 0;
    while (true) {
        const std::size_t start = chars.Find(open, pos, caseless);
        if (start == std::string_view::npos) break;
        const std::size_t end = chars.Find(close, start + open.size(), caseless);
        if (end == std::string_view::npos) break;
        out.append(text, pos, start - pos);
        pos = end + close.size();
    }
    out.append(text, pos);
    return out;
}

// Step 4 for one spelling of the line break tag.
std::string ReplaceBreaks(const std::string& text, std::string_view tag, bool doubleByte) {
    const Characters chars(text, doubleByte);
    if (chars.Find(tag, 0, true) == std::string_view::npos) return text;
    Output out;
    for (std::size_t pos = 0; pos < text.size();) {
        if (chars.MatchesAt(tag, pos, true)) {
            if (!out.text.empty() && !out.lastIsBlank) out.Append(" ");
            pos += tag.size();
            continue;
        }
        const std::size_t length = chars.Length(pos);
        out.Append(std::string_view(text).substr(pos, length));
        pos += length;
    }
    return std::move(out.text);
}

// Step 5: "<" up to the next ">" becomes a blank; a "<" without one stays
// with the rest of the text.
std::string ReplaceTags(const std::string& text, bool doubleByte) {
    const Characters chars(text, doubleByte);
    std::string out;
    std::size_t pos = 0;
    while (true) {
        const std::size_t open = chars.Find("<", pos, false);
        if (open == std::string_view::npos) break;
        const std::size_t close = chars.Find(">", open + 1, false);
        if (close == std::string_view::npos) break;
        out.append(text, pos, open - pos);
        out += ' ';
        pos = close + 1;
    }
    out.append(text, pos);
    return out;
}

// Step 7: a run of white space after a character other than a blank
// becomes one blank; at the start or after a blank it goes.
std::string CollapseWhiteSpace(const std::string& text, bool doubleByte) {
    const Characters chars(text, doubleByte);
    Output out;
    out.text.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t length = chars.Length(pos);
        if (length == 1 && IsWhiteSpace(text[pos])) {
            if (!out.text.empty() && !out.lastIsBlank) out.Append(" ");
        } else {
            out.Append(std::string_view(text).substr(pos, length));
        }
        pos += length;
    }
    return std::move(out.text);
}

// Step 8: white space and full-width spaces off both ends.
std::string TrimSpaces(const std::string& text, bool doubleByte) {
    const Characters chars(text, doubleByte);
    auto isSpace = [&](std::size_t pos, std::size_t length) {
        if (length == 1) return IsWhiteSpace(text[pos]);
        return doubleByte && text.compare(pos, 2, "\xA1\xA1") == 0;
    };
    std::size_t start = 0;
    while (start < text.size() && isSpace(start, chars.Length(start))) start += chars.Length(start);
    std::size_t end = start;
    for (std::size_t pos = start; pos < text.size();) {
        const std::size_t length = chars.Length(pos);
        pos += length;
        if (!isSpace(pos - length, length)) end = pos;
    }
    return text.substr(start, end - start);
}

// Step 6's references, in the order they are replaced.
constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kCharacterRefs = {{
    {"&amp;", "&"},
    {"&lt;", "<"},
    {"&gt;", ">"},
    {"&quot;", "\""},
}};

}  // namespace

CsvLineReader::CsvLineReader(std::string_view text, bool doubleByte) : text_(text), doubleByte_(doubleByte) {}

std::size_t CsvLineReader::CharLength(std::size_t pos) const { return CharLengthAt(text_, pos, doubleByte_); }

void CsvLineReader::SkipLineSpace() {
    while (pos_ < text_.size() && IsWhiteSpace(text_[pos_])) ++pos_;
}

void CsvLineReader::SkipBlanks() {
    while (pos_ < text_.size() && IsBlank(text_[pos_])) ++pos_;
}

bool CsvLineReader::AtLineEnd() const { return pos_ < text_.size() && IsLineBreak(text_[pos_]); }

bool CsvLineReader::ReadCell(std::string& value) {
    const bool quoted = text_[pos_] == '"';
    if (quoted) ++pos_;
    while (pos_ < text_.size()) {
        const char c = text_[pos_];
        const std::size_t length = CharLength(pos_);
        if (length == 2) {
            value.append(text_.substr(pos_, 2));
            pos_ += 2;
        } else if (c == '"' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '"') {
            value += '"';
            pos_ += 2;
        } else if (c == '"') {
            // The value ends; a comma after it is taken, a line break ends
            // the line, anything else begins the next cell.
            ++pos_;
            SkipBlanks();
            if (pos_ >= text_.size() || AtLineEnd()) return false;
            if (text_[pos_] == ',') ++pos_;
            return true;
        } else if (!quoted && c == ',') {
            ++pos_;
            return true;
        } else if (!quoted && IsLineBreak(c)) {
            return false;
        } else {
            value += c;
            ++pos_;
        }
    }
    return false;
}

bool CsvLineReader::Next(CsvLine& line) {
    SkipLineSpace();
    if (pos_ >= text_.size()) return false;
    line.number = ++lines_;
    line.cellsIgnored = 0;
    std::size_t used = 0;
    std::string passedOver;
    // The cell to read into: the line's next one, or scratch past the limit.
    auto nextCell = [&]() -> std::string& {
        if (used >= kCsvMostCells) {
            ++line.cellsIgnored;
            passedOver.clear();
            return passedOver;
        }
        if (used == line.cells.size()) line.cells.emplace_back();
        std::string& cell = line.cells[used++];
        cell.clear();
        return cell;
    };
    while (true) {
        SkipBlanks();
        // Only a comma leads here before the line's end (the first cell
        // holds something): the line has one more, empty cell, also when
        // the text ends there.
        if (pos_ >= text_.size() || AtLineEnd()) {
            nextCell();
            break;
        }
        if (!ReadCell(nextCell())) break;
    }
    line.cells.resize(used);
    SkipLineSpace();
    return true;
}

std::string CleanImportCell(std::string_view cell, bool doubleByte) {
    std::string text = ReplaceAll(std::string(cell), "&nbsp;", " ", doubleByte);
    text = RemoveParts(text, "<!--", "-->", false, doubleByte);
    text = RemoveParts(text, "<script", "</script>", true, doubleByte);
    text = ReplaceBreaks(text, "<br>", doubleByte);
    text = ReplaceBreaks(text, "<br/>", doubleByte);
    text = ReplaceTags(text, doubleByte);
    for (const auto& [reference, character] : kCharacterRefs) text = ReplaceAll(text, reference, character, doubleByte);
    text = CollapseWhiteSpace(text, doubleByte);
    return TrimSpaces(text, doubleByte);
}

}  // namespace tallux
