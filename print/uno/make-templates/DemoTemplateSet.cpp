#include "print/uno/make-templates/DemoTemplateSet.h"

#include <stdlib.h>

#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <set>
#include <system_error>

#include "print/PrintTemplate.h"
#include "print/TemplateFolder.h"
#include "text/GbkCodec.h"

namespace tallux {
namespace {

namespace fs = std::filesystem;

// How far a page read back may lie from the one described, in mm, and a
// font's size, in points (the .xls format keeps sizes in twentieths).
constexpr double kPageSlackMm = 0.5;
constexpr double kFontSlackPoints = 0.1;

// Characters no template name may hold: what no file name may hold, and
// the separators of the form bodies names travel in.
constexpr std::u16string_view kNameForbidden = u"/\\:*?\"<>|&%+=";

// To a tenth: 100 rather than 100.000000, 210 for the office's 210.01.
std::string Shortest(double value) {
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, std::round(value * 10) / 10);
    return ec == std::errc() ? std::string(buffer, end) : "?";
}

bool ReadWhole(const fs::path& file, std::string& bytes) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool WriteWhole(const fs::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return !out.fail();
}

std::string Trimmed(std::string_view text) {
    std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    std::size_t last = text.find_last_not_of(" \t\r");
    return std::string(text.substr(first, last - first + 1));
}

std::string UpperAscii(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// Why a manifest line cannot name a template, or empty.
std::string StemProblem(const std::string& stem, TemplateKind& kind, std::string& nameGbk) {
    std::optional<TemplateKind> found = TemplateKindFromFileNameCode(TemplateKindFromFileName(stem));
    if (!found) return "does not begin with a kind's prefix (LBL_, TAB_, IVC_)";
    kind = *found;
    std::string name = stem.substr(TemplateFilePrefix(kind).size());
    std::u16string characters = Utf8ToUtf16(name);
    nameGbk = Utf8ToGbk(name);
    if (name.empty() || name == "." || name == "..") return "has no name after its prefix";
    if (Utf16ToUtf8(characters) != name || GbkToUtf8(nameGbk) != name) return "is no name GBK can hold";
    if (nameGbk.size() > kTemplateNameLimit)
        return "has a name of over " + std::to_string(kTemplateNameLimit) + " GBK bytes";
    for (char16_t c : characters)
        if (c < 0x20 || c == 0x7F || kNameForbidden.find(c) != std::u16string_view::npos)
            return "has a name with a character no template name may hold";
    return {};
}

DemoTemplateSources Failed(std::string error) { return {{}, std::move(error)}; }

// Made and checked, or what went wrong.
std::string MakeWorkbook(SpreadsheetEngine& engine, const DemoTemplateSource& source, const fs::path& file) {
    const std::string what = file.filename().string() + ": ";
    if (!engine.CreateEmpty(file)) return what + "the office could not create the workbook";
    {
        std::unique_ptr<SpreadsheetDocument> document = engine.Open(file, false);
        if (!document) return what + "the office could not open the new workbook";
        std::string failed = ApplySheet(source.sheet, *document);
        if (!failed.empty()) return what + "the office refused " + failed;
        if (!document->Save()) return what + "the office could not save the workbook";
        document->Close();
    }
    std::unique_ptr<SpreadsheetDocument> saved = engine.Open(file, true);
    if (!saved) return what + "the saved workbook does not open";
    std::string problem;
    if (const std::optional<PageSetup>& page = source.sheet.page) {
        std::optional<PageSetup> kept = saved->Page();
        auto near = [](double a, double b) { return std::fabs(a - b) <= kPageSlackMm; };
        if (!kept || !near(kept->widthMm, page->widthMm) || !near(kept->heightMm, page->heightMm) ||
            !near(kept->leftMm, page->leftMm) || !near(kept->rightMm, page->rightMm) ||
            !near(kept->topMm, page->topMm) || !near(kept->bottomMm, page->bottomMm)) {
            problem = what + "the .xls format did not keep the page of " + Shortest(page->widthMm) + "x" +
                      Shortest(page->heightMm) + " mm" +
                      (kept ? ", it came back as " + Shortest(kept->widthMm) + "x" + Shortest(kept->heightMm) +
                                  " mm (its papers include A4, A5, A6, ISO B5 and 100x148)"
                            : std::string());
        }
    }
    // Each font step's first cell shows the font of the last step that
    // covers it.
    std::vector<const SheetDescription::Step*> fonts;
    for (const SheetDescription::Step& step : source.sheet.steps)
        if (std::holds_alternative<SheetDescription::Font>(step.action)) fonts.push_back(&step);
    for (const SheetDescription::Step* step : fonts) {
        if (!problem.empty()) break;
        const SheetDescription::CellRange& first = std::get<SheetDescription::Font>(step->action).range;
        const SheetDescription::Step* last = step;
        for (const SheetDescription::Step* later : fonts) {
            const SheetDescription::CellRange& r = std::get<SheetDescription::Font>(later->action).range;
            if (r.row1 <= first.row1 && first.row1 <= r.row2 && r.column1 <= first.column1 &&
                first.column1 <= r.column2)
                last = later;
        }
        const CellFont& font = std::get<SheetDescription::Font>(last->action).font;
        std::optional<CellFont> kept = saved->Font(first.row1, first.column1);
        if (!kept || kept->face != font.face || kept->bold != font.bold ||
            std::fabs(kept->points - font.points) > kFontSlackPoints)
            problem = what + last->origin + ": the .xls format did not keep the font" +
                      (kept ? ", it came back as \"" + Utf16ToUtf8(kept->face) + "\" " + Shortest(kept->points) +
                                  (kept->bold ? " bold" : "")
                            : std::string());
    }
    saved->Close();
    return problem;
}

}  // namespace

ClientDefinition DefinitionForClients(std::string_view utf8) {
    ClientDefinition result;
    int lineNumber = 0;
    for (std::size_t pos = 0; pos < utf8.size();) {
        std::size_t end = utf8.find('\n', pos);
        if (end == std::string_view::npos) end = utf8.size();
        std::string_view line = utf8.substr(pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        std::string gbk = Utf8ToGbk(line);
        std::string where = "line " + std::to_string(lineNumber) + ": ";
        if (line.find('\0') != std::string_view::npos) return {{}, where + "a zero byte"};
        if (Utf16ToUtf8(Utf8ToUtf16(line)) != line) return {{}, where + "no UTF-8"};
        if (GbkToUtf8(gbk) != line) return {{}, where + "a character GBK cannot hold"};
        result.gbk += gbk;
        result.gbk += "\r\n";
    }
    return result;
}

DemoTemplateSources ReadDemoTemplateSources(const fs::path& folder) {
    std::string manifest;
    if (!ReadWhole(folder / "manifest", manifest)) return Failed("cannot read " + (folder / "manifest").string());
    DemoTemplateSources sources;
    std::set<std::string> seen;  // stems in upper case: clients match names ignoring ASCII case
    int lineNumber = 0;
    for (std::size_t pos = 0; pos < manifest.size();) {
        std::size_t end = manifest.find('\n', pos);
        if (end == std::string::npos) end = manifest.size();
        std::string line = manifest.substr(pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        if (std::size_t comment = line.find('#'); comment != std::string::npos) line.erase(comment);
        std::string stem = Trimmed(line);
        if (stem.empty()) continue;
        const std::string where = "manifest:" + std::to_string(lineNumber) + ": \"" + stem + "\" ";

        DemoTemplateSource source;
        source.stem = stem;
        std::string nameGbk;
        if (std::string problem = StemProblem(stem, source.kind, nameGbk); !problem.empty())
            return Failed(where + problem);
        if (!seen.insert(UpperAscii(stem)).second) return Failed(where + "is named twice (letter case aside)");

        SheetParse sheet = ParseSheetFile(folder / (stem + ".sheet"));
        if (!sheet.sheet) return Failed(sheet.error);
        source.sheet = std::move(*sheet.sheet);
        // The office's own page would print a header and a footer.
        if (!source.sheet.page) return Failed(stem + ".sheet: no page (page WIDTHxHEIGHT, margins)");

        std::string text;
        if (!ReadWhole(folder / (stem + ".txt"), text))
            return Failed("cannot read " + (folder / (stem + ".txt")).string());
        ClientDefinition definition = DefinitionForClients(text);
        if (!definition.error.empty()) return Failed(stem + ".txt: " + definition.error);
        // Every template places its values through the list section.
        if (PrintTemplate::FromBytes(source.kind, nameGbk, definition.gbk, {})->ListEntries().empty())
            return Failed(stem + ".txt: no entry in a list section (<列表定义开始> … <列表定义结束>)");
        source.definition = std::move(definition.gbk);
        sources.templates.push_back(std::move(source));
    }
    if (sources.templates.empty()) return Failed("the manifest names no template");
    return sources;
}

std::string WriteDemoTemplates(SpreadsheetEngine& engine, const std::vector<DemoTemplateSource>& templates,
                               const fs::path& outDir) {
    std::error_code error;
    fs::path target = fs::absolute(outDir, error).lexically_normal();
    if (!target.has_filename()) target = target.parent_path();
    if (error || target.filename().empty() || target == target.root_path())
        return "no folder to write the set to: " + outDir.string();
    fs::create_directories(target.parent_path(), error);
    if (error) return "cannot make " + target.parent_path().string() + ": " + error.message();
    std::string pattern = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) return "cannot make a folder beside " + target.string();
    const fs::path staging = pattern;
    // A set for everyone to read, as a folder made the usual way would be.
    fs::permissions(staging,
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                        fs::perms::others_exec,
                    error);

    auto fail = [&](std::string problem) {
        fs::remove_all(staging, error);
        return problem;
    };
    if (!engine.Start()) return fail("the office could not be started");
    std::string problem;
    for (const DemoTemplateSource& source : templates) {
        problem = MakeWorkbook(engine, source, staging / (source.stem + ".xls"));
        if (problem.empty() && !WriteWhole(staging / (source.stem + ".txt"), source.definition))
            problem = "cannot write " + (staging / (source.stem + ".txt")).string();
        if (!problem.empty()) break;
    }
    engine.Quit();
    if (!problem.empty()) return fail(problem);

    // The old set steps aside, the new one takes its place, the old goes.
    const fs::path old = staging.string() + ".old";
    const bool hadSet = fs::exists(target, error);
    if (hadSet) {
        fs::rename(target, old, error);
        if (error) return fail("cannot move the old set aside: " + error.message());
    }
    fs::rename(staging, target, error);
    if (error) {
        std::string message = "cannot put the set in place: " + error.message();
        if (hadSet) fs::rename(old, target, error);
        return fail(message);
    }
    if (hadSet) fs::remove_all(old, error);
    return {};
}

}  // namespace tallux
