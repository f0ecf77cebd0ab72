#include "print/uno/make-templates/SheetDescription.h"

#include <array>
#include <charconv>
#include <fstream>
#include <iterator>
#include <span>
#include <type_traits>

#include "print/ExcelWorkbook.h"
#include "text/GbkCodec.h"

namespace tallux {
namespace {

namespace fs = std::filesystem;

// What an .xls sheet holds.
constexpr int kMostColumns = 256;
constexpr int kMostRows = 65536;
constexpr int kDeepestInclude = 4;

struct Token {
    std::string text;
    bool quoted = false;
};

// The line's words and quoted texts up to a comment; nullopt with error set
// when a quote is not closed or an escape is unknown.
std::optional<std::vector<Token>> Tokenize(std::string_view line, std::string& error) {
    std::vector<Token> tokens;
    std::size_t pos = 0;
    while (pos < line.size()) {
        char c = line[pos];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++pos;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            Token token{"", true};
            for (++pos;; ++pos) {
                if (pos >= line.size()) {
                    error = "a text without its closing quote";
                    return std::nullopt;
                }
                if (line[pos] == '"') break;
                if (line[pos] == '\\') {
                    char escaped = pos + 1 < line.size() ? line[++pos] : '\0';
                    if (escaped == 'n')
                        token.text += '\n';
                    else if (escaped == '"' || escaped == '\\')
                        token.text += escaped;
                    else {
                        error = "an unknown escape in a text (\\\" \\\\ \\n are known)";
                        return std::nullopt;
                    }
                } else {
                    token.text += line[pos];
                }
            }
            ++pos;
            tokens.push_back(std::move(token));
        } else {
            std::size_t end = line.find_first_of(" \t\r#\"", pos);
            if (end == std::string_view::npos) end = line.size();
            tokens.push_back({std::string(line.substr(pos, end - pos)), false});
            pos = end;
        }
    }
    return tokens;
}

// A decimal number within least..most (C locale; no "inf" or "nan").
std::optional<double> Number(std::string_view text, double least, double most) {
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    if (ec != std::errc() || end != text.data() + text.size() || !(value >= least && value <= most))
        return std::nullopt;
    return value;
}

std::optional<int> Whole(std::string_view text) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// "100x148" → 100, 148, each within least..most.
std::optional<std::pair<double, double>> Size(std::string_view text, double least, double most) {
    std::size_t x = text.find('x');
    if (x == std::string_view::npos) return std::nullopt;
    std::optional<double> first = Number(text.substr(0, x), least, most);
    std::optional<double> second = Number(text.substr(x + 1), least, most);
    if (!first || !second) return std::nullopt;
    return std::pair{*first, *second};
}

// One or two upper-case letters: the column, 1 for A, 27 for AA.
std::optional<int> ColumnOf(std::string_view letters) {
    if (letters.empty() || letters.size() > 2) return std::nullopt;
    int column = 0;
    for (char c : letters) {
        if (c < 'A' || c > 'Z') return std::nullopt;
        column = column * 26 + (c - 'A' + 1);
    }
    if (column > kMostColumns) return std::nullopt;
    return column;
}

std::optional<int> RowOf(std::string_view digits) {
    std::optional<int> row = Whole(digits);
    if (!row || *row < 1 || *row > kMostRows) return std::nullopt;
    return row;
}

// "B3" → row 3, column 2.
std::optional<std::pair<int, int>> Cell(std::string_view text) {
    std::size_t digits = text.find_first_of("0123456789");
    if (digits == std::string_view::npos) return std::nullopt;
    std::optional<int> column = ColumnOf(text.substr(0, digits)), row = RowOf(text.substr(digits));
    if (!column || !row) return std::nullopt;
    return std::pair{*row, *column};
}

std::optional<SheetDescription::CellRange> Range(std::string_view text) {
    std::size_t colon = text.find(':');
    std::optional<std::pair<int, int>> first = Cell(text.substr(0, colon));
    std::optional<std::pair<int, int>> last = colon == std::string_view::npos ? first : Cell(text.substr(colon + 1));
    if (!first || !last || last->first < first->first || last->second < first->second) return std::nullopt;
    return SheetDescription::CellRange{first->first, first->second, last->first, last->second};
}

// "A:K" or "C" (columns), "1:40" or "3" (rows): first and last, ascending.
template <typename Part>
std::optional<std::pair<int, int>> Span(std::string_view text, Part part) {
    std::size_t colon = text.find(':');
    std::optional<int> first = part(text.substr(0, colon));
    std::optional<int> last = colon == std::string_view::npos ? first : part(text.substr(colon + 1));
    if (!first || !last || *last < *first) return std::nullopt;
    return std::pair{*first, *last};
}

std::u16string Utf16(const std::string& utf8, bool& valid) {
    std::u16string text = Utf8ToUtf16(utf8);
    valid = Utf16ToUtf8(text) == utf8;
    return text;
}

class Parser {
public:
    explicit Parser(SheetDescription& sheet) : sheet_(sheet) {}

