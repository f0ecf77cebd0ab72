#include "print/SheetReaderAnswer.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <system_error>

#include "print/CivilDays.h"

namespace tallux {
namespace {

constexpr std::string_view kTag = "TSR1";

// The kind bytes; fixed here, whatever order CellValue::Kind takes.
constexpr std::uint8_t kEmpty = 0, kText = 1, kNumber = 2, kBoolean = 3, kDate = 4;

void PutU32(std::string& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((value >> shift) & 0xFF);
}

void PutDouble(std::string& out, double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    for (int shift = 0; shift < 64; shift += 8) out += static_cast<char>((bits >> shift) & 0xFF);
}

// Reads the answer front to back; every read checks what is left first.
class AnswerReader {
public:
    explicit AnswerReader(std::string_view bytes) : bytes_(bytes) {}

    std::size_t Left() const { return bytes_.size() - at_; }

    bool Tag() {
        if (Left() < kTag.size() || bytes_.substr(0, kTag.size()) != kTag) return false;
        at_ += kTag.size();
        return true;
    }
    bool Byte(std::uint8_t& value) {
        if (Left() < 1) return false;
        value = static_cast<std::uint8_t>(bytes_[at_++]);
        return true;
    }
    bool U32(std::uint32_t& value) {
        std::uint64_t wide = 0;
        if (!Bits(4, wide)) return false;
        value = static_cast<std::uint32_t>(wide);
        return true;
    }
    bool Double(double& value) {
        std::uint64_t bits = 0;
        if (!Bits(8, bits)) return false;
        std::memcpy(&value, &bits, sizeof value);
        return true;
    }
    bool Text(std::u16string& text) {
        std::uint32_t units = 0;
        if (!U32(units) || units > Left() / 2) return false;
        text.resize(units);
        for (char16_t& unit : text) {
            const auto low = static_cast<std::uint8_t>(bytes_[at_]);
            const auto high = static_cast<std::uint8_t>(bytes_[at_ + 1]);
            unit = static_cast<char16_t>(low | (high << 8));
            at_ += 2;
        }
        return true;
    }

private:
    bool Bits(int bytes, std::uint64_t& value) {
        if (Left() < static_cast<std::size_t>(bytes)) return false;
        value = 0;
        for (int i = 0; i < bytes; ++i) value |= std::uint64_t{static_cast<std::uint8_t>(bytes_[at_ + i])} << (8 * i);
        at_ += static_cast<std::size_t>(bytes);
        return true;
    }

