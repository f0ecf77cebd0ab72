#include "print/SheetReader.h"

#include <expat.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#include <zip.h>
#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "print/SheetReaderAnswer.h"
#include "print/SheetReaderProcess.h"
#include "text/CsvText.h"
#include "text/GbkCodec.h"
#include "text/ImportText.h"

namespace tallux {
namespace {

constexpr const char* kOpenFailed = "文件打开错误。";
constexpr const char* kUnknownKind = "不能导入这种文件，只能导入 .xls、.xlsx 或 .csv 文件。";
constexpr const char* kNoMemory = "内存不足(文件太大?)。";
constexpr const char* kXlsDamaged = "Excel 文件已损坏，或不是 .xls 格式的工作簿，无法读取。";
constexpr const char* kXlsProtected = "Excel 文件有密码保护，无法读取。";
constexpr const char* kXlsxDamaged = "Excel 文件已损坏，或不是 .xlsx 格式的工作簿，无法读取。";
constexpr const char* kXlsxDoctype = "Excel 文件含有文档类型声明(DOCTYPE)，拒绝读取。";
constexpr const char* kXlsxTooLarge = "Excel 文件解压后的内容太大，拒绝读取。";
constexpr const char* kNoSheet = "Excel 文件中没有工作表。";
constexpr const char* kXlsTimedOut = "读取 Excel 文件超时，已停止读取。";
constexpr const char* kXlsTooLarge = "Excel 文件的内容太大，拒绝读取。";
constexpr const char* kXlsNoReader = "无法读取 Excel 文件(不能启动读取程序 tallux-sheet-reader)。";
constexpr const char* kXlsReaderBroken = "无法读取 Excel 文件(读取程序异常结束)。";

// The largest sheet an .xlsx file may describe.
constexpr std::size_t kXlsxMostRows = 1'048'576;
constexpr std::size_t kXlsxMostColumns = 16'384;
constexpr int kMostXmlDepth = 64;
// A 1904-based workbook counts its days from 1904-01-01.
constexpr double kDays1904 = 1462;

SheetReadResult Failure(std::string message) { return {std::nullopt, std::move(message)}; }

std::string TooManyCells(std::size_t most) {
    char text[96];
    std::snprintf(text, sizeof text, "表格太大，单元格超过 %zu 个。", most);
    return text;
}

// The rows of a sheet, grown cell by cell within the cell budget. Empty
// values are not stored: rows end at their last used cell.
class SheetBuilder {
public:
    explicit SheetBuilder(std::size_t mostCells) : most_(mostCells) {}

    // row and column from 1; false when the budget does not allow it.
    bool Put(std::size_t row, std::size_t column, CellValue value) {
        if (value.kind == CellValue::Kind::Empty) return true;
        if (rows_.size() < row) {
            if (!Spend(row - rows_.size())) return false;
            rows_.resize(row);
        }
        std::vector<CellValue>& cells = rows_[row - 1];
        if (cells.size() < column) {
            if (!Spend(column - cells.size())) return false;
            cells.resize(column);
        }
        cells[column - 1] = std::move(value);
        return true;
    }

    // A whole row after the last one.
    bool AppendRow(std::vector<CellValue> cells) {
        if (!Spend(1 + cells.size())) return false;
        rows_.push_back(std::move(cells));
        return true;
    }

    std::vector<std::vector<CellValue>> Take() { return std::move(rows_); }

private:
    bool Spend(std::size_t cells) {
        if (cells > most_ - spent_) return false;
        spent_ += cells;
        return true;
    }

