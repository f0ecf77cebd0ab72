#include "server/TemplateLoad.h"

#include <sqlite3.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <utility>

#include "server/DatabaseError.h"
#include "server/ServerDatabase.h"
#include "server/SqliteStatement.h"
#include "server/TemplateAnswer.h"
#include "text/GbkCodec.h"

namespace tallux::server {

namespace {

bool IsControlOrUnsafe(unsigned char c) {
    // What no file name may hold, and what the form body or the list
    // answer would take apart.
    static constexpr std::string_view kUnsafe = "/\\:*?\"<>|&%+=";
    return c < 0x20 || c == 0x7F || kUnsafe.find(static_cast<char>(c)) != std::string_view::npos;
}

struct TemplateName {
    std::string_view utf8;
    std::string gbk;
    bool encodable;  // the GBK form reads back as the same text
};

// The rules a template name keeps, checked in this order.
struct NameRule {
    bool (*breaks)(const TemplateName& name);
    const char* problem;
};

constexpr NameRule kNameRules[] = {
    {[](const TemplateName& n) { return n.utf8.empty(); }, "the name is empty"},
    {[](const TemplateName& n) { return !n.encodable; }, "the name is not UTF-8 text that GBK can hold"},
    {[](const TemplateName& n) { return n.gbk.size() > kLongestTemplateName; }, "the name is longer than 31 GBK bytes"},
    {[](const TemplateName& n) { return n.utf8 == "." || n.utf8 == ".."; }, "the name is \".\" or \"..\""},
    {[](const TemplateName& n) {
         return std::any_of(n.utf8.begin(), n.utf8.end(),
                            [](char c) { return IsControlOrUnsafe(static_cast<unsigned char>(c)); });
     },
     "the name holds a control character or one of / \\ : * ? \" < > | & % + ="},
};

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return UpperAscii(x) == UpperAscii(y); });
}

std::string UpperAsciiCopy(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) c = UpperAscii(c);
    return upper;
}

// One file of a template, as its file name tells.
struct TemplatePart {
    int kind = -1;
    std::string nameUtf8;
    bool workbook = false;  // .xls; otherwise .txt
};

std::optional<TemplatePart> ClassifyFileName(std::string_view fileName) {
    if (fileName.size() < 8) return std::nullopt;
    TemplatePart file;
    for (int kind = 0; kind < 3; ++kind)
        if (EqualsIgnoringAsciiCase(fileName.substr(0, 4), kTemplatePrefixes[kind])) file.kind = kind;
    std::string_view extension = fileName.substr(fileName.size() - 4);
    if (file.kind < 0) return std::nullopt;
    if (EqualsIgnoringAsciiCase(extension, ".xls"))
        file.workbook = true;
    else if (!EqualsIgnoringAsciiCase(extension, ".txt"))
        return std::nullopt;
    file.nameUtf8 = std::string(fileName.substr(4, fileName.size() - 8));
    return file;
}

std::string Quoted(const std::filesystem::path& path) { return "\"" + path.string() + "\""; }

std::string ReadWhole(const std::filesystem::path& path, std::uintmax_t expectedBytes) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes;
    if (in) bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) throw TemplateFileError("cannot read " + Quoted(path));
    if (bytes.size() != expectedBytes)
        throw TemplateFileError(Quoted(path) + " changed while it was loaded (" + std::to_string(bytes.size()) +
                                " bytes, " + std::to_string(expectedBytes) + " before)");
    return bytes;
}

}  // namespace

std::optional<std::string> TemplateNameProblem(std::string_view nameUtf8) {
    TemplateName name{nameUtf8, Utf8ToGbk(nameUtf8), false};
    name.encodable = GbkToUtf8(name.gbk) == nameUtf8;
    for (const NameRule& rule : kNameRules)
        if (rule.breaks(name)) return std::string(rule.problem);
    return std::nullopt;
}

