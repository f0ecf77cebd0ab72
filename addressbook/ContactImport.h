#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "print/SpreadsheetDocument.h"
#include "store/ContactStore.h"

namespace tallux {

// What became of one data row of an imported contact list. Texts are UTF-8.
struct ContactImportRow {
    enum class Result { Added, Skipped, Rejected };
    int row = 0;  // the sheet's row, or the CSV line with the heading line as 1
    Result result = Result::Added;
    int id = 0;           // Added: the contact's id
    std::string code;     // Added: its code
    std::string reason;   // Skipped: "name exists", "code exists" or "incomplete"
    std::string message;  // Rejected: the check that failed; Skipped: the reason in words
};

struct ContactImportSummary {
    int added = 0;
    int skipped = 0;
    // The row whose check failed (or whose chunk could not be stored); the
    // rows from it on were not imported.
    std::optional<int> stoppedAtRow;
    // Why the import did not start or stopped (UTF-8); empty when the rows
    // were read to the end.
    std::string message;
};

struct ContactImportOptions {
    bool dryRun = false;           // check everything, store nothing (ids are those the rows would get)
    std::size_t chunkRows = 1000;  // contacts stored in one durable write
};

// Imports contacts from the rows of a sheet (rows[i] is sheet row i + 1;
// row 1 holds the headings). A column counts when its heading cell, trimmed,
// is one of the twelve headings; "姓名", "电话" and "地址" must have one.
// Every row after the headings is read, to the last: a row with nothing in
// it is passed over, one without name, phone or address is skipped as
// incomplete, one whose name or code a stored contact or an earlier row
// already has is skipped; the others are checked field by field in the
// heading order of the import and the first failed check stops the import
// at that row. Accepted rows are stored in chunks; committed(rows) tells
// each row's outcome, in row order, once the chunk holding it is durable
// (the rejected row last). The store's indexes are current afterwards,
// whatever happened.
ContactImportSummary ImportContacts(ContactStore& store, std::span<const std::vector<CellValue>> rows,
                                    const ContactImportOptions& options,
                                    const std::function<void(std::span<const ContactImportRow>)>& committed);

inline constexpr const char* kMissingContactColumnsMessage =
    "缺少基本数据,不能导入!\r\n基本数据为:\r\n姓名\r\n电话\r\n地址";

// What the window shows at the end, "\r\n"-separated: why it stopped (the
// failed check, the missing columns), "第 %d 行起未导入。" when it stopped
// at a row, "本次导入共成功写入%d条名录。" and, when rows were skipped, how
// many.
std::string ContactImportReport(const ContactImportSummary& summary);
// The skipped rows, one line each ("第 %d 行: 姓名已有" …), for the clipboard.
std::string SkippedRowsText(std::span<const ContactImportRow> rows);

}  // namespace tallux