    std::size_t most_;
    std::size_t spent_ = 0;
    std::vector<std::vector<CellValue>> rows_;
};

SheetReadResult Sheet(SheetBuilder& builder, const char* reader) { return {SheetRows{builder.Take(), reader}, {}}; }

bool ReadNumber(std::string_view text, double& number) {
    const char* end = text.data() + text.size();
    auto [ptr, error] = std::from_chars(text.data(), end, number);
    return error == std::errc() && ptr == end;
}

template <typename Int>
bool ReadInteger(std::string_view text, Int& value) {
    const char* end = text.data() + text.size();
    auto [ptr, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && ptr == end && !text.empty();
}

// ---- .xls ----------------------------------------------------------------

std::filesystem::path XlsReaderProgram(const SheetReadOptions& options) {
    if (!options.xlsReader.empty()) return options.xlsReader;
    if (const char* named = std::getenv("TALLUX_SHEET_READER"); named && *named) return named;
    return SheetReaderBesideExecutable();
}

// The message for a reader that ended without rows.
std::string XlsFailure(SheetReaderExit status, const SheetReadOptions& options) {
    switch (status) {
    case SheetReaderExit::OpenFailed: return kOpenFailed;
    case SheetReaderExit::Protected: return kXlsProtected;
    case SheetReaderExit::NoSheet: return kNoSheet;
    case SheetReaderExit::TooManyCells: return TooManyCells(options.mostCells);
    case SheetReaderExit::NoMemory: return kNoMemory;
    case SheetReaderExit::Rows:
    case SheetReaderExit::Usage: return kXlsReaderBroken;
    case SheetReaderExit::Damaged: break;
    }
    return kXlsDamaged;
}

// The workbook open as fd, read by the reader program.
SheetReadResult ReadXls(int fd, const SheetReadOptions& options) {
    const std::filesystem::path program = XlsReaderProgram(options);
    if (program.empty()) return Failure(kXlsNoReader);
    const SheetReaderProcess run = RunSheetReader(
        program, {"--most-cells", std::to_string(options.mostCells), "/proc/self/fd/0"}, fd, options.xlsDeadline,
        static_cast<std::size_t>(std::min<std::uint64_t>(options.mostPartBytes, SIZE_MAX)));
    switch (run.end) {
    case SheetReaderProcess::End::NotStarted: return Failure(kXlsNoReader);
    case SheetReaderProcess::End::TimedOut: return Failure(kXlsTimedOut);
    case SheetReaderProcess::End::TooMuchOutput: return Failure(kXlsTooLarge);
    case SheetReaderProcess::End::Signalled:
        // Out of processor time is a file that takes too long; any other
        // signal a file the reader could not cope with.
        return Failure(run.code == SIGXCPU ? kXlsTimedOut : kXlsDamaged);
    case SheetReaderProcess::End::Exited: break;
    }
    const std::optional<SheetReaderExit> status = SheetReaderExitOf(run.code);
    // A status of no reader's own: a sanitizer or the runtime stopped it.
    if (!status) return Failure(kXlsDamaged);
    if (*status != SheetReaderExit::Rows) return Failure(XlsFailure(*status, options));
    std::optional<SheetCells> rows = DecodeSheetAnswer(run.output, options.mostCells);
    if (!rows) return Failure(kXlsReaderBroken);
    return {SheetRows{std::move(*rows), "xls"}, {}};
}

SheetReadResult ReadXlsFile(const std::filesystem::path& file, const SheetReadOptions& options) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Failure(kOpenFailed);
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    return ReadXls(fd, options);
}

// Bytes in memory reach the reader as an anonymous file.
SheetReadResult ReadXlsBytes(std::string_view bytes, const SheetReadOptions& options) {
    const int fd = memfd_create("sheet", MFD_CLOEXEC);
    if (fd < 0) return Failure(kOpenFailed);
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote <= 0) return Failure(kOpenFailed);
        done += static_cast<std::size_t>(wrote);
    }
    return ReadXls(fd, options);
}

// ---- .xlsx ---------------------------------------------------------------

enum class XlsxFailure { None, Missing, Damaged, Doctype, TooLarge, TooManyCells };

// Receives the elements of one XML part; names are local names (the
// namespace dropped). A handler that returns false from Start or End stops
// the part with failure_.
class XmlHandler {
public:
    virtual ~XmlHandler() = default;
    virtual bool Start(std::string_view name, const XML_Char** attributes) = 0;
    virtual bool End(std::string_view name) = 0;
    virtual void Text(std::string_view) {}

    XlsxFailure failure_ = XlsxFailure::Damaged;  // why a handler stopped
};

// Namespaced names arrive as "uri\x01local".
constexpr char kNamespaceSeparator = '\x01';

std::string_view LocalName(const XML_Char* name) {
    std::string_view full(name);
    const std::size_t cut = full.rfind(kNamespaceSeparator);
    return cut == std::string_view::npos ? full : full.substr(cut + 1);
}

std::string_view NamespaceOf(const XML_Char* name) {
    std::string_view full(name);
    const std::size_t cut = full.rfind(kNamespaceSeparator);
    return cut == std::string_view::npos ? std::string_view() : full.substr(0, cut);
}

