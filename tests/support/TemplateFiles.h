#pragma once

#include <filesystem>
#include <string>

#include "tests/support/TempDir.h"
#include "text/GbkCodec.h"

namespace tallux::test {

// One print template's pair of files in folder (made when missing):
// "<stem>.xls" holding "workbook of <stem>" and "<stem>.txt" holding the
// definition, written in GBK. stem is UTF-8 with its prefix ("LBL_默认标签").
inline void WriteTemplateFiles(const std::filesystem::path& folder, const std::string& stem,
                               const std::string& definitionUtf8 = "打印页数=1\r\n") {
    std::filesystem::create_directories(folder);
    WriteWholeFile((folder / (stem + ".xls")).string(), "workbook of " + stem);
    WriteWholeFile((folder / (stem + ".txt")).string(), Utf8ToGbk(definitionUtf8));
}

}  // namespace tallux::test
