#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tallux {

// What the two place data files beside the program (city.dat and
// addr_jp.dat) have in common: UTF-8 text of at most 64 MiB whose first line
// names the format and its version, then one record per line with its
// fields separated by one tab. Later lines starting with "#" are comments and
// empty lines are nothing; a line may end in CR LF. The tables check the
// fields; a record they refuse is skipped and counted, never fatal.

constexpr std::uintmax_t kPlaceDataFileLimit = 64u * 1024 * 1024;

// The bytes of path, or nullopt with why set (cannot be read, over the limit).
std::optional<std::string> ReadPlaceDataFile(const std::string& path, std::string& why);

// What a table's LoadFile does: path's bytes loaded as table.LoadText loads
// them, with the path in front of the load message. A file that cannot be
// read leaves the table empty and says why.
template <typename Table>
auto LoadPlaceDataFile(Table& table, const std::string& path) {
    std::string why;
    const std::optional<std::string> bytes = ReadPlaceDataFile(path, why);
    auto result = table.LoadText(bytes ? std::string_view(*bytes) : std::string_view());
    result.message = bytes ? path + ": " + result.message : why;
    return result;
}

// Walks the record lines of a place data text.
class PlaceDataLines {
public:
    // A text whose first line (after an optional UTF-8 byte order mark) is
    // not exactly header has no record lines: HasHeader() is false.
    PlaceDataLines(std::string_view text, std::string_view header);

    bool HasHeader() const { return hasHeader_; }
    // The next record line without its line end, or nullopt at the end;
    // LineNumber() is then its number in the file (the header is line 1).
    std::optional<std::string_view> Next();
    int LineNumber() const { return lineNumber_; }

private:
    std::string_view rest_;
    int lineNumber_ = 1;
    bool hasHeader_ = false;
};

// Splits line at its tabs into fields[0..]: returns the number of fields, or
// 0 when the line does not have exactly count of them.
std::size_t SplitPlaceDataFields(std::string_view line, std::string_view* fields, std::size_t count);

// True when text is well-formed UTF-8 (no overlong forms, no surrogates) without
// control characters (below U+0020, and U+007F).
bool IsPlainUtf8(std::string_view text);

// "1 city", "2 cities": a count for a load message.
std::string CountOf(int count, const char* one, const char* many);

// Counts bad lines and remembers the first one, for the load message.
struct SkippedLines {
    int count = 0;
    int first = 0;  // the line number of the first, 0 while none
    void Add(int line) {
        if (count++ == 0) first = line;
    }
    // "" or ", N bad line(s) skipped (the first is line L)".
    std::string Describe() const;
};

}  // namespace tallux
