#include "cli/PrintersCommand.h"

#include <algorithm>
#include <filesystem>
#include <ostream>

#include "cli/JsonObjectWriter.h"
#include "cli/Subcommands.h"
#include "cli/TemplateKindWords.h"
#include "print/PrinterAssociations.h"
#include "print/TemplateFolder.h"
#include "text/GbkCodec.h"

namespace tallux {

namespace {

namespace fs = std::filesystem;

constexpr Subcommand<PrintersAction> kActions[] = {
    {"bindings", PrintersAction::Bindings, 0, 0, "printers bindings takes no arguments"},
    {"bind", PrintersAction::Bind, 3, 3, "printers bind needs KIND NAME PRINTER"},
    {"unbind", PrintersAction::Unbind, 2, 2, "printers unbind needs KIND NAME"},
    {"choose", PrintersAction::Choose, 1, 2, "printers choose needs KIND and may name a template"},
};

const char* Boolean(bool value) { return value ? "true" : "false"; }

std::string BindingJson(const PrinterAssociation& entry) {
    JsonObjectWriter json;
    json.AddInteger("kind", entry.kind);
    json.AddText("kindName", entry.kindName);
    json.AddText("template", entry.templateName);
    json.AddText("printer", entry.printer);
    return json.Finish();
}

// The refusal texts break their lines with CR LF for the message box; a
// terminal needs none.
std::string WithoutCarriageReturns(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

std::string UpperAscii(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// The listed name (GBK) of the kind's template nameUtf8 names, matched as
// the folder matches file names; nullopt with err told why when there is
// none or the folder cannot be read.
std::optional<std::string> ListedTemplate(const fs::path& folder, TemplateKind kind, const std::string& nameUtf8,
                                          std::ostream& err) {
    const std::optional<std::vector<std::string>> listed = ListTemplates(folder, kind);
    if (!listed) {
        err << "tallux-cli: " << folder.string() << " cannot be read\n";
        return std::nullopt;
    }
    // Listed names are upper-cased in their ASCII letters only; in UTF-8
    // every other byte is above 0x7F, so upper-casing the typed name there
    // compares as the folder does.
    const std::string wanted = UpperAscii(nameUtf8);
    for (const std::string& nameGbk : *listed)
        if (GbkToUtf8(nameGbk) == wanted) return nameGbk;
    err << "tallux-cli: there is no " << TemplateKindWord(kind) << " template " << nameUtf8 << " in " << folder.string()
        << '\n';
    return std::nullopt;
}

// The table of the file as it is, every entry kept (a missing or malformed
// file holds none), for a change of one row.
PrinterAssociationTable StoredBindings(const std::string& path) {
    PrinterAssociationTable table;
    if (const std::optional<std::vector<PrinterAssociation>> entries = ReadPrinterAssociationFile(path))
        for (const PrinterAssociation& entry : *entries) table.AddOrReplace(entry);
    return table;
}

int ChangeBinding(const PrintersRequest& request, const fs::path& home, const std::vector<std::string>& installed,
                  std::ostream& out, std::ostream& err) {
    if (const std::string refusal = PrinterAssociationRefusal(installed.size()); !refusal.empty()) {
        err << WithoutCarriageReturns(refusal) << '\n';
        return 1;
    }
    const bool bind = request.action == PrintersAction::Bind;
    if (bind && std::find(installed.begin(), installed.end(), request.printer) == installed.end()) {
        err << "tallux-cli: there is no printer queue " << request.printer << '\n';
        return 1;
    }
    const std::optional<std::string> nameGbk = ListedTemplate(home / "DATA_MODEL", request.kind, request.name, err);
    if (!nameGbk) return 1;
    const std::string path = (home / kPrinterAssociationFile).string();
    const std::optional<PrinterAssociationTable> changed =
        WithBinding(StoredBindings(path), request.kind, *nameGbk, bind ? request.printer : std::string());
    if (!changed) {
        err << "tallux-cli: the binding does not fit " << kPrinterAssociationFile << '\n';
        return 1;
    }
    if (!SavePrinterAssociations(path, *changed)) {
        err << "设置文件打开错误，未完成。\n";
        return 1;
    }
    const TemplateKindInfo& info = TemplateKindInfoOf(request.kind);
    out << BindingJson({info.fileNameCode, std::string(info.associationName), GbkToUtf8(*nameGbk),
                        bind ? request.printer : std::string()})
        << '\n';
    return 0;
}

int Choose(const PrintersRequest& request, const fs::path& home, const PrinterSystem& system,
           const std::vector<std::string>& installed, std::ostream& out, std::ostream& err) {
    std::string name;
    if (!request.name.empty()) {
        const std::optional<std::string> nameGbk = ListedTemplate(home / "DATA_MODEL", request.kind, request.name, err);
        if (!nameGbk) return 1;
        name = GbkToUtf8(*nameGbk);
    }
    const PrinterAssociationTable table = LoadPrinterAssociations((home / kPrinterAssociationFile).string(), installed);
    const PrinterChoice choice = SelectPrinterForTemplate(table, system, request.kind, name);
    out << "{\"kind\":" << JsonQuote(TemplateKindWord(request.kind)) << ",\"template\":" << JsonQuote(name)
        << ",\"printer\":" << JsonQuote(choice.Bound() ? choice.queue : system.DefaultPrinter())
        << ",\"bound\":" << Boolean(choice.Bound()) << "}\n";
    return 0;
}

}  // namespace

std::optional<PrintersRequest> ParsePrintersRequest(const std::vector<std::string>& words, std::string& why) {
    PrintersRequest request;
    if (words.empty()) return request;
    const Subcommand<PrintersAction>* action = MatchSubcommand<PrintersAction>(kActions, words, "printers", why);
    if (!action) return std::nullopt;
    const std::size_t given = words.size() - 1;
    request.action = action->action;
    if (given == 0) return request;
    const std::optional<TemplateKind> kind = TemplateKindFromWord(words[1]);
    if (!kind) {
        why = "unknown template kind " + words[1] + " (invoice, waybill or label)";
        return std::nullopt;
    }
    request.kind = *kind;
    if (given >= 2) request.name = words[2];
    if (given >= 3) request.printer = words[3];
    if ((given >= 2 && request.name.empty()) || (given >= 3 && request.printer.empty())) {
        why = action->usage;
        return std::nullopt;
    }
    return request;
}

int RunPrintersCommand(const PrintersRequest& request, const std::string& programDirectory, const PrinterSystem& system,
                       std::ostream& out, std::ostream& err) {
    const fs::path home(programDirectory);
    const std::vector<std::string> installed = system.Printers();
    switch (request.action) {
    case PrintersAction::List: {
        if (installed.empty()) err << "tallux-cli: no printer queue (or the print system cannot be reached)\n";
        const std::string defaultPrinter = system.DefaultPrinter();
        for (const std::string& printer : installed)
            out << "{\"printer\":" << JsonQuote(printer) << ",\"default\":" << Boolean(printer == defaultPrinter)
                << "}\n";
        return 0;
    }
    case PrintersAction::Bindings: {
        const PrinterAssociationTable table =
            LoadPrinterAssociations((home / kPrinterAssociationFile).string(), installed);
        for (const PrinterAssociation& entry : table.Entries()) out << BindingJson(entry) << '\n';
        return 0;
    }
    case PrintersAction::Bind:
    case PrintersAction::Unbind: return ChangeBinding(request, home, installed, out, err);
    case PrintersAction::Choose: return Choose(request, home, system, installed, out, err);
    }
    return 1;
}

}  // namespace tallux
