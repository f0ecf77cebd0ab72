#include "text/ImportText.h"

#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>
#include <unicode/ucnv.h>

#include <cstdint>
#include <map>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "text/GbkCodec.h"
#include "text/GbkDoubleByte.h"
#include "text/StoredText.h"

namespace tallux {
namespace {

constexpr const char* kOpenFailed = "文件打开错误。";
constexpr const char* kTooLarge = "文件太大，超过20000000 字节。";
constexpr const char* kNoMemory = "内存不足(文件太大?)。";
static_assert(kImportFileMostBytes == 20'000'000, "kTooLarge names the limit");

ImportTextResult Failure(const char* message) { return {std::nullopt, message}; }

bool StartsWith(std::string_view bytes, std::string_view mark) { return bytes.substr(0, mark.size()) == mark; }

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsUtf8(std::string_view text, bool& nonAscii) {
    nonAscii = false;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        nonAscii = true;
        std::size_t length;
        std::uint32_t least;
        std::uint32_t value;
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2, least = 0x80, value = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3, least = 0x800, value = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4, least = 0x10000, value = b & 0x07;
        } else {
            return false;
        }
        if (text.size() - i < length) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            value = value << 6 | (next & 0x3F);
        }
        if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

std::u16string Utf16Units(std::string_view bytes, bool bigEndian) {
    std::u16string units;
    units.reserve(bytes.size() / 2 + 1);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        units += static_cast<char16_t>(bigEndian ? first << 8 | second : second << 8 | first);
    }
    if (bytes.size() % 2 != 0) units += u'\uFFFD';  // a last odd byte is no character, but it was there
    return units;
}

// GBK with references for what GBK cannot hold. ToGbkWithNumericRefs stops
// at a NUL unit; here a NUL is carried over like any other character.
std::string UnicodeToGbk(std::u16string_view text) {
    std::string gbk;
    gbk.reserve(text.size() * 2);
    std::size_t from = 0;
    while (true) {
        const std::size_t nul = text.find(u'\0', from);
        const std::u16string_view part = text.substr(from, nul == std::u16string_view::npos ? nul : nul - from);
        gbk += ToGbkWithNumericRefs(part, part.size() * 8 + 1);  // room for a reference per unit: never cut
        if (nul == std::u16string_view::npos) break;
        gbk += '\0';
        from = nul + 1;
    }
    return gbk;
}

ImportText Decode(std::string_view bytes, std::optional<int> codePage) {
    if (StartsWith(bytes, "\xEF\xBB\xBF"))
        return {UnicodeToGbk(Utf8ToUtf16(bytes.substr(3))), kGbkCodePage, ImportTextSource::Utf8Bom};
    if (StartsWith(bytes, "\xFF\xFE"))
        return {UnicodeToGbk(Utf16Units(bytes.substr(2), false)), kGbkCodePage, ImportTextSource::Utf16Le};
    if (StartsWith(bytes, "\xFE\xFF"))
        return {UnicodeToGbk(Utf16Units(bytes.substr(2), true)), kGbkCodePage, ImportTextSource::Utf16Be};
    bool nonAscii = false;
    const bool utf8 = (!codePage && IsUtf8(bytes, nonAscii) && nonAscii) || codePage == kUtf8CodePage;
    if (utf8) return {UnicodeToGbk(Utf8ToUtf16(bytes)), kGbkCodePage, ImportTextSource::Utf8};
    int effective = codePage.value_or(kGbkCodePage);
    if (effective == kGb18030CodePage && LooksLikeLatin1(bytes)) effective = kLatin1CodePage;
    return {std::string(bytes), effective, ImportTextSource::CodePage};
}

