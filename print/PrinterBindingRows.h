#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "print/PrinterAssociations.h"

namespace tallux {

// The rows of the printer association dialog (CPrinterAssocDlg), one per
// template in DATA_MODEL, and the rule by which its OK turns them into
// the new binding table: the table is made anew from the rows, so a
// binding of a template that is no longer in DATA_MODEL (no row) goes.
//
// The dialog shows templates only. The bindings of a whole kind (+1, +2,
// +3), which only the settings file carries, are not rows: OK keeps them
// as they were. A row whose template has no binding of its own shows the
// printer its kind's binding gives it, marked inherited; OK turns such a
// row into no entry (the kept kind binding still covers it), so saving
// without a change leaves the table as it was.

struct PrinterBindingRow {
    std::int32_t kind = 0;     // −1 waybill, −2 label, −3 invoice (TemplateKindFromFileName)
    std::string kindName;      // "渠道面单", "快件标签", "形式发票" (UTF-8)
    std::string templateName;  // the listed name (UTF-8, ASCII upper-cased)
    std::string printer;       // UTF-8; empty: none
    bool inherited = false;    // printer is the kind binding's, not the row's own
    friend bool operator==(const PrinterBindingRow&, const PrinterBindingRow&) = default;
};

// The rows for folder's templates with their printers in table. The order
// is that of the folder's file names upper-cased and compared as UTF-16
// units: the prefixes sort invoices ("IVC_") before labels ("LBL_")
// before waybills ("TAB_"), and each kind's names come as ListTemplates
// lists them. A template is a row when both its files are there. No rows
// when the folder cannot be read.
std::vector<PrinterBindingRow> PrinterBindingRows(const std::filesystem::path& folder,
                                                  const PrinterAssociationTable& table);

// The index of the row of kind and templateName (ASCII case ignored);
// −1 when there is none.
int FindBindingRow(const std::vector<PrinterBindingRow>& rows, std::int32_t kind, std::string_view templateName);

// Gives row the printer chosen for it (empty: none); it is the row's own
// from now on.
void ChoosePrinter(PrinterBindingRow& row, std::string printer);

struct BindingTable {
    PrinterAssociationTable table;
    // Rows with a printer of their own that no entry can hold (a name too
    // long for its field); they bind nothing.
    std::vector<std::size_t> refusedRows;
};

// OK: the kind bindings (+1, +2, +3) of previous in their order, then an
// entry for every row, in row order, that has a printer of its own.
BindingTable TableFromBindingRows(const std::vector<PrinterBindingRow>& rows, const PrinterAssociationTable& previous);

}  // namespace tallux
