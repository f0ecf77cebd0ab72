#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "print/PrinterSystem.h"
#include "print/TemplateKinds.h"

namespace tallux {

// tallux-cli printers: the printer queues and the template bindings of one
// program directory, read as the client's start-up reads them and changed
// only as the association dialog's OK changes them, one row at a time.
// Nothing here changes the user's default printer.
enum class PrintersAction {
    List,      // printers                          {"printer","default"} per queue
    Bindings,  // printers bindings                 {"kind","kindName","template","printer"} per entry
    Bind,      // printers bind KIND NAME PRINTER   the changed entry, as Bindings prints it
    Unbind,    // printers unbind KIND NAME         the removed entry, "printer" empty
    Choose,    // printers choose KIND [NAME]       {"kind","template","printer","bound"}
};

struct PrintersRequest {
    PrintersAction action = PrintersAction::List;
    TemplateKind kind = TemplateKind::Label;
    std::string name;     // UTF-8 as typed, any ASCII case; empty when not given
    std::string printer;  // Bind only
};

// The request the words after "printers" make; nullopt with why set to the
// usage error (exit 2) when they make none.
std::optional<PrintersRequest> ParsePrintersRequest(const std::vector<std::string>& words, std::string& why);

// Carries out request in programDirectory (its DATA_MODEL and
// printerset_x1.dat) with system's queues; JSON lines to out, messages to
// err. Returns the exit status: 1 when bind or unbind is refused (fewer
// than two queues, a printer that is not one of them, a template that is
// not in DATA_MODEL) or the file cannot be saved, when choose names a
// template that is not there, or DATA_MODEL cannot be read; else 0.
int RunPrintersCommand(const PrintersRequest& request, const std::string& programDirectory, const PrinterSystem& system,
                       std::ostream& out, std::ostream& err);

}  // namespace tallux
