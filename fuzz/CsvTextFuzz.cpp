// A delimited import file from any bytes, its first byte choosing how it
// is declared (automatic, 936, 54936, 28591). Decoding never fails below
// the size limit; the reader always advances and ends at the end of the
// text; lines are numbered 1, 2, … with at most 256 cells each, a line
// that passed cells over holding exactly 256; no value is longer than the
// text; a cleaned cell is never longer than its cell and has no white
// space at either end; every cell converts to the user interface's text.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "text/CsvText.h"
#include "text/ImportText.h"

namespace {

using namespace tallux;
using fuzz::Check;

bool IsEdgeSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Whether the text begins or ends with a white space character; in
// double-byte text the byte after a high byte belongs to its character.
bool WhiteSpaceAtAnEnd(std::string_view text, bool doubleByte) {
    if (text.empty()) return false;
    if (IsEdgeSpace(text.front())) return true;
    std::size_t last = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        last = pos;
        pos += doubleByte && static_cast<unsigned char>(text[pos]) >= 0x80 && pos + 1 < text.size() ? 2 : 1;
    }
    return last == text.size() - 1 && IsEdgeSpace(text[last]);
}

void ReadLines(const ImportText& text, bool doubleByte) {
    CsvLineReader reader(text.bytes, doubleByte);
    CsvLine line;
    int expected = 0;
    std::size_t before = reader.Position();
    while (reader.Next(line)) {
        Check(reader.Position() > before, "a line that did not advance");
        Check(reader.Position() <= text.bytes.size(), "a position past the text");
        before = reader.Position();
        Check(line.number == ++expected, "lines not numbered one after the other");
        Check(!line.cells.empty() && line.cells.size() <= kCsvMostCells, "a line with no or too many cells");
        Check(line.cellsIgnored == 0 || line.cells.size() == kCsvMostCells, "cells passed over before the limit");
        std::size_t bytes = 0;
        for (const std::string& cell : line.cells) {
            bytes += cell.size();
            const std::string cleaned = CleanImportCell(cell, doubleByte);
            Check(cleaned.size() <= cell.size(), "cleaning made a cell longer");
            Check(!WhiteSpaceAtAnEnd(cleaned, doubleByte), "a cleaned cell with white space at an end");
            ImportCellToUtf16(cleaned, text.codePage);
        }
        Check(bytes <= text.bytes.size(), "values longer than the text");
    }
    Check(reader.Position() == text.bytes.size(), "the reader stopped before the end");
    Check(line.number == expected, "the last line changed at the end");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::optional<int> declared[] = {std::nullopt, kGbkCodePage, kGb18030CodePage, kLatin1CodePage};
    const std::string_view bytes = fuzz::AsText(data + 1, size - 1);
    const ImportTextResult decoded = DecodeImportText(bytes, declared[data[0] % 4]);
    Check(decoded.text.has_value() && decoded.message.empty(), "a small text that did not decode");
    ReadLines(*decoded.text, IsDoubleByteCodePage(decoded.text->codePage));
    ReadLines(*decoded.text, !IsDoubleByteCodePage(decoded.text->codePage));
    return 0;
}