    std::string_view bytes_;
    std::size_t at_ = 0;
};

std::optional<CellValue> ReadCell(AnswerReader& in) {
    std::uint8_t kind = 0;
    if (!in.Byte(kind)) return std::nullopt;
    CellValue cell;
    switch (kind) {
    case kEmpty: return cell;
    case kText:
        cell.kind = CellValue::Kind::Text;
        if (!in.Text(cell.text)) return std::nullopt;
        return cell;
    case kNumber:
    case kDate:
        cell.kind = kind == kNumber ? CellValue::Kind::Number : CellValue::Kind::Date;
        if (!in.Double(cell.number)) return std::nullopt;
        return cell;
    case kBoolean: {
        std::uint8_t value = 0;
        if (!in.Byte(value) || value > 1) return std::nullopt;
        return CellValue::OfBoolean(value == 1);
    }
    default: return std::nullopt;
    }
}

template <typename Int>
bool ReadInteger(std::string_view text, Int& value) {
    const char* end = text.data() + text.size();
    auto [ptr, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && ptr == end && !text.empty();
}

}  // namespace

std::optional<SheetReaderExit> SheetReaderExitOf(int status) {
    switch (static_cast<SheetReaderExit>(status)) {
    case SheetReaderExit::Rows:
    case SheetReaderExit::Usage:
    case SheetReaderExit::OpenFailed:
    case SheetReaderExit::Damaged:
    case SheetReaderExit::Protected:
    case SheetReaderExit::NoSheet:
    case SheetReaderExit::TooManyCells:
    case SheetReaderExit::NoMemory: return static_cast<SheetReaderExit>(status);
    }
    return std::nullopt;
}

std::size_t SheetCellCount(const SheetCells& rows) {
    std::size_t cells = rows.size();
    for (const std::vector<CellValue>& row : rows) cells += row.size();
    return cells;
}

std::string EncodeSheetAnswer(const SheetCells& rows) {
    std::string out(kTag);
    PutU32(out, static_cast<std::uint32_t>(rows.size()));
    for (const std::vector<CellValue>& row : rows) {
        PutU32(out, static_cast<std::uint32_t>(row.size()));
        for (const CellValue& cell : row) {
            switch (cell.kind) {
            case CellValue::Kind::Empty: out += static_cast<char>(kEmpty); break;
            case CellValue::Kind::Text:
                out += static_cast<char>(kText);
                PutU32(out, static_cast<std::uint32_t>(cell.text.size()));
                for (const char16_t unit : cell.text) {
                    out += static_cast<char>(unit & 0xFF);
                    out += static_cast<char>(unit >> 8);
                }
                break;
            case CellValue::Kind::Number:
            case CellValue::Kind::Date:
                out += static_cast<char>(cell.kind == CellValue::Kind::Number ? kNumber : kDate);
                PutDouble(out, cell.number);
                break;
            case CellValue::Kind::Boolean:
                out += static_cast<char>(kBoolean);
                out += static_cast<char>(cell.number != 0 ? 1 : 0);
                break;
            }
        }
    }
    return out;
}

std::optional<SheetCells> DecodeSheetAnswer(std::string_view answer, std::size_t mostCells) {
    AnswerReader in(answer);
    std::uint32_t rowCount = 0;
    if (!in.Tag() || !in.U32(rowCount)) return std::nullopt;
    // Every row takes at least its four bytes of count, every cell its kind
    // byte: no count may promise more than the bytes left, so nothing is
    // reserved for an answer that is not there.
    if (rowCount > in.Left() / 4 || rowCount > mostCells) return std::nullopt;
    std::size_t spent = rowCount;
    SheetCells rows;
    rows.reserve(rowCount);
    for (std::uint32_t r = 0; r < rowCount; ++r) {
        std::uint32_t cellCount = 0;
        if (!in.U32(cellCount) || cellCount > in.Left() || cellCount > mostCells - spent) return std::nullopt;
        spent += cellCount;
        std::vector<CellValue>& row = rows.emplace_back();
        row.reserve(cellCount);
        for (std::uint32_t c = 0; c < cellCount; ++c) {
            std::optional<CellValue> cell = ReadCell(in);
            if (!cell) return std::nullopt;
            row.push_back(std::move(*cell));
        }
        if (!row.empty() && row.back().kind == CellValue::Kind::Empty) return std::nullopt;
    }
    if (in.Left() != 0) return std::nullopt;
    return rows;
}

std::optional<double> DaysOfDateText(std::string_view text) {
    auto field = [&](std::size_t at, std::size_t length, unsigned low, unsigned high) -> std::optional<unsigned> {
        unsigned value = 0;
        if (at + length > text.size() || !ReadInteger(text.substr(at, length), value)) return std::nullopt;
        if (value < low || value > high) return std::nullopt;
        return value;
    };
    auto timeOfDay = [&](std::size_t at) -> std::optional<double> {
        if (text.size() < at + 8 || text[at + 2] != ':' || text[at + 5] != ':') return std::nullopt;
        auto h = field(at, 2, 0, 23), m = field(at + 3, 2, 0, 59), s = field(at + 6, 2, 0, 59);
        if (!h || !m || !s) return std::nullopt;
        return (*h * 3600.0 + *m * 60.0 + *s) / 86400.0;
    };
    if (text.size() == 8) return timeOfDay(0);
    if (text.size() < 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    auto y = field(0, 4, 1, 9999), mo = field(5, 2, 1, 12), d = field(8, 2, 1, 31);
    if (!y || !mo || !d) return std::nullopt;
    double days = static_cast<double>(DaysFromCivil(*y, *mo, *d) - DaysFromCivil(1899, 12, 30));
    if (text.size() == 10) return days;
    if (text[10] != ' ' && text[10] != 'T') return std::nullopt;
    // An ISO time may carry fractions or a zone after the seconds.
    std::optional<double> time = timeOfDay(11);
    if (!time) return std::nullopt;
    return days + *time;
}

}  // namespace tallux
