#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tallux {

// What a cell holds, as the engine reports it.
struct CellValue {
    enum class Kind { Empty, Text, Number, Boolean, Date };
    Kind kind = Kind::Empty;
    std::u16string text;  // Text
    // Number; Boolean 0 or 1; Date as days since 1899-12-30 with the time of
    // day as the fraction.
    double number = 0;

    static CellValue Empty() { return {}; }
    static CellValue OfText(std::u16string text) { return {Kind::Text, std::move(text), 0}; }
    static CellValue OfNumber(double number) { return {Kind::Number, {}, number}; }
    static CellValue OfBoolean(bool value) { return {Kind::Boolean, {}, value ? 1.0 : 0.0}; }
    static CellValue OfDate(double days) { return {Kind::Date, {}, days}; }

    bool operator==(const CellValue&) const = default;
};

// A place on the sheet in points (1/72 inch) from its top left corner.
struct SheetPoint {
    double left = 0;
    double top = 0;
    bool operator==(const SheetPoint&) const = default;
};

// The font of cell texts: one face for every script (Latin, CJK) and its
// size in points.
struct CellFont {
    std::u16string face;
    double points = 10;
    bool bold = false;
    bool operator==(const CellFont&) const = default;
};

enum class HorizontalAlignment { Standard, Left, Center, Right };
enum class VerticalAlignment { Standard, Top, Center, Bottom };

// Where a cell's text sits; with wrap a long text breaks into lines within
// the cell (a merged range counts as one cell) instead of running on.
struct CellAlignment {
    HorizontalAlignment horizontal = HorizontalAlignment::Standard;
    VerticalAlignment vertical = VerticalAlignment::Standard;
    bool wrap = false;
    bool operator==(const CellAlignment&) const = default;
};

// The paper the first sheet prints on and its margins, in millimetres, as
// the sheet lies: wider than high prints landscape. The .xls format names
// its papers from a fixed list (A4 210x297, A5 210x148, A6 105x148, the
// postcard 100x148, B5 176x250, Letter …); a size that is on none of them
// is lost when the workbook is saved as .xls.
struct PageSetup {
    double widthMm = 210;
    double heightMm = 297;
    double leftMm = 20;
    double rightMm = 20;
    double topMm = 20;
    double bottomMm = 20;
    bool Landscape() const { return widthMm > heightMm; }
    bool operator==(const PageSetup&) const = default;
};

// One workbook open in a SpreadsheetEngine. Rows and columns count from 1
// and always address the first sheet. Every call after Close fails or does
// nothing.
class SpreadsheetDocument {
public:
    virtual ~SpreadsheetDocument() = default;

    virtual bool RenameSheet(const std::u16string& name) = 0;

    // Stores the text as it is: it never becomes a number or a formula.
    virtual bool SetText(int row, int column, const std::u16string& text) = 0;
    // Stores a number the caller took from typed text. A cell formatted as
    // text keeps the typed text instead, as the spreadsheet does with typed
    // input.
    virtual bool SetNumber(int row, int column, double value, const std::u16string& typed) = 0;
    // Empty when the cell cannot be read.
    virtual CellValue Value(int row, int column) = 0;

    // Width in characters of the default font's digits.
    virtual bool SetColumnWidth(int column, int characters) = 0;
    virtual std::optional<int> ColumnWidth(int column) = 0;
    virtual bool Merge(int row1, int column1, int row2, int column2) = 0;

    // Calls on a range take its top left and bottom right cells (row1 ≤
    // row2, column1 ≤ column2); a range the other way round fails.
    virtual bool SetFont(int row1, int column1, int row2, int column2, const CellFont& font) = 0;
    // The font of the cell's text; nullopt when the cell cannot be read.
    virtual std::optional<CellFont> Font(int row, int column) = 0;
    virtual bool SetAlignment(int row1, int column1, int row2, int column2, const CellAlignment& alignment) = 0;
    // Solid lines points wide around the range and, with inner, between
    // each two of its cells (a merged range has none inside).
    virtual bool SetBorders(int row1, int column1, int row2, int column2, double points, bool inner) = 0;
    // A row's height in points; set, it no longer follows its contents.
    virtual bool SetRowHeight(int row, double points) = 0;
    virtual std::optional<double> RowHeight(int row) = 0;
    // The page of the first sheet; the pages carry no header and no footer
    // afterwards.
    virtual bool SetPage(const PageSetup& page) = 0;
    virtual std::optional<PageSetup> Page() = 0;

    // The cell's top left corner.
    virtual std::optional<SheetPoint> CellPosition(int row, int column) = 0;
    // A bitmap (the bytes of its file) with its top left corner at at;
    // width and height in points, a negative one keeps the picture's own
    // size in that dimension (its pixels at 96 per inch).
    virtual bool AddPicture(std::string_view imageBytes, SheetPoint at, double width, double height) = 0;

    // Prints pages fromPage–toPage of the first sheet copies times on the
    // named printer (empty: the system's default printer).
    virtual bool Print(int fromPage, int toPage, int copies, const std::string& printer) = 0;
    // The same pages as a PDF file.
    virtual bool ExportPdf(const std::filesystem::path& file, int fromPage, int toPage) = 0;

    // Stores the workbook in its file, in the format it was read in.
    virtual bool Save() = 0;
    // Stores the workbook as an .xls file, which it works on from then on.
    virtual bool SaveAs(const std::filesystem::path& file) = 0;
    // Closes without saving.
    virtual void Close() = 0;
};

}  // namespace tallux