// The value of the attribute with this local name (and, with
// namespaceEnd, a namespace ending so), or nullopt.
std::optional<std::string_view> Attribute(const XML_Char** attributes, std::string_view local,
                                          std::string_view namespaceEnd = {}) {
    for (const XML_Char** a = attributes; a && *a; a += 2) {
        if (LocalName(a[0]) != local) continue;
        if (!namespaceEnd.empty() && !NamespaceOf(a[0]).ends_with(namespaceEnd)) continue;
        if (namespaceEnd.empty() && !NamespaceOf(a[0]).empty()) continue;
        return std::string_view(a[1]);
    }
    return std::nullopt;
}

struct ParseState {
    XML_Parser parser;
    XmlHandler& handler;
    int depth = 0;
    XlsxFailure failure = XlsxFailure::None;

    void Stop(XlsxFailure why) {
        if (failure == XlsxFailure::None) failure = why;
        XML_StopParser(parser, XML_FALSE);
    }
};

void XMLCALL OnStart(void* data, const XML_Char* name, const XML_Char** attributes) {
    auto& state = *static_cast<ParseState*>(data);
    if (++state.depth > kMostXmlDepth) return state.Stop(XlsxFailure::Damaged);
    if (!state.handler.Start(LocalName(name), attributes)) state.Stop(state.handler.failure_);
}

void XMLCALL OnEnd(void* data, const XML_Char* name) {
    auto& state = *static_cast<ParseState*>(data);
    --state.depth;
    if (!state.handler.End(LocalName(name))) state.Stop(state.handler.failure_);
}

void XMLCALL OnText(void* data, const XML_Char* text, int length) {
    static_cast<ParseState*>(data)->handler.Text(std::string_view(text, static_cast<std::size_t>(length)));
}

void XMLCALL OnDoctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
    static_cast<ParseState*>(data)->Stop(XlsxFailure::Doctype);
}

void XMLCALL OnEntity(void* data, const XML_Char*, int, const XML_Char*, int, const XML_Char*, const XML_Char*,
                      const XML_Char*, const XML_Char*) {
    static_cast<ParseState*>(data)->Stop(XlsxFailure::Doctype);
}

class ZipArchive {
public:
    ~ZipArchive() {
        if (zip_) zip_discard(zip_);
    }

    // nullopt: opened; otherwise the message.
    std::optional<std::string> OpenFile(const std::string& path) {
        int error = 0;
        zip_ = zip_open(path.c_str(), ZIP_RDONLY, &error);
        if (zip_) return std::nullopt;
        return error == ZIP_ER_NOENT || error == ZIP_ER_OPEN || error == ZIP_ER_READ ? kOpenFailed : kXlsxDamaged;
    }

    std::optional<std::string> OpenBytes(std::string_view bytes) {
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
        if (source) {
            zip_ = zip_open_from_source(source, ZIP_RDONLY, &error);
            if (!zip_) zip_source_free(source);
        }
        zip_error_fini(&error);
        if (zip_) return std::nullopt;
        return std::string(kXlsxDamaged);
    }

    bool Has(const std::string& name) { return zip_name_locate(zip_, name.c_str(), ZIP_FL_NOCASE) >= 0; }

    // Streams part name through handler, at most mostBytes unpacked.
    XlsxFailure Parse(const std::string& name, XmlHandler& handler, std::uint64_t mostBytes) {
        const zip_int64_t index = zip_name_locate(zip_, name.c_str(), ZIP_FL_NOCASE);
        if (index < 0) return XlsxFailure::Missing;
        zip_file_t* file = zip_fopen_index(zip_, static_cast<zip_uint64_t>(index), 0);
        if (!file) return XlsxFailure::Damaged;
        struct FileCloser {
            zip_file_t* file;
            ~FileCloser() { zip_fclose(file); }
        } fileCloser{file};
        XML_Parser parser = XML_ParserCreateNS(nullptr, kNamespaceSeparator);
        if (!parser) throw std::bad_alloc();
        struct ParserFree {
            XML_Parser parser;
            ~ParserFree() { XML_ParserFree(parser); }
        } parserFree{parser};
        ParseState state{parser, handler};
        XML_SetUserData(parser, &state);
        XML_SetElementHandler(parser, OnStart, OnEnd);
        XML_SetCharacterDataHandler(parser, OnText);
        XML_SetStartDoctypeDeclHandler(parser, OnDoctype);
        XML_SetEntityDeclHandler(parser, OnEntity);
        XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);