    // Empty when the text parsed, else the problem with its place.
    std::string Parse(std::string_view text, const std::string& fileName, const fs::path& folder, int depth) {
        int lineNumber = 0;
        for (std::size_t pos = 0; pos < text.size();) {
            std::size_t end = text.find('\n', pos);
            if (end == std::string_view::npos) end = text.size();
            std::string_view line = text.substr(pos, end - pos);
            pos = end + 1;
            origin_ = fileName + ":" + std::to_string(++lineNumber);
            std::string error;
            std::optional<std::vector<Token>> tokens = Tokenize(line, error);
            if (tokens && !tokens->empty()) {
                if ((*tokens)[0].text == "include" && !(*tokens)[0].quoted) {
                    std::string located;
                    error = Include(*tokens, folder, depth, located);
                    if (!located.empty()) return located;
                } else {
                    error = Directive(*tokens);
                }
            }
            if (!error.empty()) return origin_ + ": " + error;
        }
        return {};
    }

    void Finish() {
        if (!width_ && !margins_) return;
        PageSetup page;
        if (width_) page.widthMm = *width_, page.heightMm = *height_;
        if (margins_)
            page.leftMm = (*margins_)[0], page.rightMm = (*margins_)[1], page.topMm = (*margins_)[2],
            page.bottomMm = (*margins_)[3];
        sheet_.page = page;
    }

private:
    using Tokens = std::vector<Token>;
    using Handler = std::string (Parser::*)(const Tokens&);

    // The directives: the name, the words after it, the handler.
    struct Rule {
        std::string_view name;
        std::size_t leastArguments;
        std::size_t mostArguments;
        std::string_view usage;
        Handler handler;
    };
    static std::span<const Rule> Rules() {
        static constexpr Rule kRules[] = {
            {"sheet", 1, 1, "sheet \"NAME\"", &Parser::SheetName},
            {"page", 1, 1, "page WIDTHxHEIGHT", &Parser::Page},
            {"margins", 4, 4, "margins LEFT RIGHT TOP BOTTOM", &Parser::Margins},
            {"columns", 2, 2, "columns A:K CHARACTERS", &Parser::Columns},
            {"rows", 2, 2, "rows 1:40 POINTS", &Parser::Rows},
            {"font", 3, 4, "font RANGE \"FACE\" POINTS [bold]", &Parser::FontOf},
            {"align", 2, 4, "align RANGE [left|center|right] [top|middle|bottom] [wrap]", &Parser::AlignOf},
            {"border", 2, 3, "border RANGE POINTS [grid]", &Parser::BorderOf},
            {"merge", 1, 1, "merge RANGE", &Parser::MergeOf},
            {"text", 2, 2, "text CELL \"TEXT\"", &Parser::TextOf},
            {"repeat", 3, 3, "repeat ACROSSxDOWN COLUMNS ROWS", &Parser::Repeat},
        };
        return kRules;
    }

