#include "print/PrinterBindingRows.h"

#include <algorithm>
#include <array>
#include <optional>

#include "print/TemplateFolder.h"
#include "print/TemplateKinds.h"
#include "text/GbkCodec.h"

namespace tallux {
namespace {

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Template names are UTF-8 here: only ASCII letters fold.
bool SameNameNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return AsciiUpper(x) == AsciiUpper(y); });
}

// The printer of the entry of exactly this template (not its kind's).
std::string OwnPrinter(const PrinterAssociationTable& table, std::int32_t kind, std::string_view templateName) {
    for (const PrinterAssociation& entry : table.Entries())
        if (entry.kind == kind && SameNameNoCase(entry.templateName, templateName)) return entry.printer;
    return {};
}

bool IsKindBinding(std::int32_t kind) {
    return std::any_of(kTemplateKinds.begin(), kTemplateKinds.end(),
                       [kind](const TemplateKindInfo& info) { return -info.fileNameCode == kind; });
}

// The kinds in the order their file-name prefixes sort.
std::array<TemplateKindInfo, 3> KindsInPrefixOrder() {
    std::array<TemplateKindInfo, 3> kinds = kTemplateKinds;
    std::sort(kinds.begin(), kinds.end(),
              [](const TemplateKindInfo& a, const TemplateKindInfo& b) { return a.filePrefix < b.filePrefix; });
    return kinds;
}

}  // namespace

std::vector<PrinterBindingRow> PrinterBindingRows(const std::filesystem::path& folder,
                                                  const PrinterAssociationTable& table) {
    std::vector<PrinterBindingRow> rows;
    for (const TemplateKindInfo& info : KindsInPrefixOrder()) {
        const std::optional<std::vector<std::string>> names = ListTemplates(folder, info.kind);
        if (!names) return {};
        for (const std::string& nameGbk : *names) {
            PrinterBindingRow row;
            row.kind = info.fileNameCode;
            row.kindName = std::string(info.associationName);
            row.templateName = GbkToUtf8(nameGbk);
            row.printer = OwnPrinter(table, row.kind, row.templateName);
            if (row.printer.empty()) {
                row.printer = table.LookupPrinter(-row.kind, {});
                row.inherited = !row.printer.empty();
            }
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

int FindBindingRow(const std::vector<PrinterBindingRow>& rows, std::int32_t kind, std::string_view templateName) {
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].kind == kind && SameNameNoCase(rows[i].templateName, templateName)) return static_cast<int>(i);
    return -1;
}

void ChoosePrinter(PrinterBindingRow& row, std::string printer) {
    row.printer = std::move(printer);
    row.inherited = false;
}

// What OK makes of each row:
//
//   row                                      entry
//   printer of its own that fits             kind, kind name, template, printer
//   printer of its own too long for a field  none; the row is refused
//   inherited printer                        none: the kept kind binding gives it
//   no printer                               none
BindingTable TableFromBindingRows(const std::vector<PrinterBindingRow>& rows, const PrinterAssociationTable& previous) {
    BindingTable result;
    for (const PrinterAssociation& entry : previous.Entries())
        if (IsKindBinding(entry.kind)) result.table.AddOrReplace(entry);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const PrinterBindingRow& row = rows[i];
        if (row.printer.empty() || row.inherited) continue;
        if (result.table.AddOrReplace({row.kind, row.kindName, row.templateName, row.printer}) < 0)
            result.refusedRows.push_back(i);
    }
    return result;
}

}  // namespace tallux
