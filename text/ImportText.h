#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tallux {

// The whole text of an imported delimited file, turned into GBK once, so
// that the line splitter and the cell cleaning (text/CsvText.h) work on one
// encoding whatever the file came in.
//
// A file with a byte-order mark is Unicode whatever code page it was
// declared with: EF BB BF UTF-8, FF FE UTF-16 little-endian, FE FF UTF-16
// big-endian. It is converted to GBK with every character GBK cannot hold
// written as "&#n;" (ToGbkWithNumericRefs), so nothing is lost on the way:
// ImportCellToUtf16 gives the characters back, and a receiver field stores
// the references as the form would. Without a mark the bytes stay as they
// are and are in the declared code page; 54936 (GB18030) text whose high
// bytes look like single accented letters among ASCII is taken as Latin-1
// (28591) instead. The automatic choice (no code page given), for lists
// written by any program: a mark as above, otherwise valid UTF-8 with some
// non-ASCII character is UTF-8, otherwise GBK.
//
// A NUL byte is an ordinary byte here: the text never ends before the
// file does.

// Files larger than this are refused.
inline constexpr std::size_t kImportFileMostBytes = 20'000'000;

inline constexpr int kGbkCodePage = 936;
inline constexpr int kGb18030CodePage = 54936;
inline constexpr int kLatin1CodePage = 28591;
inline constexpr int kUtf8CodePage = 65001;

// What the bytes of the file were.
enum class ImportTextSource { CodePage, Utf8Bom, Utf8, Utf16Le, Utf16Be };

struct ImportText {
    std::string bytes;  // without the mark; GBK unless codePage says otherwise
    // The code page of bytes: 936 after a conversion from Unicode, 28591
    // after the Latin-1 test, else the declared one.
    int codePage = kGbkCodePage;
    ImportTextSource source = ImportTextSource::CodePage;
};

struct ImportTextResult {
    std::optional<ImportText> text;
    std::string message;  // what to show (UTF-8) when there is no text
};

// The text of a file's bytes; codePage nullopt chooses automatically (see
// above). Fails only for more than kImportFileMostBytes bytes, with
// "文件太大，超过20000000 字节。", or when memory runs out.
ImportTextResult DecodeImportText(std::string_view fileBytes, std::optional<int> codePage);

// The same for a file: "文件打开错误。" when it cannot be opened or is not a
// regular file; its size is checked before anything is read.
ImportTextResult ReadImportText(const std::filesystem::path& file, std::optional<int> codePage);

// The Latin-1 test of 54936 text: pairs of a high byte and the byte after
// it, counted in H when that byte is high too and in L otherwise, up to the
// first NUL; Latin-1 when L > 0, H ≤ L and either H = 0 and L ≤ n / 6, or
// H + L ≤ n / 8 (n the text's length).
bool LooksLikeLatin1(std::string_view text);

// True for the code pages whose characters take one or two bytes (a byte
// of 0x80 or above starts a pair): 936, 54936, 932, 949, 950. The CSV
// splitter and the cell cleaning pair bytes only in these; in any other
// (Latin-1 …) every byte is a character of its own.
bool IsDoubleByteCodePage(int codePage);

// A cell of ImportText::bytes as the user interface's text. GBK (936, and
// 54936 read as GB18030) gets back the characters that the conversion from
// Unicode wrote as references: "&#n;" of a UTF-16 unit GBK cannot hold, two
// of them for a surrogate pair; other references stay as written. Other
// code pages are decoded by ICU (an unknown one as GBK).
std::u16string ImportCellToUtf16(std::string_view cell, int codePage);

}  // namespace tallux
