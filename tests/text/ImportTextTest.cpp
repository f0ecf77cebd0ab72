#include "text/ImportText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "tests/support/GbkText.h"
#include "tests/support/TempDir.h"

namespace tallux {
namespace {

using test::G;

std::string Utf16Le(std::u16string_view text) {
    std::string bytes;
    for (char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

std::string Utf16Be(std::u16string_view text) {
    std::string bytes;
    for (char16_t unit : text) {
        bytes += static_cast<char>(unit >> 8);
        bytes += static_cast<char>(unit & 0xFF);
    }
    return bytes;
}

TEST(DecodeImportText, MarksCodePagesAndTheAutomaticChoice) {
    const std::string latin1 =
        "name,city\nJos\xE9 Garc\xED"
        "a,Madrid\nFran\xE7ois,Paris\n";
    struct Case {
        const char* name;
        std::string bytes;
        std::optional<int> codePage;
        std::string text;
        int effective;
        ImportTextSource source;
    } cases[] = {
        {"UTF-8 mark, GBK declared",
         "\xEF\xBB\xBF"
         "名,ก",
         936, G("名,") + "&#3585;", 936, ImportTextSource::Utf8Bom},
        {"UTF-16 LE mark", "\xFF\xFE" + Utf16Le(u"A中,éก"), 936, "A" + G("中,é") + "&#3585;", 936,
         ImportTextSource::Utf16Le},
        {"UTF-16 BE mark", "\xFE\xFF" + Utf16Be(u"A中"), 54936, "A" + G("中"), 936, ImportTextSource::Utf16Be},
        {"UTF-16 odd last byte",
         std::string("\xFF\xFE"
                     "A\0B",
                     5),
         936, std::string("A", 1) + "&#65533;", 936, ImportTextSource::Utf16Le},
        {"NUL in UTF-16 kept", "\xFF\xFE" + Utf16Le(std::u16string(u"a\0b", 3)), 936, std::string("a\0b", 3), 936,
         ImportTextSource::Utf16Le},
        {"surrogate pair", "\xEF\xBB\xBF\xF0\x9F\x98\x80", std::nullopt, "&#55357;&#56832;", 936,
         ImportTextSource::Utf8Bom},
        {"auto: UTF-8 without mark", "名,ก", std::nullopt, G("名,") + "&#3585;", 936, ImportTextSource::Utf8},
        {"auto: GBK", G("名,数量"), std::nullopt, G("名,数量"), 936, ImportTextSource::CodePage},
        {"auto: ASCII", "a,b", std::nullopt, "a,b", 936, ImportTextSource::CodePage},
        {"declared 936 keeps UTF-8 bytes", "名", 936, "名", 936, ImportTextSource::CodePage},
        {"declared 65001", "ก", 65001, "&#3585;", 936, ImportTextSource::Utf8},
        {"54936 Latin-1 letters", latin1, 54936, latin1, 28591, ImportTextSource::CodePage},
        {"54936 Chinese text", G("名称,城市\n张三,北京\n"), 54936, G("名称,城市\n张三,北京\n"), 54936,
         ImportTextSource::CodePage},
        {"936 never tested for Latin-1", latin1, 936, latin1, 936, ImportTextSource::CodePage},
        // 丂 is 81 40 in GBK: after the conversion the text would pass the test.
        {"54936 with a mark is not tested", "\xEF\xBB\xBF" + std::string("丂") + std::string(40, 'a'), 54936,
         "\x81\x40" + std::string(40, 'a'), 936, ImportTextSource::Utf8Bom},
        {"the same bytes without the mark are", G("丂") + std::string(40, 'a'), 54936,
         "\x81\x40" + std::string(40, 'a'), 28591, ImportTextSource::CodePage},
    };
    for (const Case& c : cases) {
        const ImportTextResult result = DecodeImportText(c.bytes, c.codePage);
        ASSERT_TRUE(result.text) << c.name;
        EXPECT_EQ(result.text->bytes, c.text) << c.name;
        EXPECT_EQ(result.text->codePage, c.effective) << c.name;
        EXPECT_EQ(result.text->source, c.source) << c.name;
    }
}

TEST(DecodeImportText, RefusesMoreThanTwentyMillionBytes) {
    std::string bytes(kImportFileMostBytes, 'a');
    EXPECT_TRUE(DecodeImportText(bytes, 936).text);
    bytes += 'a';
    const ImportTextResult result = DecodeImportText(bytes, 936);
    EXPECT_FALSE(result.text);
    EXPECT_EQ(result.message, "文件太大，超过20000000 字节。");
}

TEST(ReadImportText, FilesThatCannotBeRead) {
    test::TempDir dir;
    const std::string big = dir.File("big.csv");
    test::WriteWholeFile(big, "");
    std::filesystem::resize_file(big, kImportFileMostBytes + 1);  // sparse: nothing is written
    struct Case {
        std::string path;
        std::string message;
    } cases[] = {
        {dir.File("missing.csv"), "文件打开错误。"},
        {dir.Path().string(), "文件打开错误。"},
        {big, "文件太大，超过20000000 字节。"},
    };
    for (const Case& c : cases) {
        const ImportTextResult result = ReadImportText(c.path, std::nullopt);
        EXPECT_FALSE(result.text) << c.path;
        EXPECT_EQ(result.message, c.message) << c.path;
    }
    const std::string good = dir.File("good.csv");
    test::WriteWholeFile(good,
                         "\xEF\xBB\xBF"
                         "a,b");
    const ImportTextResult result = ReadImportText(good, 54936);
    ASSERT_TRUE(result.text);
    EXPECT_EQ(result.text->bytes, "a,b");
}

TEST(LooksLikeLatin1, CountsPairsOfHighBytes) {
    struct Case {
        std::string text;
        bool latin1;
    } cases[] = {
        {"Jos\xE9 Garc\xED"
         "a lives here",
         true},                                                     // L = 2, n = 22: L <= n / 6
        {"\xE9\xE9\xE9", false},                                    // H = 1, L = 1 (last byte pairs with the end)
        {"plain ASCII", false},                                     // L = 0
        {"ab\xE9", false},                                          // L = 1 > n / 6 = 0, H + L > n / 8
        {std::string(48, 'a') + std::string("\0\xE9x", 3), false},  // the walk stops at the NUL: L = 0
        {std::string(48, 'a') + std::string("\xE9x", 2), true},
        {std::string(40, 'a') + G("张") +
             "\xE9"
             "x",
         true},                               // H = 1, L = 1, n = 44: H + L <= 5
        {G("张三李四") + "abcdefgh", false},  // H = 4, L = 0
    };
    for (const Case& c : cases) EXPECT_EQ(LooksLikeLatin1(c.text), c.latin1) << c.text;
}

TEST(ImportCellToUtf16, GivesBackWhatTheConversionWroteAsReferences) {
    struct Case {
        std::string cell;
        int codePage;
        std::u16string text;
    } cases[] = {
        {G("张") + "&#3585;", 936, u"张ก"},
        {"&#65; &#20013; &#0233;", 936, u"&#65; &#20013; &#0233;"},  // never written as references
        {"&#233", 936, u"&#233"},                                    // the ";" belongs to one
        {"&#55357;&#56832;", 936, u"\U0001F600"},
        {"&#55357;x &#56832;", 936, u"&#55357;x &#56832;"},  // halves alone stay
        {"&#3585;", 54936, u"ก"},
        {"\x81\x30\x81\x30", 54936, u"\u0080"},  // a four-byte GB18030 character
        {"Jos\xE9", 28591, u"José"},
        {"&#3585;", 28591, u"&#3585;"},
        {"\x80", 1252, u"€"},
        {G("张"), 424242, u"张"},  // unknown code page: GBK
    };
    for (const Case& c : cases) EXPECT_EQ(ImportCellToUtf16(c.cell, c.codePage), c.text) << c.cell;
}

}  // namespace
}  // namespace tallux