        std::array<char, 64 * 1024> buffer;
        std::uint64_t total = 0;
        while (true) {
            const zip_int64_t got = zip_fread(file, buffer.data(), buffer.size());
            if (got < 0) return XlsxFailure::Damaged;
            total += static_cast<std::uint64_t>(got);
            if (total > mostBytes) return XlsxFailure::TooLarge;
            const bool last = got == 0;
            if (XML_Parse(parser, buffer.data(), static_cast<int>(got), last) != XML_STATUS_OK)
                return state.failure != XlsxFailure::None ? state.failure : XlsxFailure::Damaged;
            if (last) return XlsxFailure::None;
        }
    }

private:
    zip_t* zip_ = nullptr;
};

// A part named by a relationship of xl/workbook.xml: relative to xl/, or
// from the package root when it starts with "/"; "." and ".." resolved.
std::string ResolvePart(std::string_view target) {
    std::string base = target.starts_with('/') ? "" : "xl/";
    std::vector<std::string> segments;
    std::string_view path = target.starts_with('/') ? target.substr(1) : target;
    std::string full = base + std::string(path);
    std::size_t start = 0;
    while (start <= full.size()) {
        std::size_t slash = full.find('/', start);
        if (slash == std::string::npos) slash = full.size();
        std::string segment = full.substr(start, slash - start);
        if (segment == "..") {
            if (!segments.empty()) segments.pop_back();
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(std::move(segment));
        }
        start = slash + 1;
    }
    std::string joined;
    for (const std::string& segment : segments) joined += (joined.empty() ? "" : "/") + segment;
    return joined;
}

class WorkbookHandler : public XmlHandler {
public:
    bool Start(std::string_view name, const XML_Char** attributes) override {
        if (name == "sheet" && !firstSheetId) {
            firstSheetId = std::string(Attribute(attributes, "id", "relationships").value_or(""));
        } else if (name == "workbookPr") {
            const std::string_view value = Attribute(attributes, "date1904").value_or("");
            date1904 = value == "1" || value == "true";
        }
        return true;
    }
    bool End(std::string_view) override { return true; }

    std::optional<std::string> firstSheetId;
    bool date1904 = false;
};

class RelationshipsHandler : public XmlHandler {
public:
    bool Start(std::string_view name, const XML_Char** attributes) override {
        if (name != "Relationship") return true;
        const std::string_view id = Attribute(attributes, "Id").value_or("");
        const std::string_view target = Attribute(attributes, "Target").value_or("");
        const std::string_view type = Attribute(attributes, "Type").value_or("");
        if (Attribute(attributes, "TargetMode").value_or("") == "External") return true;
        targets.emplace(std::string(id), ResolvePart(target));
        if (type.ends_with("/sharedStrings")) sharedStrings = ResolvePart(target);
        if (type.ends_with("/styles")) styles = ResolvePart(target);
        return true;
    }
    bool End(std::string_view) override { return true; }

    std::map<std::string, std::string> targets;
    std::string sharedStrings = "xl/sharedStrings.xml";
    std::string styles = "xl/styles.xml";
};

