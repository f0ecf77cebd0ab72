// The template download's answers: the list and each template's files.
//
// The parsers, on the input and on the body of each scripted answer: every
// line after the first is one entry, the ones past the limit refused; a
// taken name is a single plain file name of at most 31 GBK bytes that reads
// back from its UTF-8 form; a template answer is taken only whole and
// within the answer area, and a well-formed answer of its files reads back.
//
// The whole download over the scripted answers (the list, then one answer
// per template): nothing is left beside DATA_MODEL, nothing of it but the
// files of downloaded templates changes, the old files go only when every
// listed template arrived, and each template downloaded last under its
// name is there with the sizes reported.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "fuzz/ScriptedConnections.h"
#include "print/TemplateDownload.h"
#include "print/TemplateFolder.h"
#include "text/GbkCodec.h"

namespace {

namespace fs = std::filesystem;
using namespace tallux;
using fuzz::Check;

// The list request and up to this many template requests.
constexpr std::size_t kMostAnswers = 6;

std::string UpperAscii(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

void CheckList(std::string_view answer) {
    const std::optional<std::vector<ListedTemplate>> listed = ParseTemplateList(answer);
    const std::size_t lineFeeds = static_cast<std::size_t>(std::count(answer.begin(), answer.end(), '\n'));
    Check(listed.has_value() == (lineFeeds >= 2), "a list taken without a second line or refused with one");
    if (!listed) return;
    Check(listed->size() == lineFeeds - 1, "list entries that are not the lines after the first");
    for (std::size_t i = 0; i < listed->size(); ++i) {
        const ListedTemplate& entry = (*listed)[i];
        Check(entry.nameGbk.find('\n') == std::string::npos, "a listed name across lines");
        Check(i < kTemplateListLimit || !entry.refusal.empty(), "a template past the limit taken");
        if (!entry.refusal.empty()) continue;
        Check(!entry.nameGbk.empty() && entry.nameGbk.size() <= kTemplateNameLimit, "a taken name of no fit size");
        const std::string utf8 = GbkToUtf8(entry.nameGbk);
        Check(Utf8ToGbk(utf8) == entry.nameGbk, "a taken name that does not read back");
        Check(utf8 != "." && utf8 != "..", "a folder name taken");
        Check(utf8.find_first_of("/\\:*?\"<>|&%+=") == std::string::npos, "a taken name with a forbidden character");
        Check(std::none_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }),
              "a taken name with a control");
        Check(fs::path(utf8).filename() == fs::path(utf8), "a taken name that is no single file name");
    }
}

void CheckTemplate(std::string_view answer) {
    const std::optional<TemplateFiles> files = ParseTemplateAnswer(answer);
    if (!files) return;
    Check(answer.starts_with("+0\n"), "a template from an answer that is no success");
    Check(files->definition.size() >= 2 && files->workbook.size() >= 1, "a template with an empty file");
    // The files follow the two length lines.
    const std::size_t firstLength = answer.find('\n', 3);
    const std::size_t filesStart = answer.find('\n', firstLength + 1) + 1;
    const std::string bytes = files->definition + files->workbook;
    Check(answer.substr(filesStart, bytes.size()) == bytes, "template files that are not the answer's bytes");
    const std::size_t end = filesStart + bytes.size();
    Check(end <= kTemplateAnswerCapacity - 1, "template files beyond the answer area");
    Check(!ParseTemplateAnswer(answer.substr(0, end - 1)), "a template taken without its last byte");
    const std::string canonical = "+0\n" + std::to_string(files->definition.size() - 1) + "\n" +
                                  std::to_string(files->workbook.size()) + "\n" + bytes;
    const std::optional<TemplateFiles> again = ParseTemplateAnswer(canonical);
    Check(again && again->definition == files->definition && again->workbook == files->workbook,
          "the files' own answer does not read back");
}

// The upper-cased "<prefix><name>" of a template file name, nullopt for a
// name that is no template file.
std::optional<std::string> TemplateStem(const std::string& fileName) {
    const std::string upper = UpperAscii(fileName);
    if (upper.size() <= 4 || !(upper.ends_with(".TXT") || upper.ends_with(".XLS"))) return std::nullopt;
    return upper.substr(0, upper.size() - 4);
}

