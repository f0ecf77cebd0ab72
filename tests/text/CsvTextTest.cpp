#include "text/CsvText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/GbkText.h"

namespace tallux {
namespace {

using test::G;
using Lines = std::vector<std::vector<std::string>>;

struct ReadLines {
    Lines cells;
    std::vector<int> numbers;
    std::vector<std::size_t> ignored;
};

ReadLines ReadAll(std::string_view text, bool doubleByte = true) {
    CsvLineReader reader(text, doubleByte);
    ReadLines read;
    CsvLine line;
    std::size_t before = reader.Position();
    while (reader.Next(line)) {
        EXPECT_GT(reader.Position(), before);
        before = reader.Position();
        read.cells.push_back(line.cells);
        read.numbers.push_back(line.number);
        read.ignored.push_back(line.cellsIgnored);
    }
    EXPECT_EQ(reader.Position(), text.size());
    return read;
}

TEST(CsvLineReader, SplitsLinesIntoCells) {
    struct Case {
        const char* name;
        std::string text;
        Lines lines;
    } cases[] = {
        {"plain", "a,b,c\n1,2,3\n", {{"a", "b", "c"}, {"1", "2", "3"}}},
        {"CR LF and no last break", "a,b\r\n1,2", {{"a", "b"}, {"1", "2"}}},
        {"quoted comma and line break", "\"x,y\",\"l1\r\nl2\"\nz", {{"x,y", "l1\r\nl2"}, {"z"}}},
        {"doubled quotes in a quoted cell", "\"say \"\"hi\"\"\",b", {{"say \"hi\"", "b"}}},
        {"doubled quotes in a plain cell", "a\"\"b,c", {{"a\"b", "c"}}},
        {"a single quote ends a plain value", "ab\"cd,e", {{"ab", "cd", "e"}}},
        {"trailing comma gives an empty cell", "a,b,\nc", {{"a", "b", ""}, {"c"}}},
        {"trailing comma at the end of the text", "a,b,", {{"a", "b", ""}}},
        {"empty cells between commas", ",,x", {{"", "", "x"}}},
        {"blanks before a cell go, inside and after stay", "  a b  ,\tc \n", {{"a b  ", "c "}}},
        {"blanks after a closing quote, then a comma", "\"a\"  ,b", {{"a", "b"}}},
        {"another character after a closing quote begins a cell", "\"a\" x,y", {{"a", "x", "y"}}},
        {"closing quote before the line break", "\"a\"\nb", {{"a"}, {"b"}}},
        {"comma and blanks before the line break", "a, \t\nb", {{"a", ""}, {"b"}}},
        {"unterminated quote runs to the end", "\"abc\n,d", {{"abc\n,d"}}},
        {"only white space", " \r\n\t \n", {}},
        {"empty text", "", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadAll(c.text).cells, c.lines) << c.name;
}

TEST(CsvLineReader, BlankLinesAreSkippedAndNotCounted) {
    const ReadLines read = ReadAll("h1,h2\n\n   \n\t\r\nv1,v2\r\n\r\n  \nv3,v4");
    EXPECT_EQ(read.cells, (Lines{{"h1", "h2"}, {"v1", "v2"}, {"v3", "v4"}}));
    EXPECT_EQ(read.numbers, (std::vector<int>{1, 2, 3}));
}

TEST(CsvLineReader, HighBytePairsWithTheNextByte) {
    struct Case {
        const char* name;
        std::string text;
        Lines lines;
    } cases[] = {
        {"GBK trail 0x5C",
         "\x95\x5C"
         "a,b",
         {{"\x95\x5C"
           "a",
           "b"}}},
        {"trail 0x2C is no comma", "\x81,b,c", {{"\x81,b", "c"}}},
        {"trail quote is no quote", "\x81\"x,y", {{"\x81\"x", "y"}}},
        {"trail LF is no line end", "\x81\nx\ny", {{"\x81\nx"}, {"y"}}},
        {"paired quote in a quoted cell neither doubles nor closes", "\"\x81\"\",z\"", {{"\x81\"", "z"}}},
        {"high byte at the very end", "a,\xB1", {{"a", "\xB1"}}},
        {"Chinese text", G("名称,数量\n苹果,3"), {{G("名称"), G("数量")}, {G("苹果"), "3"}}},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadAll(c.text).cells, c.lines) << c.name;
}

TEST(CsvLineReader, SingleByteTextPairsNothing) {
    // Latin-1: an accented letter before a comma or a line break.
    EXPECT_EQ(ReadAll("Andr\xE9\nJos\xE9,x", false).cells, (Lines{{"Andr\xE9"}, {"Jos\xE9", "x"}}));
    EXPECT_EQ(ReadAll("Andr\xE9\nJos\xE9,x", true).cells, (Lines{{"Andr\xE9\nJos\xE9,x"}}));
}

TEST(CsvLineReader, KeepsTheFirst256CellsAndSkipsTheRestOfThatLine) {
    std::string text;
    for (int i = 1; i <= 300; ++i) {
        if (i > 1) text += ',';
        text += i == 280 ? std::string("\"q\nstill 280\"") : std::to_string(i);
    }
    text += "\nnext,line\n";
    const ReadLines read = ReadAll(text);
    ASSERT_EQ(read.cells.size(), 2u);
    ASSERT_EQ(read.cells[0].size(), kCsvMostCells);
    EXPECT_EQ(read.cells[0].front(), "1");
    EXPECT_EQ(read.cells[0].back(), "256");
    EXPECT_EQ(read.ignored[0], 44u);
    EXPECT_EQ(read.cells[1], (std::vector<std::string>{"next", "line"}));
    EXPECT_EQ(read.numbers[1], 2);
    EXPECT_EQ(read.ignored[1], 0u);
}

TEST(CsvLineReader, ValuesAreNeverCut) {
    const std::string big(10000, 'x');
    const std::string quoted = std::string(5000, 'y') + "," + std::string(5000, 'z');
    const ReadLines read = ReadAll(big + ",b,\"" + quoted + "\"\n" + big);
    EXPECT_EQ(read.cells, (Lines{{big, "b", quoted}, {big}}));
}

TEST(CsvLineReader, ReusesTheLineAndLeavesItAtTheEnd) {
    CsvLineReader reader("a,b,c\nd\n");
    CsvLine line;
    ASSERT_TRUE(reader.Next(line));
    ASSERT_TRUE(reader.Next(line));
    EXPECT_EQ(line.cells, std::vector<std::string>{"d"});
    EXPECT_FALSE(reader.Next(line));
    EXPECT_EQ(line.cells, std::vector<std::string>{"d"});
    EXPECT_EQ(line.number, 2);
}

TEST(CleanImportCell, EightSteps) {
    struct Case {
        const char* name;
        std::string in;
        std::string out;
    } cases[] = {
        {"bold tag, reference and blanks", "  <b> A&amp;B </b>  ", "A&B"},
        {"nbsp", "&nbsp;x&nbsp;&nbsp;y", "x y"},
        {"comment", "a<!-- c -->b", "ab"},
        {"comment without end stays", "<!--x-->y<!--z", "y<!--z"},
        {"script in any case", "<SCRIPT>x()</Script>ok", "ok"},
        {"script without end stays as a tag", "a<script>b", "a b"},
        {"line breaks", "a<br>b<BR/>c", "a b c"},
        {"line break at the start or after a blank", "<br>x <br>y", "x y"},
        {"two line breaks", "a<br><br>b", "a b"},
        {"tag becomes a blank", "a<span class=\"k\">b</span>c", "a b c"},
        {"lone angle bracket stays", "x<y", "x<y"},
        {"tag across comparison signs", "1 < 2 > 0", "1 0"},
        {"amp before lt", "&amp;lt;", "<"},
        {"amp not rescanned", "&amp;amp;", "&amp;"},
        {"quot and gt", "&quot;q&quot; &gt;", "\"q\" >"},
        {"references are case-sensitive", "&AMP; &Lt;", "&AMP; &Lt;"},
        {"white space runs", "a \t\r\n b\n\nc", "a b c"},
        {"full-width spaces at the ends", G("\u3000 \u3000张三\u3000\t"), G("张三")},
        {"full-width space inside stays", G("张\u3000三"), G("张\u3000三")},
        {"a tag never starts in a double-byte character", "\x81<b>", "\x81<b>"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(CleanImportCell(c.in), c.out) << c.name;
}

TEST(CleanImportCell, SingleByteTextPairsNothing) {
    EXPECT_EQ(CleanImportCell("\x81<b>", false), "\x81");
    EXPECT_EQ(CleanImportCell(" Jos\xE9 ", false), "Jos\xE9");
    EXPECT_EQ(CleanImportCell("\xA1\xA1x", false), "\xA1\xA1x");  // not a space in Latin-1
}

}  // namespace
}  // namespace tallux