FolderTemplates ReadTemplateFolder(const std::filesystem::path& folder) {
    FolderTemplates result;
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        result.error = Quoted(folder) + " is not a folder";
        return result;
    }
    // Both files of each template, keyed by kind and the name in upper case:
    // the client matches file names ignoring ASCII case.
    struct Pair {
        std::vector<std::filesystem::path> workbooks;
        std::vector<std::filesystem::path> definitions;
        std::string nameUtf8;  // the workbook's
    };
    std::map<std::pair<int, std::string>, Pair> pairs;
    std::vector<std::filesystem::path> paths;
    std::filesystem::directory_iterator entries(folder, error);
    for (auto end = std::filesystem::directory_iterator(); !error && entries != end; entries.increment(error)) {
        std::error_code typeError;
        if (entries->is_regular_file(typeError)) paths.push_back(entries->path());
    }
    if (error) {
        result.error = "cannot list " + Quoted(folder) + ": " + error.message();
        return result;
    }
    std::sort(paths.begin(), paths.end());
    for (const std::filesystem::path& path : paths) {
        std::optional<TemplatePart> file = ClassifyFileName(path.filename().string());
        if (!file) continue;
        Pair& pair = pairs[{file->kind, UpperAsciiCopy(file->nameUtf8)}];
        (file->workbook ? pair.workbooks : pair.definitions).push_back(path);
        if (file->workbook) pair.nameUtf8 = file->nameUtf8;
    }

    std::vector<std::string> problems;
    for (auto& [key, pair] : pairs) {
        if (pair.workbooks.size() > 1 || pair.definitions.size() > 1) {
            std::string names;
            for (const auto* list : {&pair.workbooks, &pair.definitions})
                for (const std::filesystem::path& path : *list) names += " " + Quoted(path);
            problems.push_back("these files differ only in letter case and would be one template:" + names);
            continue;
        }
        if (pair.definitions.empty()) {
            result.warnings.push_back("skipped " + Quoted(pair.workbooks.front()) + ": no definition (.txt) beside it");
            continue;
        }
        if (pair.workbooks.empty()) {
            result.warnings.push_back("skipped " + Quoted(pair.definitions.front()) + ": no workbook (.xls) beside it");
            continue;
        }
        const std::filesystem::path& workbook = pair.workbooks.front();
        if (std::optional<std::string> problem = TemplateNameProblem(pair.nameUtf8)) {
            problems.push_back(Quoted(workbook) + ": " + *problem);
            continue;
        }
        TemplateFiles files;
        files.kind = key.first;
        files.name = Utf8ToGbk(pair.nameUtf8);
        files.definition = pair.definitions.front();
        files.workbook = workbook;
        std::error_code sizeError;
        files.definitionBytes = std::filesystem::file_size(files.definition, sizeError);
        if (!sizeError) files.workbookBytes = std::filesystem::file_size(files.workbook, sizeError);
        if (sizeError) {
            problems.push_back("cannot read the size of " + Quoted(files.definition) + " or " + Quoted(files.workbook) +
                               ": " + sizeError.message());
            continue;
        }
        // The client reads A + 1 definition bytes and wants A >= 1.
        if (files.definitionBytes < 2) {
            problems.push_back(Quoted(files.definition) + ": a definition needs at least 2 bytes, it has " +
                               std::to_string(files.definitionBytes));
            continue;
        }
        if (files.workbookBytes == 0) {
            problems.push_back(Quoted(files.workbook) + ": the workbook is empty");
            continue;
        }
        const std::uintmax_t answer = TemplateAnswerHead(files.definitionBytes, files.workbookBytes).size() +
                                      files.definitionBytes + files.workbookBytes;
        if (answer > kLongestTemplateAnswer) {
            problems.push_back(Quoted(workbook) + ": its answer of " + std::to_string(answer) +
                               " bytes would not fit the client's answer area (at most " +
                               std::to_string(kLongestTemplateAnswer) + ")");
            continue;
        }
        result.templates.push_back(std::move(files));
    }
    if (result.templates.size() > kMostTemplates)
        problems.push_back(Quoted(folder) + " holds " + std::to_string(result.templates.size()) +
                           " templates; the client takes at most " + std::to_string(kMostTemplates));
    std::sort(result.templates.begin(), result.templates.end(),
              [](const TemplateFiles& a, const TemplateFiles& b) { return a.workbook < b.workbook; });
    if (!problems.empty()) {
        std::string all;
        for (const std::string& problem : problems) all += (all.empty() ? "" : "\n") + problem;
        result.error = std::move(all);
    }
    return result;
}

void ReplaceSiteTemplates(sqlite3* db, std::string_view site, const std::vector<TemplateFiles>& templates,
                          std::int64_t now) {
    SqliteStatement(db, "DELETE FROM print_templates WHERE site_id = ?").Bind(1, site).Step();
    SqliteStatement insert(db,
                           "INSERT INTO print_templates(site_id, kind, name, definition, workbook, modified_at)"
                           " VALUES(?, ?, ?, ?, ?, ?)");
    for (const TemplateFiles& files : templates) {
        // One template's bytes at a time.
        insert.Reset();
        insert.Bind(1, site).Bind(2, files.kind).BindBlob(3, files.name);
        insert.BindBlob(4, ReadWhole(files.definition, files.definitionBytes));
        insert.BindBlob(5, ReadWhole(files.workbook, files.workbookBytes)).Bind(6, now).Step();
    }
}

FolderTemplates LoadTemplateFolder(ServerDatabase& db, std::string_view site, const std::filesystem::path& folder,
                                   std::int64_t now) {
    FolderTemplates result = ReadTemplateFolder(folder);
    if (result.error) return result;
    if (!db.SiteExists(site)) {
        result.error = "there is no site " + std::string(site) + " in the database";
        return result;
    }
    try {
        db.WriteDurably([&](sqlite3* handle) {
            ReplaceSiteTemplates(handle, site, result.templates, now);
            return ServerDatabase::WriteResult{};
        });
    } catch (const std::exception& e) {
        result.error = e.what();
    }
    return result;
}

}  // namespace tallux::server