    std::string Directive(const Tokens& tokens) {
        for (const Rule& rule : Rules()) {
            if (tokens[0].quoted || tokens[0].text != rule.name) continue;
            std::size_t arguments = tokens.size() - 1;
            if (arguments < rule.leastArguments || arguments > rule.mostArguments)
                return "expected " + std::string(rule.usage);
            std::string error = (this->*rule.handler)(tokens);
            return error.empty() ? error : error + " (" + std::string(rule.usage) + ")";
        }
        return "unknown directive \"" + tokens[0].text + "\"";
    }

    // A problem of the include line itself, or in located one of the
    // included file, with its own place.
    std::string Include(const Tokens& tokens, const fs::path& folder, int depth, std::string& located) {
        if (tokens.size() != 2 || !tokens[1].quoted) return "expected include \"FILE\"";
        if (depth >= kDeepestInclude) return "includes nested deeper than " + std::to_string(kDeepestInclude);
        const std::string& name = tokens[1].text;
        if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
            return "an include names a file of the same folder";
        std::ifstream in(folder / name, std::ios::binary);
        if (!in) return "cannot read " + (folder / name).string();
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string here = origin_;
        located = Parse(text, name, folder, depth + 1);
        origin_ = here;
        return {};
    }

    std::string SheetName(const Tokens& tokens) {
        if (!tokens[1].quoted) return "the name in quotes";
        bool valid = false;
        sheet_.sheetName = Utf16(tokens[1].text, valid);
        if (!valid || sheet_.sheetName.empty()) return "no valid UTF-8 name";
        return {};
    }

    std::string Page(const Tokens& tokens) {
        std::optional<std::pair<double, double>> size = Size(tokens[1].text, 10, 2000);
        if (!size) return "a paper of 10 to 2000 mm each way";
        width_ = size->first;
        height_ = size->second;
        return {};
    }

    std::string Margins(const Tokens& tokens) {
        std::array<double, 4> margins{};
        for (std::size_t i = 0; i < 4; ++i) {
            std::optional<double> margin = Number(tokens[i + 1].text, 0, 100);
            if (!margin) return "margins of 0 to 100 mm";
            margins[i] = *margin;
        }
        margins_ = margins;
        return {};
    }

    std::string Columns(const Tokens& tokens) {
        std::optional<std::pair<int, int>> columns = Span(tokens[1].text, ColumnOf);
        std::optional<int> characters = Whole(tokens[2].text);
        if (!columns) return "no columns such as A:K";
        if (!characters || *characters < 1 || *characters > 255) return "a width of 1 to 255 characters";
        Add(SheetDescription::ColumnWidth{columns->first, columns->second, *characters});
        return {};
    }

    std::string Rows(const Tokens& tokens) {
        std::optional<std::pair<int, int>> rows = Span(tokens[1].text, RowOf);
        std::optional<double> points = Number(tokens[2].text, 1, 400);
        if (!rows) return "no rows such as 1:40";
        if (!points) return "a height of 1 to 400 points";
        Add(SheetDescription::RowHeight{rows->first, rows->second, *points});
        return {};
    }

    std::string FontOf(const Tokens& tokens) {
        std::optional<SheetDescription::CellRange> range = Range(tokens[1].text);
        std::optional<double> points = Number(tokens[3].text, 1, 409);
        if (!range) return "no range";
        if (!tokens[2].quoted || tokens[2].text.empty()) return "the face in quotes";
        if (!points) return "a size of 1 to 409 points";
        if (tokens.size() > 4 && tokens[4].text != "bold") return "only bold may follow the size";
        bool valid = false;
        CellFont font{Utf16(tokens[2].text, valid), *points, tokens.size() > 4};
        if (!valid) return "no valid UTF-8 face";
        return AddRepeated(*range, [&](SheetDescription::CellRange at) { return SheetDescription::Font{at, font}; });
    }