std::map<std::string, std::string> FilesOf(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        bool exists = false;
        files[entry.path().filename().string()] = fuzz::ReadFileBytes(entry.path().string(), exists);
    }
    return files;
}

void CheckDownload(std::string_view input, bool keepOld) {
    fuzz::ClearScratch();
    const fs::path scratch = fuzz::ScratchDirectory();
    const fs::path folder = scratch / "DATA_MODEL";
    fs::create_directories(folder);
    const std::map<std::string, std::string> before = {
        {"TAB_OLD.xls", "old workbook"}, {"TAB_OLD.txt", "old definition"}, {"notes", "not a template"}};
    for (const auto& [name, bytes] : before) fuzz::WriteFileBytes((folder / name).string(), bytes);

    TemplateDownloadResult result;
    {
        fuzz::ScriptedConnections script(input, kMostAnswers);
        ServerAddress server("127.0.0.1", 80);
        TemplateDownloadOptions options;
        options.timeouts = {1000, 1000};
        result = DownloadTemplates(server, "8001", folder, keepOld, options);
        Check(script.Opened() >= 1 && script.Sent(0).ends_with("\r\n\r\nw=8001"), "no list request first");
    }

    std::size_t entries = 0;
    for ([[maybe_unused]] const fs::directory_entry& entry : fs::directory_iterator(scratch)) ++entries;
    Check(entries == 1, "something left beside DATA_MODEL");
    Check(!result.message.empty(), "a download without a message");
    Check(result.downloaded == static_cast<int>(std::count_if(result.items.begin(), result.items.end(),
                                                              [](const TemplateDownloadItem& item) {
                                                                  return item.result == TemplateFetch::Downloaded;
                                                              })),
          "a count that is not the downloaded items");
    const bool complete = !result.items.empty() && result.downloaded == static_cast<int>(result.items.size());
    Check((result.result == 0) == complete, "a result that does not say whether all arrived");

    // What the downloaded templates wrote: the last one under each name.
    std::map<std::string, const TemplateDownloadItem*> last;
    for (const TemplateDownloadItem& item : result.items)
        if (item.result == TemplateFetch::Downloaded)
            last[UpperAscii(std::string(TemplateFilePrefix(item.kind)) + GbkToUtf8(item.nameGbk))] = &item;
    const std::map<std::string, std::string> after = FilesOf(folder);
    for (const auto& [name, bytes] : after) {
        const std::optional<std::string> stem = TemplateStem(name);
        const auto writer = stem ? last.find(*stem) : last.end();
        if (writer == last.end()) {
            Check(before.count(name) && before.at(name) == bytes, "a file no download wrote changed or appeared");
            Check(!complete || keepOld, "an old file kept after a complete download");
            continue;
        }
        const bool definition = UpperAscii(name).ends_with(".TXT");
        Check(bytes.size() == (definition ? writer->second->definitionBytes : writer->second->workbookBytes),
              "a downloaded file of another size than reported");
    }
    for (const auto& [stem, item] : last) {
        const std::string exact = std::string(TemplateFilePrefix(item->kind)) + GbkToUtf8(item->nameGbk);
        Check(after.count(exact + ".xls") && after.count(exact + ".txt"), "a downloaded template not in the folder");
    }
    if (!complete)
        for (const auto& [name, bytes] : before)
            Check(after.count(name) || (TemplateStem(name) && last.count(*TemplateStem(name))),
                  "an old file gone after an incomplete download");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzz::AsText(data, size);
    CheckList(input);
    CheckTemplate(input);
    for (std::string_view part : fuzz::SplitInput(input, fuzz::ScriptedConnections::kSeparator, kMostAnswers)) {
        CheckList(fuzz::AnswerBody(part));
        CheckTemplate(fuzz::AnswerBody(part));
    }
    CheckDownload(input, !input.empty() && (static_cast<unsigned char>(input.back()) & 1));
    return 0;
}
