#include "addressbook/ContactExport.h"

#include <algorithm>
#include <cctype>

#include "addressbook/ContactFields.h"
#include "store/DurableFile.h"
#include "text/GbkCodec.h"

namespace tallux {
namespace {

constexpr std::size_t kHeaderSheetColumns = 11;  // "备注" is not part of the empty sheet
constexpr const char* kUnknownFormatMessage = "只能导出为 .xls 或 .csv 文件。";
constexpr std::size_t kSheetRows = 65536;  // rows an .xls sheet holds
constexpr const char* kTooManyMessage = "记录太多，Excel表格容纳不下，请导出为 .csv 文件。";

std::string LowerExtension(const std::filesystem::path& file) {
    std::string extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

std::string CsvCell(std::string_view utf8) {
    std::string cell = "\"";
    for (char c : utf8) {
        switch (c) {
        case '"': cell += "\"\""; break;
        case '&': cell += "&amp;"; break;
        case '<': cell += "&lt;"; break;
        case '>': cell += "&gt;"; break;
        default: cell += c;
        }
    }
    return cell + "\"";
}

// Opens a new workbook at file with the contact sheet and writes headings
// of the first columns of the field table into row 1.
ContactExportResult OpenWithHeadings(ExcelWorkbook& book, const std::filesystem::path& file, std::size_t columns) {
    if (!book.OpenNewFromTemplateFile(Utf8ToUtf16(kContactSheetName), file, std::nullopt, false))
        return {0, book.LastError().empty() ? ExcelWorkbook::kOpenFailedMessage : book.LastError()};
    for (std::size_t c = 0; c < columns; ++c) {
        const ContactFieldInfo& info = ContactFieldTable()[c];
        const int column = static_cast<int>(c) + 1;
        if (!book.WriteText(1, column, Utf8ToUtf16(info.heading)) || !book.SetColumnWidth(column, info.headingWidth))
            return {0, ExcelWorkbook::kWriteFailedMessage};
    }
    return {};
}

ContactExportResult SaveBook(ExcelWorkbook& book, int rows) {
    if (!book.SaveAndClose()) return {0, ExcelWorkbook::kWriteFailedMessage};
    return {rows, {}};
}

}  // namespace

ContactExportResult WriteContactHeaderSheet(SpreadsheetEngine& engine, ExcelWorkbook::Prompts* prompts,
                                            const std::filesystem::path& file) {
    ExcelWorkbook book(engine, prompts);
    if (ContactExportResult opened = OpenWithHeadings(book, file, kHeaderSheetColumns); !opened.Ok()) return opened;
    return SaveBook(book, 0);
}

std::string ContactsCsvText(std::span<const ContactRecord> contacts) {
    std::string text = "\xEF\xBB\xBF";
    for (const ContactFieldInfo& info : ContactFieldTable())
        text += (info.field == ContactField::Code ? "" : ",") + CsvCell(info.heading);
    text += "\r\n";
    for (const ContactRecord& record : contacts) {
        for (const ContactFieldInfo& info : ContactFieldTable())
            text += (info.field == ContactField::Code ? "" : ",") + CsvCell(GbkToUtf8(FieldText(record, info.field)));
        text += "\r\n";
    }
    return text;
}

std::vector<ContactRecord> AllContacts(const ContactStore& store) {
    std::vector<ContactRecord> contacts;
    contacts.reserve(static_cast<std::size_t>(store.Count()));
    for (int i = 0, n = store.Count(); i < n; ++i) contacts.push_back(*store.At(i));
    return contacts;
}

ContactExportResult ExportContacts(std::span<const ContactRecord> contacts, SpreadsheetEngine* engine,
                                   ExcelWorkbook::Prompts* prompts, const std::filesystem::path& file) {
    const std::string extension = LowerExtension(file);
    if (extension == ".csv") {
        if (!ReplaceFileAtomically(file.string(), ContactsCsvText(contacts)))
            return {0, ExcelWorkbook::kWriteFailedMessage};
        return {static_cast<int>(contacts.size()), {}};
    }
    if (extension != ".xls") return {0, kUnknownFormatMessage};
    if (contacts.size() >= kSheetRows) return {0, kTooManyMessage};
    if (!engine) return {0, ExcelWorkbook::kNoEngineMessage};
    ExcelWorkbook book(*engine, prompts);
    if (ContactExportResult opened = OpenWithHeadings(book, file, kContactFieldCount); !opened.Ok()) return opened;
    int row = 1;
    for (const ContactRecord& record : contacts) {
        ++row;
        for (const ContactFieldInfo& info : ContactFieldTable()) {
            const std::string_view value = FieldText(record, info.field);
            if (value.empty()) continue;
            if (!book.WriteText(row, static_cast<int>(info.field) + 1, GbkToUtf16(value)))
                return {0, ExcelWorkbook::kWriteFailedMessage};
        }
    }
    return SaveBook(book, row - 1);
}

}  // namespace tallux
