// What tallux-sheet-reader answers for an .xls workbook, from any bytes: the
// client decodes it in its own process, so it is the parser of outside input
// here (FreeXL itself runs only in that program). An answer the decoder takes
// is a sheet within the budget (see SheetFuzz.h) and encodes back to exactly
// the same bytes: nothing in it was skipped, guessed or read twice.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "fuzz/SheetFuzz.h"
#include "print/SheetReaderAnswer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tallux;
    const SheetReadOptions options = fuzz::FuzzSheetOptions();
    const std::string_view answer = fuzz::AsText(data, size);
    std::optional<SheetCells> rows = DecodeSheetAnswer(answer, options.mostCells);
    if (!rows) return 0;
    fuzz::Check(EncodeSheetAnswer(*rows) == answer, "a decoded answer encodes to other bytes");
    fuzz::CheckSheetRead({SheetRows{std::move(*rows), "xls"}, {}}, options, "xls");
    return 0;
}
