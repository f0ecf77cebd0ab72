// An .xlsx workbook from any bytes, read from memory: a sheet within the
// budgets or a message (see SheetFuzz.h).

#include <cstddef>
#include <cstdint>

#include "fuzz/SheetFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tallux;
    const SheetReadOptions options = fuzz::FuzzSheetOptions();
    fuzz::CheckSheetRead(ReadSheetBytes(fuzz::AsText(data, size), SheetFormat::Xlsx, options), options, "xlsx");
    return 0;
}