struct ConverterCloser {
    void operator()(UConverter* c) const { ucnv_close(c); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

// ICU's names for a Windows code page number, most specific first.
std::vector<std::string> IcuNames(int codePage) {
    const std::string number = std::to_string(codePage);
    switch (codePage) {
    case kGb18030CodePage: return {"gb18030"};
    case kUtf8CodePage: return {"UTF-8"};
    case 28603: return {"ISO-8859-13"};
    case 28605: return {"ISO-8859-15"};
    default: break;
    }
    if (codePage >= 28591 && codePage <= 28599) return {"ISO-8859-" + std::to_string(codePage - 28590)};
    return {"windows-" + number, "cp" + number, "ibm-" + number};
}

// One converter per code page and thread (converters carry state); null
// when ICU knows none.
UConverter* CodePageConverter(int codePage) {
    thread_local std::map<int, ConverterPtr> converters;
    auto found = converters.find(codePage);
    if (found == converters.end()) {
        ConverterPtr converter;
        for (const std::string& name : IcuNames(codePage)) {
            UErrorCode status = U_ZERO_ERROR;
            converter.reset(ucnv_open(name.c_str(), &status));
            if (U_SUCCESS(status) && converter) break;
            converter.reset();
        }
        found = converters.emplace(codePage, std::move(converter)).first;
    }
    if (found->second) ucnv_reset(found->second.get());
    return found->second.get();
}

std::u16string DecodeWith(UConverter* converter, std::string_view bytes) {
    std::u16string out(bytes.size() + 1, u'\0');
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = ucnv_toUChars(converter, out.data(), static_cast<int32_t>(out.size()), bytes.data(),
                                   static_cast<int32_t>(bytes.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        out.assign(static_cast<std::size_t>(length) + 1, u'\0');
        status = U_ZERO_ERROR;
        ucnv_reset(converter);
        length = ucnv_toUChars(converter, out.data(), static_cast<int32_t>(out.size()), bytes.data(),
                               static_cast<int32_t>(bytes.size()), &status);
    }
    if (U_FAILURE(status)) return {};
    out.resize(static_cast<std::size_t>(length));
    return out;
}

// The units ToGbkWithNumericRefs writes as references.
bool WrittenAsReference(std::uint32_t unit) {
    if (unit < 0x80 || unit > 0xFFFF) return false;
    return unit < 0xA4 || unit > 0xFFE5 || GbkDoubleByteCode(static_cast<char16_t>(unit)) == 0;
}

bool IsHighSurrogate(std::uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(std::uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The reference "&#n;" at text[at] as ToGbkWithNumericRefs writes it
// (decimal without leading zero, ";" required): its unit and length.
std::optional<std::pair<std::uint32_t, std::size_t>> ReferenceAt(std::u16string_view text, std::size_t at) {
    if (text.substr(at, 2) != u"&#") return std::nullopt;
    std::size_t end = at + 2;
    if (end >= text.size() || text[end] < u'1' || text[end] > u'9') return std::nullopt;
    std::uint32_t value = 0;
    for (; end < text.size() && text[end] >= u'0' && text[end] <= u'9' && end - at < 8; ++end)
        value = value * 10 + (text[end] - u'0');
    if (end >= text.size() || text[end] != u';' || !WrittenAsReference(value)) return std::nullopt;
    return std::pair{value, end + 1 - at};
}

std::u16string RestoreReferences(std::u16string_view text) {
    if (text.find(u"&#") == std::u16string_view::npos) return std::u16string(text);
    std::u16string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto ref = ReferenceAt(text, i);
        if (ref && !IsLowSurrogate(ref->first) && !IsHighSurrogate(ref->first)) {
            out += static_cast<char16_t>(ref->first);
            i += ref->second;
            continue;
        }
        if (ref && IsHighSurrogate(ref->first)) {
            const auto low = ReferenceAt(text, i + ref->second);
            if (low && IsLowSurrogate(low->first)) {
                out += static_cast<char16_t>(ref->first);
                out += static_cast<char16_t>(low->first);
                i += ref->second + low->second;
                continue;
            }
        }
        out += text[i++];  // a half pair alone stays as written
    }
    return out;
}

}  // namespace

bool LooksLikeLatin1(std::string_view text) {
    const std::size_t n = text.size();
    std::size_t high = 0, low = 0;
    for (std::size_t i = 0; i < n && text[i] != '\0';) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        const bool nextHigh = i + 1 < n && static_cast<unsigned char>(text[i + 1]) >= 0x80;
        ++(nextHigh ? high : low);
        i += 2;
    }
    return low > 0 && high <= low && ((high == 0 && low <= n / 6) || high + low <= n / 8);
}

bool IsDoubleByteCodePage(int codePage) {
    switch (codePage) {
    case 932:
    case kGbkCodePage:
    case 949:
    case 950:
    case kGb18030CodePage: return true;
    default: return false;
    }
}

ImportTextResult DecodeImportText(std::string_view fileBytes, std::optional<int> codePage) {
    if (fileBytes.size() > kImportFileMostBytes) return Failure(kTooLarge);
    try {
        return {Decode(fileBytes, codePage), {}};
    } catch (const std::bad_alloc&) {
        return Failure(kNoMemory);
    }
}

ImportTextResult ReadImportText(const std::filesystem::path& file, std::optional<int> codePage) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Failure(kOpenFailed);
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return Failure(kOpenFailed);
    if (static_cast<std::uint64_t>(info.st_size) > kImportFileMostBytes) return Failure(kTooLarge);
    std::string bytes;
    try {
        bytes.resize(static_cast<std::size_t>(info.st_size));
    } catch (const std::bad_alloc&) {
        return Failure(kNoMemory);
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (got < 0) return Failure(kOpenFailed);
        if (got == 0) break;  // shrank while being read: what is there
        done += static_cast<std::size_t>(got);
    }
    bytes.resize(done);
    return DecodeImportText(bytes, codePage);
}

std::u16string ImportCellToUtf16(std::string_view cell, int codePage) {
    if (codePage == kGbkCodePage) return RestoreReferences(GbkToUtf16(cell));
    UConverter* converter = CodePageConverter(codePage);
    if (!converter) return RestoreReferences(GbkToUtf16(cell));
    std::u16string text = DecodeWith(converter, cell);
    return codePage == kGb18030CodePage ? RestoreReferences(text) : text;
}

}  // namespace tallux
