#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tallux {

// Comma-separated lines of an imported file (its text from
// text/ImportText.h) and the cleaning every cell gets before it is used.
//
// The splitter reads what spreadsheet programs and web shops write: cells
// separated by commas, a cell that begins with a double quote may hold
// commas and line breaks, two double quotes stand for one (in any cell), a
// line ending in a comma has one more, empty cell. In double-byte text a
// byte of 0x80 or above takes the byte after it along as one character and
// never acts as a comma, quote or line end (a GBK trail byte may be 0x5C or
// 0x7C, never a comma, but broken text may put anything there).
//
// Blank lines, and lines of blanks and tabs, are skipped and not counted:
// a line's number counts the lines that hold something, the header being
// line 1, as the messages of an import name them. A line keeps its first
// kCsvMostCells cells; the cells after them (up to the end of that line,
// quoted line breaks included) are passed over and counted, never read as
// another line. A value is never cut.

inline constexpr std::size_t kCsvMostCells = 256;

struct CsvLine {
    int number = 0;                  // 1-based, blank lines not counted
    std::vector<std::string> cells;  // as split, not cleaned
    std::size_t cellsIgnored = 0;    // passed over after kCsvMostCells
};

class CsvLineReader {
public:
    // text must outlive the reader. doubleByte: see IsDoubleByteCodePage.
    explicit CsvLineReader(std::string_view text, bool doubleByte = true);

    // The next line that holds something into line (its buffers are
    // reused); false at the end of the text, line then unchanged.
    bool Next(CsvLine& line);
    // Where the next line is looked for; only grows.
    std::size_t Position() const { return pos_; }

private:
    std::size_t CharLength(std::size_t pos) const;
    void SkipLineSpace();
    void SkipBlanks();
    bool AtLineEnd() const;
    // Reads one cell into value; true when the line goes on after it.
    bool ReadCell(std::string& value);

    std::string_view text_;
    bool doubleByte_;
    std::size_t pos_ = 0;
    int lines_ = 0;
};

// Cleans one cell of an imported file, in eight steps over the whole text,
// for values copied out of web pages: "&nbsp;" becomes a blank, comments
// "<!--…-->" and "<script…</script>" are removed, "<br>" and "<br/>"
// become a blank (none after a blank or at the start), every other tag
// "<…>" a blank, "&amp;" "&lt;" "&gt;" "&quot;" their characters (in this
// order, each over the whole text), runs of white space one blank, and
// blanks, tabs, line breaks and full-width spaces (A1 A1) go from both
// ends. An opening part without its end stays and ends its step. Searches
// never start inside a double-byte character. GBK unless doubleByte is
// false.
std::string CleanImportCell(std::string_view cell, bool doubleByte = true);

}  // namespace tallux