    std::string AlignOf(const Tokens& tokens) {
        std::optional<SheetDescription::CellRange> range = Range(tokens[1].text);
        if (!range) return "no range";
        // Each word sets one thing.
        struct Word {
            std::string_view word;
            void (*apply)(CellAlignment&);
        };
        static constexpr Word kWords[] = {
            {"left", [](CellAlignment& a) { a.horizontal = HorizontalAlignment::Left; }},
            {"center", [](CellAlignment& a) { a.horizontal = HorizontalAlignment::Center; }},
            {"right", [](CellAlignment& a) { a.horizontal = HorizontalAlignment::Right; }},
            {"top", [](CellAlignment& a) { a.vertical = VerticalAlignment::Top; }},
            {"middle", [](CellAlignment& a) { a.vertical = VerticalAlignment::Center; }},
            {"bottom", [](CellAlignment& a) { a.vertical = VerticalAlignment::Bottom; }},
            {"wrap", [](CellAlignment& a) { a.wrap = true; }},
        };
        CellAlignment alignment;
        for (std::size_t i = 2; i < tokens.size(); ++i) {
            const Word* found = nullptr;
            for (const Word& word : kWords)
                if (!tokens[i].quoted && tokens[i].text == word.word) found = &word;
            if (!found) return "unknown alignment \"" + tokens[i].text + "\"";
            found->apply(alignment);
        }
        return AddRepeated(*range, [&](SheetDescription::CellRange at) {
            return SheetDescription::Align{at, alignment};
        });
    }

    std::string BorderOf(const Tokens& tokens) {
        std::optional<SheetDescription::CellRange> range = Range(tokens[1].text);
        std::optional<double> points = Number(tokens[2].text, 0.1, 10);
        if (!range) return "no range";
        if (!points) return "lines of 0.1 to 10 points";
        if (tokens.size() > 3 && tokens[3].text != "grid") return "only grid may follow the width";
        bool grid = tokens.size() > 3;
        return AddRepeated(*range, [&](SheetDescription::CellRange at) {
            return SheetDescription::Border{at, *points, grid};
        });
    }

    std::string MergeOf(const Tokens& tokens) {
        std::optional<SheetDescription::CellRange> range = Range(tokens[1].text);
        if (!range || (range->row1 == range->row2 && range->column1 == range->column2))
            return "a range of two cells or more";
        return AddRepeated(*range, [](SheetDescription::CellRange at) { return SheetDescription::Merge{at}; });
    }

    std::string TextOf(const Tokens& tokens) {
        std::optional<std::pair<int, int>> cell = Cell(tokens[1].text);
        if (!cell) return "no cell";
        if (!tokens[2].quoted) return "the text in quotes";
        bool valid = false;
        std::u16string text = Utf16(tokens[2].text, valid);
        if (!valid) return "no valid UTF-8 text";
        return AddRepeated({cell->first, cell->second, cell->first, cell->second}, [&](SheetDescription::CellRange at) {
            return SheetDescription::Text{at.row1, at.column1, text};
        });
    }

    std::string Repeat(const Tokens& tokens) {
        std::optional<std::pair<double, double>> grid = Size(tokens[1].text, 1, 100);
        std::optional<int> columns = Whole(tokens[2].text), rows = Whole(tokens[3].text);
        auto whole = [](double value) { return value == static_cast<int>(value); };
        if (!grid || !whole(grid->first) || !whole(grid->second)) return "a grid of 1 to 100 each way";
        if (!columns || !rows || *columns < 0 || *rows < 0 || *columns > kMostColumns || *rows > kMostRows)
            return "steps of 0 or more, within the sheet";
        across_ = static_cast<int>(grid->first);
        down_ = static_cast<int>(grid->second);
        columnStep_ = *columns;
        rowStep_ = *rows;
        return {};
    }

    template <typename Action>
    void Add(Action action) {
        sheet_.steps.push_back({std::move(action), origin_});
    }

