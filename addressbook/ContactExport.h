#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "print/ExcelWorkbook.h"
#include "store/ContactRecord.h"
#include "store/ContactStore.h"

namespace tallux {

inline constexpr const char* kContactSheetName = "名录格式";
inline constexpr const char* kContactHeaderFileName = "名录格式.xls";

// What an export came to: the rows written below the headings, or the
// message to show (UTF-8) when the file was not written.
struct ContactExportResult {
    int rows = 0;
    std::string message;
    bool Ok() const { return message.empty(); }
};

// The empty import sheet: a new workbook at file with one sheet "名录格式"
// whose row 1 holds the first eleven headings (all but "备注") under
// columns as wide as the headings' widths.
ContactExportResult WriteContactHeaderSheet(SpreadsheetEngine& engine, ExcelWorkbook::Prompts* prompts,
                                            const std::filesystem::path& file);

// The contacts in their order under the twelve headings, so that importing
// the file into an empty address book gives the same contacts with the
// same codes. The extension decides: ".xls" goes through the engine (sheet
// "名录格式", every value kept as text), ".csv" is written directly (UTF-8
// with a byte-order mark, every cell quoted). An existing file is replaced
// only when prompts agree (.xls) or atomically (.csv).
ContactExportResult ExportContacts(std::span<const ContactRecord> contacts, SpreadsheetEngine* engine,
                                   ExcelWorkbook::Prompts* prompts, const std::filesystem::path& file);

// The .csv text of the contacts. Cells are quoted with inner quotes doubled,
// and "&", "<" and ">" are written as entities, since the import's cell
// cleaning reads markup and entities.
std::string ContactsCsvText(std::span<const ContactRecord> contacts);

// The store's contacts in file order.
std::vector<ContactRecord> AllContacts(const ContactStore& store);

}  // namespace tallux
