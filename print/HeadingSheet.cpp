#include "print/HeadingSheet.h"

#include "text/GbkCodec.h"

namespace tallux {

std::string OpenWithHeadings(ExcelWorkbook& book, const std::filesystem::path& file, std::u16string_view sheetName,
                             std::span<const SheetHeading> headings) {
    if (!book.OpenNewFromTemplateFile(std::u16string(sheetName), file, std::nullopt, false))
        return book.LastError().empty() ? ExcelWorkbook::kOpenFailedMessage : book.LastError();
    int column = 0;
    for (const SheetHeading& heading : headings) {
        ++column;
        if (!book.WriteText(1, column, Utf8ToUtf16(heading.text)) || !book.SetColumnWidth(column, heading.width))
            return ExcelWorkbook::kWriteFailedMessage;
    }
    return {};
}

std::string WriteHeadingSheet(SpreadsheetEngine& engine, ExcelWorkbook::Prompts* prompts,
                              const std::filesystem::path& file, std::u16string_view sheetName,
                              std::span<const SheetHeading> headings) {
    ExcelWorkbook book(engine, prompts);
    if (std::string message = OpenWithHeadings(book, file, sheetName, headings); !message.empty()) return message;
    return book.SaveAndClose() ? std::string() : ExcelWorkbook::kWriteFailedMessage;
}

}  // namespace tallux
