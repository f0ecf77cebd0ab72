#pragma once

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/LoginSession.h"
#include "net/TcpConnection.h"
#include "print/TemplateKinds.h"

namespace tallux {

// The print templates the server holds for the site (ECGetSysModel): first
// the list, then each template's two files, one request each.
//
// Nothing in the DATA_MODEL folder changes before every file of a template
// has arrived whole: the files are written to a staging folder beside it
// and renamed in, replacing the template's files in any letter case. Old
// templates are deleted only when every listed template arrived, so a
// download cut short leaves the operator with the templates they had.

inline constexpr const char* kTemplateDownloadPath = "/cgi-bin/DIzur.dll?ECGetSysModel";
// The answer area of one request (the list or one template).
inline constexpr std::size_t kTemplateAnswerCapacity = 8096000;
// Listed templates past this many are not taken.
inline constexpr std::size_t kTemplateListLimit = 500;

// Results besides the transport's (<= 0, see HttpPostText).
inline constexpr int kTemplateListWithoutEntries = -2;  // no line after the first
inline constexpr int kTemplateDownloadIncomplete = -7;  // some listed template did not arrive

// One line of the list answer: "<kind digit><GBK name>", "0" invoice, "1"
// waybill, any other byte label. A name the client will not take (empty,
// over 31 bytes, no GBK, "." or "..", a character no file name may hold
// or one of "&%+=", a control; checked on the decoded characters) keeps
// its bytes here with refusal saying why (UTF-8).
struct ListedTemplate {
    TemplateKind kind = TemplateKind::Label;
    std::string nameGbk;
    std::string refusal;  // empty: the name is taken
};

// The list answer: its LF-ended lines after the first, trailing CR
// stripped, at most kTemplateListLimit taken. The next kTemplateListLimit
// lines are listed as refused, so the operator sees what was left out;
// lines after those are not read (a list of millions of empty lines would
// otherwise fill the memory). nullopt when the answer has no second line.
std::optional<std::vector<ListedTemplate>> ParseTemplateList(std::string_view answer);

// A template answer "+0\nA\nB\n" then A + 1 bytes of definition and B bytes
// of workbook. nullopt unless A >= 1, B >= 1, all of it fits the answer
// area (kTemplateAnswerCapacity - 1 bytes) and all of it arrived; bytes
// after the workbook are ignored.
struct TemplateFiles {
    std::string definition;  // A + 1 bytes
    std::string workbook;    // B bytes
};
std::optional<TemplateFiles> ParseTemplateAnswer(std::string_view answer);

enum class TemplateFetch {
    Downloaded,  // both files are in DATA_MODEL
    Failed,      // no valid answer, or the files could not be written
    Refused,     // the listed name is one the client does not take
};

struct TemplateDownloadItem {
    TemplateKind kind = TemplateKind::Label;
    std::string nameGbk;  // as listed
    TemplateFetch result = TemplateFetch::Failed;
    std::size_t definitionBytes = 0;
    std::size_t workbookBytes = 0;
    std::string message;  // why it failed or was refused (UTF-8); empty when downloaded
};

struct TemplateDownloadResult {
    // 0: every listed template arrived; kTemplateDownloadIncomplete: some
    // did not; kTemplateListWithoutEntries; or the transport's result of
    // the list request (< 0; -1 also for an empty answer and for a
    // redirected request whose answer is still no list).
    int result = 0;
    std::vector<TemplateDownloadItem> items;  // list order
    int downloaded = 0;
    // What the command shows (UTF-8): "共下载更新 %d 个打印模版。", the
    // incomplete text, the empty-list text or the unreachable-server text.
    std::string message;
};

struct TemplateDownloadOptions {
    TransportTimeouts timeouts{60000, 300000};
    // Called on the downloading thread after each listed template:
    // done of total handled so far, and the one just handled.
    std::function<void(std::size_t done, std::size_t total, const TemplateDownloadItem& item)> progress;
    // Set from another thread to stop before the next template; what
    // arrived so far is kept, old templates are not deleted.
    const std::atomic<bool>* stop = nullptr;
};

// Downloads every template listed for site into folder (DATA_MODEL). A
// redirect answer to the list request moves server, as with the login.
// keepOldTemplates: emskind.txt's "下载模板时不删除旧模板=1"; otherwise
// the plain files of folder that no listed template wrote are deleted
// once every listed template arrived.
TemplateDownloadResult DownloadTemplates(ServerAddress& server, std::string_view site,
                                         const std::filesystem::path& folder, bool keepOldTemplates,
                                         const TemplateDownloadOptions& options = {});

}  // namespace tallux
