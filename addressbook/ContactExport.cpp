#include "addressbook/ContactExport.h"

#include <algorithm>
#include <cctype>

#include "addressbook/ContactFields.h"
#include "print/HeadingSheet.h"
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

// The first columns of the field table as sheet headings.
std::vector<SheetHeading> Headings(std::size_t columns) {
    std::vector<SheetHeading> headings;
    for (std::size_t c = 0; c < columns; ++c)
        headings.push_back({ContactFieldTable()[c].heading, ContactFieldTable()[c].headingWidth});
    return headings;
}

ContactExportResult SaveBook(ExcelWorkbook& book, int rows) {
    if (!book.SaveAndClose()) return {0, ExcelWorkbook::kWriteFailedMessage};
    return {rows, {}};
}

}  // namespace

ContactExportResult WriteContactHeaderSheet(SpreadsheetEngine& engine, ExcelWorkbook::Prompts* prompts,
                                            const std::filesystem::path& file) {
    return {0, WriteHeadingSheet(engine, prompts, file, Utf8ToUtf16(kContactSheetName), Headings(kHeaderSheetColumns))};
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
    if (std::string message =
            OpenWithHeadings(book, file, Utf8ToUtf16(kContactSheetName), Headings(kContactFieldCount));
        !message.empty())
        return {0, message};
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
