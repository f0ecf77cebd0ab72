#include "addressbook/PlaceDataFile.h"

#include <fstream>
#include <iterator>

namespace tallux {

std::optional<std::string> ReadPlaceDataFile(const std::string& path, std::string& why) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = path + " cannot be read";
        return std::nullopt;
    }
    // Reads at most one byte past the limit, whatever the file claims to be.
    std::string bytes;
    constexpr std::size_t kPiece = 64 * 1024;
    while (bytes.size() <= kPlaceDataFileLimit) {
        const std::size_t had = bytes.size();
        bytes.resize(had + kPiece);
        in.read(bytes.data() + had, static_cast<std::streamsize>(kPiece));
        bytes.resize(had + static_cast<std::size_t>(in.gcount()));
        if (!in) break;
    }
    if (in.bad()) {
        why = path + " cannot be read";
        return std::nullopt;
    }
    if (bytes.size() > kPlaceDataFileLimit) {
        why = path + " is over 64 MiB";
        return std::nullopt;
    }
    return bytes;
}

PlaceDataLines::PlaceDataLines(std::string_view text, std::string_view header) : rest_(text) {
    if (rest_.starts_with("\xEF\xBB\xBF")) rest_.remove_prefix(3);
    const std::size_t end = rest_.find('\n');
    std::string_view first = rest_.substr(0, end);
    if (first.ends_with('\r')) first.remove_suffix(1);
    hasHeader_ = first == header;
    rest_ = hasHeader_ && end != std::string_view::npos ? rest_.substr(end + 1) : std::string_view();
}

std::optional<std::string_view> PlaceDataLines::Next() {
    while (!rest_.empty()) {
        const std::size_t end = rest_.find('\n');
        std::string_view line = rest_.substr(0, end);
        rest_ = end == std::string_view::npos ? std::string_view() : rest_.substr(end + 1);
        ++lineNumber_;
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (line.empty() || line[0] == '#') continue;
        return line;
    }
    return std::nullopt;
}

std::size_t SplitPlaceDataFields(std::string_view line, std::string_view* fields, std::size_t count) {
    std::size_t given = 0;
    while (true) {
        const std::size_t tab = line.find('\t');
        if (given == count) return 0;
        fields[given++] = line.substr(0, tab);
        if (tab == std::string_view::npos) break;
        line.remove_prefix(tab + 1);
    }
    return given == count ? given : 0;
}

bool IsPlainUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            if (lead < 0x20 || lead == 0x7F) return false;
            ++i;
            continue;
        }
        std::size_t length;
        char32_t value;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            value = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            value = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            value = lead & 0x07;
        } else {
            return false;
        }
        if (text.size() - i < length) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            value = (value << 6) | (next & 0x3F);
        }
        const char32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
        if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
        if (value >= 0x80 && value < 0xA0) return false;  // C1 controls
        i += length;
    }
    return true;
}

std::string CountOf(int count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string SkippedLines::Describe() const {
    if (count == 0) return {};
    return ", " + CountOf(count, "bad line", "bad lines") + " skipped (the first is line " + std::to_string(first) +
           ")";
}

}  // namespace tallux
