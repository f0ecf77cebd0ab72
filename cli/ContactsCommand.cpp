#include "cli/ContactsCommand.h"

#include <filesystem>
#include <ostream>

#include "addressbook/ContactExport.h"
#include "addressbook/ContactFields.h"
#include "addressbook/ContactImport.h"
#include "cli/JsonObjectWriter.h"
#include "cli/Subcommands.h"
#include "print/SheetReader.h"
#include "store/ContactStore.h"
#include "store/RecordFileSnapshot.h"
#include "text/GbkCodec.h"

namespace tallux {
namespace {

namespace fs = std::filesystem;

constexpr const char* kContactsFile = "DATA/rsdata.dat";

constexpr Subcommand<ContactsAction> kActions[] = {
    {"list", ContactsAction::List, 0, 0, "contacts list takes no arguments"},
    {"import", ContactsAction::Import, 1, 2, "contacts import needs FILE [--dry-run]"},
    {"export", ContactsAction::Export, 1, 2, "contacts export needs FILE [--header-only]"},
};

const char* ResultWord(ContactImportRow::Result result) {
    switch (result) {
    case ContactImportRow::Result::Added: return "added";
    case ContactImportRow::Result::Skipped: return "skipped";
    case ContactImportRow::Result::Rejected: return "rejected";
    }
    return "";
}

std::string RowJson(const ContactImportRow& row) {
    JsonObjectWriter json;
    json.AddInteger("row", row.row);
    json.AddText("result", ResultWord(row.result));
    switch (row.result) {
    case ContactImportRow::Result::Added:
        json.AddInteger("id", row.id);
        json.AddText("code", row.code);
        break;
    case ContactImportRow::Result::Skipped: json.AddText("reason", row.reason); break;
    case ContactImportRow::Result::Rejected: json.AddText("message", row.message); break;
    }
    return json.Finish();
}

// The contacts as a reader sees them, without locking the file: the list
// and the export work while the client has the address book open.
std::optional<std::vector<ContactRecord>> ReadContacts(const fs::path& home, std::ostream& err) {
    RecordFileSnapshot snapshot;
    if (!snapshot.Load((home / kContactsFile).string(), static_cast<int>(sizeof(ContactRecord)))) {
        err << "tallux-cli: " << snapshot.Error() << '\n';
        return std::nullopt;
    }
    std::vector<ContactRecord> contacts(static_cast<std::size_t>(snapshot.Count()));
    for (int i = 0; i < snapshot.Count(); ++i)
        std::memcpy(&contacts[static_cast<std::size_t>(i)], snapshot.Record(i), sizeof(ContactRecord));
    return contacts;
}

int List(const fs::path& home, std::ostream& out, std::ostream& err) {
    auto contacts = ReadContacts(home, err);
    if (!contacts) return 1;
    for (const ContactRecord& contact : *contacts) {
        JsonObjectWriter json;
        json.AddInteger("id", contact.id);
        for (const ContactFieldInfo& info : ContactFieldTable())
            json.AddText(info.jsonName, GbkToUtf8(FieldText(contact, info.field)));
        out << json.Finish() << '\n';
    }
    return 0;
}

int Import(const fs::path& home, const ContactsRequest& request, std::ostream& out, std::ostream& err) {
    SheetReadResult sheet = ReadSheet(request.file);
    if (!sheet.sheet) {
        err << "tallux-cli: " << sheet.message << '\n';
        return 1;
    }
    // An import may be the first thing a new program directory sees.
    std::error_code ignored;
    fs::create_directories((home / kContactsFile).parent_path(), ignored);
    ContactStore store;
    if (store.Open((home / kContactsFile).string()) < 0) {
        err << "tallux-cli: " << store.ErrorText() << '\n';
        return 1;
    }
    ContactImportOptions options;
    options.dryRun = request.dryRun;
    const ContactImportSummary summary =
        ImportContacts(store, sheet.sheet->rows, options, [&out](std::span<const ContactImportRow> rows) {
            for (const ContactImportRow& row : rows) out << RowJson(row) << '\n';
            out.flush();
        });
    if (!summary.message.empty() && !summary.stoppedAtRow) {
        err << "tallux-cli: " << summary.message << '\n';
        return 1;
    }
    JsonObjectWriter json;
    json.AddBoolean("summary", true);
    json.AddInteger("added", summary.added);
    json.AddInteger("skipped", summary.skipped);
    if (summary.stoppedAtRow)
        json.AddInteger("stoppedAtRow", *summary.stoppedAtRow);
    else
        json.AddNull("stoppedAtRow");
    out << json.Finish() << '\n';
    if (summary.stoppedAtRow) err << "tallux-cli: " << summary.message << '\n';
    return summary.stoppedAtRow ? 1 : 0;
}

int Export(const fs::path& home, const ContactsRequest& request, SpreadsheetEngine* engine, std::ostream& out,
           std::ostream& err) {
    ContactExportResult result;
    if (request.headerOnly) {
        if (!engine) {
            err << "tallux-cli: " << ExcelWorkbook::kNoEngineMessage << '\n';
            return 1;
        }
        result = WriteContactHeaderSheet(*engine, nullptr, request.file);
    } else {
        auto contacts = ReadContacts(home, err);
        if (!contacts) return 1;
        result = ExportContacts(*contacts, engine, nullptr, request.file);
    }
    if (!result.Ok()) {
        err << "tallux-cli: " << result.message << '\n';
        return 1;
    }
    JsonObjectWriter json;
    json.AddText("file", request.file);
    json.AddInteger("rows", result.rows);
    out << json.Finish() << '\n';
    return 0;
}

}  // namespace

std::optional<ContactsRequest> ParseContactsRequest(const std::vector<std::string>& words, std::string& why) {
    const Subcommand<ContactsAction>* known = MatchSubcommand<ContactsAction>(kActions, words, "contacts", why);
    if (!known) return std::nullopt;
    ContactsRequest request;
    request.action = known->action;
    if (request.action == ContactsAction::List) return request;
    request.file = words[1];
    if (words.size() == 3) {
        const std::string& flag = words[2];
        if (request.action == ContactsAction::Import && flag == "--dry-run") {
            request.dryRun = true;
        } else if (request.action == ContactsAction::Export && flag == "--header-only") {
            request.headerOnly = true;
        } else {
            why = known->usage;
            return std::nullopt;
        }
    }
    return request;
}

int RunContactsCommand(const ContactsRequest& request, const std::string& programDirectory, SpreadsheetEngine* engine,
                       std::ostream& out, std::ostream& err) {
    const fs::path home(programDirectory);
    switch (request.action) {
    case ContactsAction::List: return List(home, out, err);
    case ContactsAction::Import: return Import(home, request, out, err);
    case ContactsAction::Export: return Export(home, request, engine, out, err);
    }
    return 2;
}

}  // namespace tallux