// "_xHHHH_" stands for the UTF-16 unit HHHH (how the format carries
// control characters).
std::u16string TextOfXml(std::string_view utf8) {
    std::u16string text = Utf8ToUtf16(utf8);
    if (text.find(u"_x") == std::u16string::npos) return text;
    auto hex = [](char16_t c) -> int {
        if (c >= u'0' && c <= u'9') return c - u'0';
        if (c >= u'a' && c <= u'f') return c - u'a' + 10;
        if (c >= u'A' && c <= u'F') return c - u'A' + 10;
        return -1;
    };
    std::u16string out;
    for (std::size_t i = 0; i < text.size();) {
        if (i + 7 <= text.size() && text[i] == u'_' && text[i + 1] == u'x' && text[i + 6] == u'_') {
            int value = 0;
            bool ok = true;
            for (std::size_t k = 2; k < 6 && ok; ++k) {
                const int digit = hex(text[i + k]);
                ok = digit >= 0;
                value = value * 16 + digit;
            }
            if (ok) {
                out += static_cast<char16_t>(value);
                i += 7;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

// Collects the text of <t> elements, except phonetic runs (<rPh>), up to
// the end of the element that holds them.
class RichText {
public:
    void Start(std::string_view name) {
        if (name == "rPh") ++phonetic_;
        if (name == "t" && phonetic_ == 0) inText_ = true;
    }
    void End(std::string_view name) {
        if (name == "rPh") --phonetic_;
        if (name == "t") inText_ = false;
    }
    void Text(std::string_view text) {
        if (inText_) utf8_ += text;
    }
    std::u16string Take() {
        std::u16string text = TextOfXml(utf8_);
        utf8_.clear();
        phonetic_ = 0;
        inText_ = false;
        return text;
    }

private:
    std::string utf8_;
    int phonetic_ = 0;
    bool inText_ = false;
};

class SharedStringsHandler : public XmlHandler {
public:
    bool Start(std::string_view name, const XML_Char**) override {
        if (name == "si") inItem_ = true;
        if (inItem_) text_.Start(name);
        return true;
    }
    bool End(std::string_view name) override {
        if (!inItem_) return true;
        text_.End(name);
        if (name == "si") {
            strings.push_back(text_.Take());
            inItem_ = false;
        }
        return true;
    }
    void Text(std::string_view text) override { text_.Text(text); }

    std::vector<std::u16string> strings;

private:
    RichText text_;
    bool inItem_ = false;
};

// Whether a number format shows a date or a time: any of y m d h s outside
// quoted text, escaped characters and brackets ([h] [mm] [ss] count: they
// are elapsed time).
bool IsDateFormatCode(std::string_view code) {
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (c == '"') {
            const std::size_t close = code.find('"', i + 1);
            if (close == std::string_view::npos) return false;
            i = close;
        } else if (c == '\\' || c == '_' || c == '*') {
            ++i;
        } else if (c == '[') {
            const std::size_t close = code.find(']', i + 1);
            if (close == std::string_view::npos) return false;
            const std::string_view inside = code.substr(i + 1, close - i - 1);
            if (!inside.empty() && inside.find_first_not_of("hHmMsS") == std::string_view::npos) return true;
            i = close;
        } else if (std::strchr("yYmMdDhHsS", c) != nullptr && c != '\0') {
            return true;
        }
    }
    return false;
}

// The built-in formats that show dates or times: 14–22, 45–47 and the East
// Asian date formats 27–36 and 50–58.
bool IsBuiltInDateFormat(int id) {
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

class StylesHandler : public XmlHandler {
public:
    bool Start(std::string_view name, const XML_Char** attributes) override {
        if (name == "numFmt") {
            int id = -1;
            if (ReadInteger(Attribute(attributes, "numFmtId").value_or(""), id))
                customDates_[id] = IsDateFormatCode(Attribute(attributes, "formatCode").value_or(""));
        } else if (name == "cellXfs") {
            inCellFormats_ = true;
        } else if (name == "xf" && inCellFormats_) {
            int id = 0;
            ReadInteger(Attribute(attributes, "numFmtId").value_or("0"), id);
            formatIds_.push_back(id);
        }
        return true;
    }
    bool End(std::string_view name) override {
        if (name == "cellXfs") inCellFormats_ = false;
        return true;
    }

    // Whether cells of style index s show dates.
    bool IsDateStyle(std::size_t s) const {
        if (s >= formatIds_.size()) return false;
        const int id = formatIds_[s];
        const auto custom = customDates_.find(id);
        return custom != customDates_.end() ? custom->second : IsBuiltInDateFormat(id);
    }

private:
    std::map<int, bool> customDates_;
    std::vector<int> formatIds_;
    bool inCellFormats_ = false;
};

// "C12" → column 3, row 12; false for anything else or outside the sheet.
bool ParseCellReference(std::string_view ref, std::size_t& row, std::size_t& column) {
    std::size_t i = 0;
    column = 0;
    for (; i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z'; ++i) {
        column = column * 26 + static_cast<std::size_t>(ref[i] - 'A' + 1);
        if (column > kXlsxMostColumns) return false;
    }
    if (i == 0 || !ReadInteger(ref.substr(i), row)) return false;
    return row >= 1 && row <= kXlsxMostRows;
}

class SheetHandler : public XmlHandler {
public:
    SheetHandler(const std::vector<std::u16string>& strings, const StylesHandler& styles, bool date1904,
                 std::size_t mostCells)
        : strings_(strings), styles_(styles), date1904_(date1904), builder_(mostCells) {}

    bool Start(std::string_view name, const XML_Char** attributes) override {
        if (name == "sheetData") inData_ = true;
        if (!inData_) return true;
        if (name == "row") {
            std::size_t row = 0;
            if (const auto r = Attribute(attributes, "r")) {
                if (!ReadInteger(*r, row) || row < 1 || row > kXlsxMostRows) return false;
            } else {
                row = row_ + 1;
            }
            row_ = row;
            column_ = 0;
        } else if (name == "c") {
            std::size_t row = row_, column = column_ + 1;
            if (const auto r = Attribute(attributes, "r")) {
                if (!ParseCellReference(*r, row, column)) return false;
            }
            if (row == 0 || column > kXlsxMostColumns) return false;
            row_ = row;
            column_ = column;
            type_ = std::string(Attribute(attributes, "t").value_or("n"));
            style_ = 0;
            ReadInteger(Attribute(attributes, "s").value_or("0"), style_);
            inCell_ = true;
            value_.clear();
            inline_.Take();
        } else if (inCell_ && name == "v") {
            inValue_ = true;
        } else if (inCell_ && name == "is") {
            inInline_ = true;
        }
        if (inInline_) inline_.Start(name);
        return true;
    }

    bool End(std::string_view name) override {
        if (name == "sheetData") inData_ = false;
        if (inInline_) inline_.End(name);
        if (name == "v") inValue_ = false;
        if (name == "is") inInline_ = false;
        if (name != "c" || !inCell_) return true;
        inCell_ = false;
        std::optional<CellValue> value = Value();
        if (!value) return false;
        if (!builder_.Put(row_, column_, std::move(*value))) {
            failure_ = XlsxFailure::TooManyCells;
            return false;
        }
        return true;
    }

    void Text(std::string_view text) override {
        if (inValue_) value_ += text;
        if (inInline_) inline_.Text(text);
    }

    SheetBuilder& Builder() { return builder_; }

private:
    // nullopt: the cell is damaged.
    std::optional<CellValue> Value() {
        if (type_ == "s") {
            std::size_t index = 0;
            if (!ReadInteger(value_, index) || index >= strings_.size()) return std::nullopt;
            return CellValue::OfText(strings_[index]);
        }
        if (type_ == "inlineStr") return CellValue::OfText(inline_.Take());
        if (type_ == "str" || type_ == "e") return CellValue::OfText(TextOfXml(value_));
        if (type_ == "b") return CellValue::OfBoolean(!value_.empty() && value_ != "0");
        if (type_ == "d") {
            const std::optional<double> days = DaysOfDateText(value_);
            return days ? CellValue::OfDate(*days) : CellValue::OfText(Utf8ToUtf16(value_));
        }
        if (value_.empty()) return CellValue::Empty();
        double number = 0;
        if (!ReadNumber(value_, number)) return CellValue::OfText(Utf8ToUtf16(value_));
        if (styles_.IsDateStyle(style_)) return CellValue::OfDate(number + (date1904_ ? kDays1904 : 0));
        return CellValue::OfNumber(number);
    }

    const std::vector<std::u16string>& strings_;
    const StylesHandler& styles_;
    bool date1904_;
    SheetBuilder builder_;
    bool inData_ = false, inCell_ = false, inValue_ = false, inInline_ = false;
    std::size_t row_ = 0, column_ = 0, style_ = 0;
    std::string type_;
    std::string value_;
    RichText inline_;
};

std::string XlsxMessage(XlsxFailure failure, const SheetReadOptions& options) {
    switch (failure) {
    case XlsxFailure::Doctype: return kXlsxDoctype;
    case XlsxFailure::TooLarge: return kXlsxTooLarge;
    case XlsxFailure::TooManyCells: return TooManyCells(options.mostCells);
    default: return kXlsxDamaged;
    }
}

SheetReadResult ReadXlsx(ZipArchive& zip, const SheetReadOptions& options) {
    const std::uint64_t most = options.mostPartBytes;
    WorkbookHandler workbook;
    if (XlsxFailure f = zip.Parse("xl/workbook.xml", workbook, most); f != XlsxFailure::None)
        return Failure(XlsxMessage(f, options));
    if (!workbook.firstSheetId) return Failure(kNoSheet);
    RelationshipsHandler relationships;
    if (XlsxFailure f = zip.Parse("xl/_rels/workbook.xml.rels", relationships, most); f != XlsxFailure::None)
        return Failure(XlsxMessage(f, options));
    const auto sheetPart = relationships.targets.find(*workbook.firstSheetId);
    if (sheetPart == relationships.targets.end()) return Failure(kXlsxDamaged);

    SharedStringsHandler strings;
    if (XlsxFailure f = zip.Parse(relationships.sharedStrings, strings, most);
        f != XlsxFailure::None && f != XlsxFailure::Missing)
        return Failure(XlsxMessage(f, options));
    StylesHandler styles;
    if (XlsxFailure f = zip.Parse(relationships.styles, styles, most);
        f != XlsxFailure::None && f != XlsxFailure::Missing)
        return Failure(XlsxMessage(f, options));

    SheetHandler sheet(strings.strings, styles, workbook.date1904, options.mostCells);
    if (XlsxFailure f = zip.Parse(sheetPart->second, sheet, most); f != XlsxFailure::None)
        return Failure(XlsxMessage(f, options));
    return Sheet(sheet.Builder(), "xlsx");
}

// ---- .csv ----------------------------------------------------------------

SheetReadResult ReadCsv(const ImportTextResult& decoded, const SheetReadOptions& options) {
    if (!decoded.text) return Failure(decoded.message);
    const ImportText& text = *decoded.text;
    const bool doubleByte = IsDoubleByteCodePage(text.codePage);
    CsvLineReader reader(text.bytes, doubleByte);
    SheetBuilder builder(options.mostCells);
    CsvLine line;
    while (reader.Next(line)) {
        std::vector<CellValue> cells;
        cells.reserve(line.cells.size());
        for (const std::string& cell : line.cells)
            cells.push_back(CellValue::OfText(ImportCellToUtf16(CleanImportCell(cell, doubleByte), text.codePage)));
        if (!builder.AppendRow(std::move(cells))) return Failure(TooManyCells(options.mostCells));
    }
    return Sheet(builder, "csv");
}

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

template <typename Read>
SheetReadResult Guarded(Read read) {
    try {
        return read();
    } catch (const std::bad_alloc&) {
        return Failure(kNoMemory);
    }
}

}  // namespace

std::optional<SheetFormat> SheetFormatOf(const std::filesystem::path& file) {
    std::string extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(), AsciiLower);
    if (extension == ".xls") return SheetFormat::Xls;
    if (extension == ".xlsx") return SheetFormat::Xlsx;
    if (extension == ".csv") return SheetFormat::Csv;
    return std::nullopt;
}

SheetReadResult ReadSheet(const std::filesystem::path& file, const SheetReadOptions& options) {
    const std::optional<SheetFormat> format = SheetFormatOf(file);
    if (!format) return Failure(kUnknownKind);
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error) || ::access(file.c_str(), R_OK) != 0)
        return Failure(kOpenFailed);
    return Guarded([&] {
        switch (*format) {
        case SheetFormat::Xls: return ReadXlsFile(file, options);
        case SheetFormat::Xlsx: {
            ZipArchive zip;
            if (std::optional<std::string> message = zip.OpenFile(file.string())) return Failure(*message);
            return ReadXlsx(zip, options);
        }
        case SheetFormat::Csv: return ReadCsv(ReadImportText(file, options.csvCodePage), options);
        }
        return Failure(kUnknownKind);
    });
}

SheetReadResult ReadSheetBytes(std::string_view bytes, SheetFormat format, const SheetReadOptions& options) {
    return Guarded([&] {
        switch (format) {
        case SheetFormat::Xls: return ReadXlsBytes(bytes, options);
        case SheetFormat::Xlsx: {
            ZipArchive zip;
            if (std::optional<std::string> message = zip.OpenBytes(bytes)) return Failure(*message);
            return ReadXlsx(zip, options);
        }
        case SheetFormat::Csv: return ReadCsv(DecodeImportText(bytes, options.csvCodePage), options);
        }
        return Failure(kUnknownKind);
    });
}

}  // namespace tallux
