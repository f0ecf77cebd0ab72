#include "print/TemplateDownload.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <system_error>
#include <utility>

#include "net/HttpTransport.h"
#include "net/SharedFileFetch.h"
#include "print/TemplateFolder.h"
#include "store/DurableFile.h"
#include "text/GbkCodec.h"

namespace tallux {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kDefinitionExtension = ".txt";
constexpr std::string_view kWorkbookExtension = ".xls";
constexpr std::string_view kTemplateAnswerStart = "+0\n";
// More digits than any length the answer area can hold.
constexpr std::size_t kLengthDigits = 9;

constexpr std::string_view kPastTheLimit = "列表超过 500 个模版，其后的不下载。";
constexpr std::string_view kBadAnswer = "服务器返回的模版数据不完整或不正确。";
constexpr std::string_view kNotWritten = "模版文件无法写入。";
constexpr std::string_view kStopped = "下载已停止。";
constexpr std::string_view kNothingListed = "服务器没有可下载的打印模版。";

// The names the client refuses, checked in this order on the listed GBK
// name and, from the third rule on, on its characters: a GBK trail byte
// may be 0x5C or 0x7C, so a byte of a name is no character of it. A name
// that passes is a plain file name (after the kind's prefix) on any file
// system the client meets, and means the same in every request.
//   rule                                          why
//   empty                                         there is no template to name
//   over kTemplateNameLimit (31) bytes            no listing could show it
//   bytes that are no GBK text                    it has no file name
//   "." or ".."                                   (reserved) names of folders
//   / \ : * ? " < > |                             no file name holds them everywhere
//   & % + =                                       a server reading the form undecoded splits there
//   a control character (below 0x20, 0x7F..0x9F)  no file name should hold one
struct NameRule {
    bool (*refuses)(std::string_view gbk, std::u16string_view characters);
    std::string_view message;
};

bool IsForbidden(char16_t c) { return std::u16string_view(u"/\\:*?\"<>|&%+=").find(c) != std::u16string_view::npos; }
bool IsControl(char16_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

constexpr NameRule kNameRules[] = {
    {[](std::string_view gbk, std::u16string_view) { return gbk.empty(); }, "模版名称为空。"},
    {[](std::string_view gbk, std::u16string_view) { return gbk.size() > kTemplateNameLimit; },
     "模版名称超过 31 个字节。"},
    {[](std::string_view gbk, std::u16string_view) { return !GbkToUtf8Exactly(gbk); },
     "模版名称不是有效的 GBK 文字。"},
    {[](std::string_view, std::u16string_view c) { return c == u"." || c == u".."; }, "模版名称不能是 . 或 .. 。"},
    {[](std::string_view, std::u16string_view c) { return std::any_of(c.begin(), c.end(), IsForbidden); },
     "模版名称含有文件名或请求中不能使用的字符。"},
    {[](std::string_view, std::u16string_view c) { return std::any_of(c.begin(), c.end(), IsControl); },
     "模版名称含有控制字符。"},
};

std::string NameRefusal(std::string_view nameGbk) {
    const std::u16string characters = GbkToUtf16(nameGbk);
    for (const NameRule& rule : kNameRules)
        if (rule.refuses(nameGbk, characters)) return std::string(rule.message);
    return {};
}

TemplateKind KindOfDigit(char digit) {
    if (digit == '0') return TemplateKind::Invoice;
    if (digit == '1') return TemplateKind::Waybill;
    return TemplateKind::Label;
}

// A decimal length ending its line: 1 to kLengthDigits digits, then LF.
std::optional<std::size_t> ReadLengthLine(std::string_view answer, std::size_t& pos) {
    const std::size_t start = pos;
    std::size_t value = 0;
    while (pos < answer.size() && answer[pos] >= '0' && answer[pos] <= '9') {
        if (pos - start == kLengthDigits) return std::nullopt;
        value = value * 10 + static_cast<std::size_t>(answer[pos++] - '0');
    }
    if (pos == start || pos >= answer.size() || answer[pos] != '\n') return std::nullopt;
    ++pos;
    return value;
}


// The folder's entries that are no folders (symbolic links not followed
// into one), by name; nullopt when the folder cannot be read to its end.
std::optional<std::vector<std::string>> FileNames(const fs::path& folder) {
    std::error_code error;
    fs::directory_iterator it(folder, error);
    if (error) return std::nullopt;
    std::vector<std::string> names;
    while (it != fs::directory_iterator()) {
        std::error_code typeError;
        if (!it->is_directory(typeError)) names.push_back(it->path().filename().string());
        it.increment(error);
        if (error) return std::nullopt;
    }
    return names;
}

void SyncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// A new file holding bytes, on the disk before it is renamed anywhere.
bool WriteNewFile(const fs::path& path, std::string_view bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    return ok;
}

// The folder a download writes into before anything goes into DATA_MODEL:
// beside it, so that the renames stay on one file system; removed with
// whatever is left in it when the download ends, however it ends.
class StagingFolder {
public:
    explicit StagingFolder(const fs::path& folder) {
        std::string pattern = folder.string() + ".download-XXXXXX";
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~StagingFolder() {
        std::error_code ignored;
        if (!path_.empty()) fs::remove_all(path_, ignored);
    }
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;

    bool Made() const { return !path_.empty(); }
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

// Everything of one download after the list arrived.
class TemplateWriter {
public:
    explicit TemplateWriter(fs::path folder) : folder_(std::move(folder)) {}

    bool Ready() {
        std::error_code error;
        fs::create_directories(folder_, error);
        if (error || !fs::is_directory(folder_, error)) return false;
        staging_.emplace(folder_);
        return staging_->Made();
    }

    // Puts the template's two files into the folder under its listed name,
    // replacing the files of the same template in any ASCII case. False
    // when some file could not be written; when that happened before the
    // renames, the folder is as it was.
    bool Install(TemplateKind kind, std::string_view nameGbk, const TemplateFiles& files) {
        const std::string stem = std::string(TemplateFilePrefix(kind)) + GbkToUtf8(nameGbk);
        const std::pair<std::string, std::string_view> parts[] = {
            {stem + std::string(kWorkbookExtension), files.workbook},
            {stem + std::string(kDefinitionExtension), files.definition},
        };
        for (const auto& [name, bytes] : parts) {
            std::error_code ignored;
            fs::remove(staging_->Path() / name, ignored);
            if (!WriteNewFile(staging_->Path() / name, bytes)) return false;
        }
        for (const auto& [name, bytes] : parts) {
            std::error_code error;
            fs::rename(staging_->Path() / name, folder_ / name, error);
            if (error) return false;
            written_.insert(name);
            RemoveCaseVariants(name);
        }
        return true;
    }

    // Deletes the folder's files that this download did not write.
    void RemoveOldFiles() {
        const std::optional<std::vector<std::string>> names = FileNames(folder_);
        if (!names) return;
        for (const std::string& name : *names) {
            std::error_code ignored;
            if (!written_.count(name)) fs::remove(folder_ / name, ignored);
        }
    }

    void Finish() {
        SyncFolder(folder_);
        staging_.reset();
    }

private:
    void RemoveCaseVariants(const std::string& name) {
        const std::optional<std::vector<std::string>> names = FileNames(folder_);
        if (!names) return;
        for (const std::string& other : *names) {
            std::error_code ignored;
            if (other != name && SameFileNameIgnoringAsciiCase(other, name)) fs::remove(folder_ / other, ignored);
        }
    }

    fs::path folder_;
    std::optional<StagingFolder> staging_;
    std::set<std::string> written_;
};

// The failure text of a list request, worded as operators know it ("Ret"
// is the request's result).
std::string ListFailureText(std::string_view opening, const Endpoint& endpoint, int result) {
    return std::string(opening) + "\r\n" + endpoint.host + ":" + std::to_string(endpoint.port) +
           "  Ret:" + std::to_string(result) + "\r\n────────────────\r\n检查varno_reg中注册是否正确?";
}

// A list request that got no answer to read: its transport result, or -1
// for an empty or unreadable answer (0 would read as success).
int ListFailureResult(int transportResult) { return transportResult < 0 ? transportResult : -1; }

std::string CountText(int downloaded, int failed) {
    std::string text = "共下载更新 " + std::to_string(downloaded) + " 个打印模版。";
    if (failed > 0) text += "\r\n另有 " + std::to_string(failed) + " 个模版下载失败，原有模版未删除。";
    return text;
}

void FetchOne(const ServerAddress& server, const std::string& listBody, TemplateWriter& writer,
              const TransportTimeouts& timeouts, TemplateDownloadItem& item) {
    const std::string body =
        listBody + "&cmodel=" + FormEncode(item.nameGbk) + "&ntype=" + std::to_string(static_cast<int>(item.kind));
    const HttpAnswer answer =
        HttpPostText(server.Current(), kTemplateDownloadPath, body, kTemplateAnswerCapacity, timeouts);
    if (answer.result < 0) {
        item.message = TransportErrorText(answer.result);
        return;
    }
    const std::optional<TemplateFiles> files = ParseTemplateAnswer(answer.body);
    if (!files) {
        item.message = std::string(kBadAnswer);
        return;
    }
    if (!writer.Install(item.kind, item.nameGbk, *files)) {
        item.message = std::string(kNotWritten);
        return;
    }
    item.result = TemplateFetch::Downloaded;
    item.definitionBytes = files->definition.size();
    item.workbookBytes = files->workbook.size();
}

}  // namespace

std::optional<std::vector<ListedTemplate>> ParseTemplateList(std::string_view answer) {
    const std::size_t firstEnd = answer.find('\n');
    if (firstEnd == std::string_view::npos) return std::nullopt;
    std::string_view rest = answer.substr(firstEnd + 1);
    if (rest.find('\n') == std::string_view::npos) return std::nullopt;
    std::vector<ListedTemplate> listed;
    for (std::size_t end = rest.find('\n'); end != std::string_view::npos && listed.size() < 2 * kTemplateListLimit;
         end = rest.find('\n')) {
        std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        ListedTemplate entry;
        if (!line.empty()) {
            entry.kind = KindOfDigit(line.front());
            entry.nameGbk = std::string(line.substr(1));
        }
        entry.refusal = listed.size() >= kTemplateListLimit ? std::string(kPastTheLimit) : NameRefusal(entry.nameGbk);
        listed.push_back(std::move(entry));
    }
    return listed;
}

std::optional<TemplateFiles> ParseTemplateAnswer(std::string_view answer) {
    if (!answer.starts_with(kTemplateAnswerStart)) return std::nullopt;
    std::size_t pos = kTemplateAnswerStart.size();
    const std::optional<std::size_t> definitionLength = ReadLengthLine(answer, pos);
    if (!definitionLength) return std::nullopt;
    const std::optional<std::size_t> workbookLength = ReadLengthLine(answer, pos);
    if (!workbookLength || *definitionLength < 1 || *workbookLength < 1) return std::nullopt;
    const std::size_t definitionBytes = *definitionLength + 1;
    // Both lengths have at most kLengthDigits digits: no sum overflows.
    const std::size_t whole = pos + definitionBytes + *workbookLength;
    if (whole > kTemplateAnswerCapacity - 1 || answer.size() < whole) return std::nullopt;
    return TemplateFiles{std::string(answer.substr(pos, definitionBytes)),
                         std::string(answer.substr(pos + definitionBytes, *workbookLength))};
}

TemplateDownloadResult DownloadTemplates(ServerAddress& server, std::string_view site,
                                         const std::filesystem::path& folder, bool keepOldTemplates,
                                         const TemplateDownloadOptions& options) {
    TemplateDownloadResult outcome;
    const std::string listBody = "w=" + FormEncode(site);
    auto requestList = [&] {
        return HttpPostText(server.Current(), kTemplateDownloadPath, listBody, kTemplateAnswerCapacity,
                            options.timeouts);
    };

    HttpAnswer list = requestList();
    if (list.result <= 0) {
        outcome.result = ListFailureResult(list.result);
        outcome.message = ListFailureText("未能读取服务器数据,更新失败。", server.Current(), list.result);
        return outcome;
    }
    // An answer that is no list but an address moves this and every later
    // request there, once; an answer that is neither is read as a list.
    if (!list.body.starts_with('+') && server.ApplyRedirect(list.body)) {
        list = requestList();
        if (list.result <= 0 || !list.body.starts_with('+')) {
            outcome.result = ListFailureResult(list.result);
            outcome.message = ListFailureText("未能读取数据,更新失败。", server.Current(), list.result);
            return outcome;
        }
    }

    std::optional<std::vector<ListedTemplate>> listed = ParseTemplateList(list.body);
    if (!listed) {
        outcome.result = kTemplateListWithoutEntries;
        outcome.message = std::string(kNothingListed);
        return outcome;
    }

    // Nothing of DATA_MODEL is touched before the list has arrived.
    fs::path target = folder;
    if (target.filename().empty()) target = target.parent_path();
    TemplateWriter writer(target);
    const bool ready = writer.Ready();
    bool stopped = false;
    for (const ListedTemplate& entry : *listed) {
        TemplateDownloadItem& item = outcome.items.emplace_back();
        item.kind = entry.kind;
        item.nameGbk = entry.nameGbk;
        stopped = stopped || (options.stop && options.stop->load());
        if (!entry.refusal.empty()) {
            item.result = TemplateFetch::Refused;
            item.message = entry.refusal;
        } else if (stopped) {
            item.message = std::string(kStopped);
            continue;
        } else if (!ready) {
            item.message = std::string(kNotWritten);
        } else {
            FetchOne(server, listBody, writer, options.timeouts, item);
        }
        if (item.result == TemplateFetch::Downloaded) ++outcome.downloaded;
        if (options.progress) options.progress(outcome.items.size(), listed->size(), item);
    }

    const int failed = static_cast<int>(outcome.items.size()) - outcome.downloaded;
    if (failed == 0 && !keepOldTemplates) writer.RemoveOldFiles();
    if (ready) writer.Finish();
    outcome.result = failed == 0 ? 0 : kTemplateDownloadIncomplete;
    outcome.message = CountText(outcome.downloaded, failed);
    return outcome;
}

}  // namespace tallux
