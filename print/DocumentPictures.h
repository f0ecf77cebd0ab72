#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string_view>

#include "print/LabelValues.h"
#include "print/PrintTemplate.h"

namespace tallux {

class ExcelWorkbook;

// The barcodes and the QR code of a label or a waybill, each placed from its
// bitmap's bytes at the cell of its anchor name: the families (anchors and
// their keys) differ between the documents, the placing does not. Each
// barcode's direction, placed width and bar height come from its keys in
// the template; pictures that share a file tag are one bitmap placed again;
// a picture that cannot be made, or whose anchor has no cell, is left out.
// cellOf: the cell of an anchor name (GBK) in the document being filled
// (for a label, in the label being filled).
using AnchorCell = std::function<std::optional<CellRef>(std::string_view nameGbk)>;
void PlaceDocumentPictures(ExcelWorkbook& book, const PrintTemplate& documentTemplate,
                           std::span<const LabelBarcodeFamily> families, const LabelSource& source,
                           const LabelOptions& options, const AnchorCell& cellOf);

}  // namespace tallux