    // The step made by make for each place of the repeat grid; a problem
    // when a place lies past the sheet's last row or column.
    template <typename Make>
    std::string AddRepeated(SheetDescription::CellRange range, Make make) {
        for (int down = 0; down < down_; ++down) {
            for (int across = 0; across < across_; ++across) {
                SheetDescription::CellRange at = range;
                at.column1 += across * columnStep_, at.column2 += across * columnStep_;
                at.row1 += down * rowStep_, at.row2 += down * rowStep_;
                if (at.column2 > kMostColumns || at.row2 > kMostRows) return "repeated past the sheet's end";
                Add(make(at));
            }
        }
        return {};
    }

    SheetDescription& sheet_;
    std::string origin_;
    std::optional<double> width_, height_;
    std::optional<std::array<double, 4>> margins_;
    int across_ = 1, down_ = 1, columnStep_ = 0, rowStep_ = 0;
};

std::string RangeName(const SheetDescription::CellRange& range) {
    return ExcelWorkbook::CellReference(range.row1, range.column1) + ":" +
           ExcelWorkbook::CellReference(range.row2, range.column2);
}

// Runs one step; what it was when it failed, else empty.
std::string Run(const SheetDescription::Step& step, SpreadsheetDocument& document) {
    using S = SheetDescription;
    return std::visit(
        [&](const auto& action) -> std::string {
            using T = std::decay_t<decltype(action)>;
            if constexpr (std::is_same_v<T, S::ColumnWidth>) {
                for (int column = action.first; column <= action.last; ++column)
                    if (!document.SetColumnWidth(column, action.characters)) return "the width of a column";
            } else if constexpr (std::is_same_v<T, S::RowHeight>) {
                for (int row = action.first; row <= action.last; ++row)
                    if (!document.SetRowHeight(row, action.points)) return "the height of row " + std::to_string(row);
            } else if constexpr (std::is_same_v<T, S::Font>) {
                const S::CellRange& r = action.range;
                if (!document.SetFont(r.row1, r.column1, r.row2, r.column2, action.font)) return "font " + RangeName(r);
            } else if constexpr (std::is_same_v<T, S::Align>) {
                const S::CellRange& r = action.range;
                if (!document.SetAlignment(r.row1, r.column1, r.row2, r.column2, action.alignment))
                    return "align " + RangeName(r);
            } else if constexpr (std::is_same_v<T, S::Border>) {
                const S::CellRange& r = action.range;
                if (!document.SetBorders(r.row1, r.column1, r.row2, r.column2, action.points, action.grid))
                    return "border " + RangeName(r);
            } else if constexpr (std::is_same_v<T, S::Merge>) {
                const S::CellRange& r = action.range;
                if (!document.Merge(r.row1, r.column1, r.row2, r.column2)) return "merge " + RangeName(r);
            } else {
                if (!document.SetText(action.row, action.column, action.text))
                    return "text " + ExcelWorkbook::CellReference(action.row, action.column);
            }
            return {};
        },
        step.action);
}

}  // namespace

SheetParse ParseSheetText(std::string_view text, const std::string& fileName, const fs::path& folder) {
    SheetDescription sheet;
    Parser parser(sheet);
    std::string error = parser.Parse(text, fileName, folder, 0);
    if (!error.empty()) return {std::nullopt, error};
    parser.Finish();
    return {std::move(sheet), {}};
}

SheetParse ParseSheetFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {std::nullopt, "cannot read " + file.string()};
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return ParseSheetText(text, file.filename().string(), file.parent_path());
}

std::string ApplySheet(const SheetDescription& sheet, SpreadsheetDocument& document) {
    if (!sheet.sheetName.empty() && !document.RenameSheet(sheet.sheetName)) return "the sheet's name";
    if (sheet.page && !document.SetPage(*sheet.page)) return "the page";
    for (const SheetDescription::Step& step : sheet.steps) {
        std::string failed = Run(step, document);
        if (!failed.empty()) return step.origin + ": " + failed;
    }
    return {};
}

}  // namespace tallux
