#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "print/HeadingSheet.h"

namespace tallux {

// The 65 column headings a shipment import file's first row may name, in
// index order, with their widths: what the import reads the columns by and
// what the pre-entry form's empty sheet lists.
inline constexpr std::size_t kImportHeadingCount = 65;
std::span<const SheetHeading> ImportHeadings();

inline constexpr const char* kPreEntrySheetName = "预录单格式";
inline constexpr const char* kPreEntryHeaderFileName = "预录单格式.xls";

// The columns of the form's empty sheet: every import heading but 物品包装
// and 托运备注, 63 in index order.
std::vector<SheetHeading> PreEntryHeaderSheetHeadings();

// "导出Excel表头" of the pre-entry form: the empty sheet "预录单格式" at
// file. An empty text when it was saved, else the message to show.
std::string WritePreEntryHeaderSheet(SpreadsheetEngine& engine, ExcelWorkbook::Prompts* prompts,
                                     const std::filesystem::path& file);

}  // namespace tallux
