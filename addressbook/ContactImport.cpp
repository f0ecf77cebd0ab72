#include "addressbook/ContactImport.h"

#include <array>
#include <cstdio>
#include <unordered_set>

#include "addressbook/ContactFields.h"
#include "print/ExcelWorkbook.h"
#include "text/GbkCodec.h"
#include "text/TextCheck.h"

namespace tallux {
namespace {

using F = ContactField;
constexpr int kHeadingColumns = 12;

// The checks of an accepted row after its name and code, in their order.
constexpr F kRowChecks[] = {F::Phone, F::Address,  F::Company, F::Country, F::Province,
                            F::City,  F::Postcode, F::Email,   F::Sms,     F::Remark};

// Row reasons as tallux-cli names them and as the clipboard list says them.
struct SkipReason {
    const char* word;
    const char* text;
};
constexpr SkipReason kNameExists{"name exists", "姓名已存在"};
constexpr SkipReason kCodeExists{"code exists", "编码已存在"};
constexpr SkipReason kIncomplete{"incomplete", "姓名、电话或地址空缺"};

bool IsBlank(char16_t unit) {
    return unit == u' ' || unit == u'\t' || unit == u'\r' || unit == u'\n' || unit == 0x3000;
}

std::u16string Trimmed(std::u16string text) {
    std::size_t first = 0, last = text.size();
    while (first < last && IsBlank(text[first])) ++first;
    while (last > first && IsBlank(text[last - 1])) --last;
    return text.substr(first, last - first);
}

std::string Format(const char* format, int value) {
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// Sheet column (0-based) of each field, or -1.
using ColumnMap = std::array<int, kContactFieldCount>;

ColumnMap MapColumns(const std::vector<CellValue>& headings) {
    ColumnMap columns;
    columns.fill(-1);
    const int n = std::min<int>(kHeadingColumns, static_cast<int>(headings.size()));
    for (int column = 0; column < n; ++column) {
        const std::u16string text = Trimmed(ExcelWorkbook::CellText(headings[static_cast<std::size_t>(column)]));
        for (const ContactFieldInfo& info : ContactFieldTable())
            if (text == Utf8ToUtf16(info.heading)) columns[static_cast<std::size_t>(info.field)] = column;
    }
    return columns;
}

class Importer {
public:
    Importer(ContactStore& store, const ContactImportOptions& options,
             const std::function<void(std::span<const ContactImportRow>)>& committed)
        : store_(store), options_(options), committed_(committed) {
        for (int i = 0, n = store.Count(); i < n; ++i) {
            names_.emplace(store.At(i)->name.view());
            codes_.emplace(store.At(i)->code.view());
        }
        nextId_ = store.NextId();
    }

    ContactImportSummary Run(std::span<const std::vector<CellValue>> rows) {
        if (rows.empty()) return Stop(kMissingContactColumnsMessage);
        columns_ = MapColumns(rows[0]);
        if (Column(F::Name) < 0 || Column(F::Phone) < 0 || Column(F::Address) < 0)
            return Stop(kMissingContactColumnsMessage);
        for (std::size_t i = 1; i < rows.size(); ++i) {
            if (!Take(static_cast<int>(i) + 1, rows[i])) break;
        }
        if (!summary_.stoppedAtRow) Commit();
        store_.RebuildIndexes();
        return summary_;
    }

private:
    int Column(F field) const { return columns_[static_cast<std::size_t>(field)]; }

    ContactImportSummary Stop(const char* message) {
        summary_.message = message;
        return summary_;
    }

    std::u16string Cell(const std::vector<CellValue>& row, F field) const {
        const int column = Column(field);
        if (column < 0 || column >= static_cast<int>(row.size())) return {};
        return Trimmed(ExcelWorkbook::CellText(row[static_cast<std::size_t>(column)]));
    }

    // False when the import stops at this row.
    bool Take(int number, const std::vector<CellValue>& row) {
        ContactValues values;
        bool any = false;
        for (const ContactFieldInfo& info : ContactFieldTable()) {
            values[info.field] = Cell(row, info.field);
            any = any || !values[info.field].empty();
        }
        if (!any) return true;
        if (values[F::Name].empty() || values[F::Phone].empty() || values[F::Address].empty())
            return Skip(number, kIncomplete);

        ContactRecord record{};
        if (!Check(values, record, F::Name, number)) return false;
        if (names_.count(std::string(record.name.view()))) return Skip(number, kNameExists);
        std::u16string& code = values[F::Code];
        for (char16_t& unit : code)
            if (unit >= u'A' && unit <= u'Z') unit = static_cast<char16_t>(unit - u'A' + u'a');
        if (Column(F::Code) >= 0 && !Check(values, record, F::Code, number)) return false;
        if (!code.empty()) {
            if (codes_.count(std::string(record.code.view()))) return Skip(number, kCodeExists);
        } else {
            record.code = MakeUniqueContactCode(record.name.view(), [this](std::string_view candidate) {
                return candidate.empty() || codes_.count(std::string(candidate)) > 0;
            });
        }
        for (F field : kRowChecks)
            if (Column(field) >= 0 && !Check(values, record, field, number)) return false;

        names_.emplace(record.name.view());
        codes_.emplace(record.code.view());
        ContactImportRow outcome;
        outcome.row = number;
        outcome.result = ContactImportRow::Result::Added;
        outcome.code = GbkToUtf8(record.code.view());
        pendingRows_.push_back(std::move(outcome));
        pendingRecords_.push_back(record);
        recordRow_.push_back(pendingRows_.size() - 1);
        if (pendingRecords_.size() >= options_.chunkRows) return Commit();
        return true;
    }

    bool Check(ContactValues& values, ContactRecord& record, F field, int number) {
        const ContactFieldInfo& info = InfoOf(field);
        auto message = CheckAndStoreText(values[field], FieldBytes(record, field), info.importMinimum,
                                         info.importMaximum, info.heading, false);
        if (!message) return true;
        // The rows accepted before it are kept: they go in first.
        if (!Commit()) return false;
        ContactImportRow rejected;
        rejected.row = number;
        rejected.result = ContactImportRow::Result::Rejected;
        rejected.message = *message;
        summary_.stoppedAtRow = number;
        summary_.message = *message;
        if (committed_) committed_(std::span<const ContactImportRow>(&rejected, 1));
        return false;
    }

    bool Skip(int number, const SkipReason& reason) {
        ContactImportRow skipped;
        skipped.row = number;
        skipped.result = ContactImportRow::Result::Skipped;
        skipped.reason = reason.word;
        skipped.message = reason.text;
        pendingRows_.push_back(std::move(skipped));
        ++summary_.skipped;
        return true;
    }

    // Stores the pending contacts in one durable write and reports their
    // rows; false (the import stopped) when the write failed.
    bool Commit() {
        if (!pendingRecords_.empty()) {
            if (options_.dryRun) {
                for (ContactRecord& record : pendingRecords_) record.id = nextId_++;
            } else if (store_.AppendBatch(pendingRecords_) < 0) {
                summary_.stoppedAtRow = pendingRows_[recordRow_.front()].row;
                summary_.message = ExcelWorkbook::kWriteFailedMessage;
                summary_.skipped = skippedCommitted_;
                pendingRows_.clear();
                pendingRecords_.clear();
                recordRow_.clear();
                return false;
            }
            for (std::size_t i = 0; i < pendingRecords_.size(); ++i)
                pendingRows_[recordRow_[i]].id = pendingRecords_[i].id;
            summary_.added += static_cast<int>(pendingRecords_.size());
            store_.RebuildIndexes();
        }
        if (committed_ && !pendingRows_.empty()) committed_(pendingRows_);
        skippedCommitted_ = summary_.skipped;
        pendingRows_.clear();
        pendingRecords_.clear();
        recordRow_.clear();
        return true;
    }

    ContactStore& store_;
    const ContactImportOptions& options_;
    const std::function<void(std::span<const ContactImportRow>)>& committed_;
    ColumnMap columns_{};
    std::unordered_set<std::string> names_, codes_;
    int nextId_ = 0;
    std::vector<ContactImportRow> pendingRows_;
    std::vector<ContactRecord> pendingRecords_;
    std::vector<std::size_t> recordRow_;  // pendingRows_ index of each pending record
    int skippedCommitted_ = 0;
    ContactImportSummary summary_;
};

}  // namespace

ContactImportSummary ImportContacts(ContactStore& store, std::span<const std::vector<CellValue>> rows,
                                    const ContactImportOptions& options,
                                    const std::function<void(std::span<const ContactImportRow>)>& committed) {
    ContactImportOptions checked = options;
    if (checked.chunkRows == 0) checked.chunkRows = 1;
    return Importer(store, checked, committed).Run(rows);
}

std::string ContactImportReport(const ContactImportSummary& summary) {
    std::string text;
    if (!summary.message.empty() && !summary.stoppedAtRow) return summary.message;
    if (!summary.message.empty()) text += summary.message + "\r\n";
    if (summary.stoppedAtRow) text += Format("第 %d 行起未导入。\r\n", *summary.stoppedAtRow);
    text += Format("本次导入共成功写入%d条名录。", summary.added);
    if (summary.skipped > 0) text += Format("\r\n另有 %d 行已有或不完整，没有导入。", summary.skipped);
    return text;
}

std::string SkippedRowsText(std::span<const ContactImportRow> rows) {
    std::string text;
    for (const ContactImportRow& row : rows)
        if (row.result == ContactImportRow::Result::Skipped)
            text += Format("第 %d 行: ", row.row) + row.message + "\r\n";
    return text;
}

}  // namespace tallux
