#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace tallux {

class SpreadsheetEngine;

// tallux-cli contacts: the address book of one program directory, listed,
// imported from and exported to files as the address book page does it.
// JSON lines to out, messages to err.
enum class ContactsAction {
    List,    // contacts list                         one line per contact, file order
    Import,  // contacts import FILE [--dry-run]      one line per data row, then a summary
    Export,  // contacts export FILE [--header-only]  {"file","rows"}
};

struct ContactsRequest {
    ContactsAction action = ContactsAction::List;
    std::string file;
    bool dryRun = false;
    bool headerOnly = false;
};

// The request the words after "contacts" make; nullopt with why set to the
// usage error (exit 2) when they make none.
std::optional<ContactsRequest> ParseContactsRequest(const std::vector<std::string>& words, std::string& why);

// Carries out request in programDirectory; engine (may be null) writes
// .xls files. Returns the exit status: 1 when the store cannot be read or
// written, the file cannot be read or written, or an import stopped.
int RunContactsCommand(const ContactsRequest& request, const std::string& programDirectory, SpreadsheetEngine* engine,
                       std::ostream& out, std::ostream& err);

}  // namespace tallux
