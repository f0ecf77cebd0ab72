#include "print/SheetReader.h"

#include <zip.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/print/SheetTestRows.h"
#include "tests/support/GbkText.h"
#include "tests/support/TempDir.h"

namespace tallux {
namespace {

using test::D;
using test::E;
using test::ExpectRows;
using test::N;
using test::Rows;
using test::T;
using test::TempDir;

// ---- .xlsx made here: a zip of the parts the reader looks at -------------

using Parts = std::map<std::string, std::string>;

std::string Zip(const Parts& parts) {
    TempDir dir;
    const std::string path = dir.File("made.zip");
    int error = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    EXPECT_NE(zip, nullptr);
    for (const auto& [name, bytes] : parts) {
        zip_source_t* source = zip_source_buffer(zip, bytes.data(), bytes.size(), 0);
        EXPECT_GE(zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8), 0) << name;
    }
    EXPECT_EQ(zip_close(zip), 0);
    return test::ReadWholeFile(path);
}

constexpr const char* kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr const char* kRelations = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

std::string Workbook(const std::string& workbookPr = "") {
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<workbook xmlns=\"") + kMain +
           "\" xmlns:r=\"" + kRelations + "\">" + workbookPr +
           "<sheets><sheet name=\"货物\" sheetId=\"2\" r:id=\"rId7\"/><sheet name=\"Other\" sheetId=\"1\" "
           "r:id=\"rId1\"/></sheets></workbook>";
}

const std::string kWorkbookRels =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
    "Target=\"worksheets/sheet1.xml\"/>"
    "<Relationship Id=\"rId7\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
    "Target=\"/xl/worksheets/../worksheets/first.xml\"/>"
    "<Relationship Id=\"rId3\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
    "Target=\"strings.xml\"/>"
    "<Relationship Id=\"rId4\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
    "Target=\"styles.xml\"/>"
    "</Relationships>";

const std::string kSharedStrings = std::string("<sst xmlns=\"") + kMain +
                                   "\"><si><t>名称</t></si>"
                                   "<si><r><t>苹</t></r><r><rPr><b/></rPr><t>果</t></r><rPh><t>ping</t></rPh></si>"
                                   "<si><t xml:space=\"preserve\"> a_x000D_b </t></si></sst>";

// Styles: 0 general, 1 built-in date 14, 2 "yyyy/mm/dd hh:mm", 3 a
// quoted "Day" (no date), 4 [Red] (no date), 5 built-in 31 (年月日), 6
// elapsed hours. cellStyleXfs do not count.
const std::string kStyles = std::string("<styleSheet xmlns=\"") + kMain +
                            "\"><numFmts count=\"4\">"
                            "<numFmt numFmtId=\"164\" formatCode=\"yyyy/mm/dd hh:mm\"/>"
                            "<numFmt numFmtId=\"165\" formatCode=\"&quot;Day&quot; 0.00\"/>"
                            "<numFmt numFmtId=\"166\" formatCode=\"[Red]0.00\"/>"
                            "<numFmt numFmtId=\"167\" formatCode=\"[h]:mm\"/></numFmts>"
                            "<cellStyleXfs><xf numFmtId=\"14\"/></cellStyleXfs>"
                            "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"164\"/>"
                            "<xf numFmtId=\"165\"/><xf numFmtId=\"166\"/><xf numFmtId=\"31\"/><xf numFmtId=\"167\"/>"
                            "</cellXfs></styleSheet>";

std::string SheetXml(const std::string& sheetData) {
    return std::string("<worksheet xmlns=\"") + kMain + "\"><dimension ref=\"A1:F7\"/><sheetData>" + sheetData +
           "</sheetData></worksheet>";
}

Parts XlsxParts(const std::string& sheetData, const std::string& workbookPr = "") {
    return {
        {"[Content_Types].xml", "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
        {"xl/workbook.xml", Workbook(workbookPr)},
        {"xl/_rels/workbook.xml.rels", kWorkbookRels},
        {"xl/strings.xml", kSharedStrings},
        {"xl/styles.xml", kStyles},
        {"xl/worksheets/first.xml", SheetXml(sheetData)},
        {"xl/worksheets/sheet1.xml", SheetXml("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>wrong sheet</t></is>"
                                              "</c></row>")},
    };
}

const std::string kGoodsSheet =
    "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"inlineStr\"><is><t>数量</t></is></c>"
    "<c r=\"C1\" t=\"str\"><f>\"日\"&amp;\"期\"</f><v>日期</v></c></row>"
    "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>1</v></c><c r=\"B2\"><v>3</v></c><c r=\"C2\" s=\"1\"><v>45356</v></c>"
    "<c r=\"D2\" t=\"b\"><v>1</v></c><c r=\"E2\" s=\"3\"><v>1.5</v></c><c r=\"F2\" s=\"4\"><v>2</v></c>"
    "<c r=\"G2\" s=\"1\"/></row>"
    "<row r=\"4\"><c r=\"B4\" s=\"2\"><v>45291.5</v></c><c><v>10</v></c><c t=\"b\"><v>0</v></c>"
    "<c s=\"5\"><v>45292</v></c><c s=\"6\"><v>1.25</v></c></row>"
    "<row r=\"7\"><c r=\"A7\" t=\"s\"><v>2</v></c><c r=\"C7\" t=\"e\"><v>#N/A</v></c></row>";

TEST(SheetReaderXlsx, ReadsTheFirstSheetWithItsKinds) {
    const Rows expected = {
        {T(u"名称"), T(u"数量"), T(u"日期")},
        {T(u"苹果"), N(3), D(2024, 3, 5), CellValue::OfBoolean(true), N(1.5), N(2)},
        {},
        {E, D(2023, 12, 31, 12), N(10), CellValue::OfBoolean(false), D(2024, 1, 1), CellValue::OfDate(1.25)},
        {},
        {},
        {T(u" a\rb "), E, T(u"#N/A")},
    };
    const std::string bytes = Zip(XlsxParts(kGoodsSheet));
    ExpectRows(ReadSheetBytes(bytes, SheetFormat::Xlsx), expected, "xlsx");

    TempDir dir;
    test::WriteWholeFile(dir.File("goods.XLSX"), bytes);
    ExpectRows(ReadSheet(dir.File("goods.XLSX")), expected, "xlsx");
}

TEST(SheetReaderXlsx, DatesOfA1904Workbook) {
    const std::string bytes =
        Zip(XlsxParts("<row r=\"1\"><c r=\"A1\" s=\"1\"><v>0</v></c></row>", "<workbookPr date1904=\"1\"/>"));
    ExpectRows(ReadSheetBytes(bytes, SheetFormat::Xlsx), {{D(1904, 1, 1)}}, "xlsx");
}

TEST(SheetReaderXlsx, RefusesDamagedAndHostileFiles) {
    const std::string damaged = "Excel 文件已损坏，或不是 .xlsx 格式的工作簿，无法读取。";
    const std::string doctype = "Excel 文件含有文档类型声明(DOCTYPE)，拒绝读取。";
    const std::string tooLarge = "Excel 文件解压后的内容太大，拒绝读取。";
    const std::string good = Zip(XlsxParts(kGoodsSheet));
    auto withSheet = [](const std::string& xml) {
        Parts parts = XlsxParts("");
        parts["xl/worksheets/first.xml"] = xml;
        return Zip(parts);
    };
    auto without = [](const std::string& part) {
        Parts parts = XlsxParts(kGoodsSheet);
        parts.erase(part);
        return Zip(parts);
    };
    std::string deep;
    for (int i = 0; i < 100; ++i) deep += "<x>";
    // About 3 MiB of blanks, packed to a few kilobytes.
    const std::string bomb = SheetXml(std::string(3 << 20, ' '));
    SheetReadOptions small;
    small.mostPartBytes = 1 << 20;
    small.mostCells = 1000;

    struct Case {
        const char* name;
        std::string bytes;
        SheetReadOptions options;
        std::string message;
    } cases[] = {
        {"not a zip", "PK\3\4 but nothing more", {}, damaged},
        {"cut short", good.substr(0, good.size() / 2), {}, damaged},
        {"no workbook", without("xl/workbook.xml"), {}, damaged},
        {"no relationships", without("xl/_rels/workbook.xml.rels"), {}, damaged},
        {"no sheet part", without("xl/worksheets/first.xml"), {}, damaged},
        {"no sheets", Zip({{"xl/workbook.xml", "<workbook><sheets/></workbook>"}}), {}, "Excel 文件中没有工作表。"},
        {"broken XML", withSheet("<worksheet><sheetData><row>"), {}, damaged},
        {"shared string out of range", withSheet(SheetXml("<row><c t=\"s\"><v>3</v></c></row>")), {}, damaged},
        {"column past XFD", withSheet(SheetXml("<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>")), {}, damaged},
        {"row past the sheet", withSheet(SheetXml("<row r=\"1048577\"><c><v>1</v></c></row>")), {}, damaged},
        {"nested too deep", withSheet(SheetXml(deep)), {}, damaged},
        {"internal entity", withSheet("<!DOCTYPE worksheet [<!ENTITY a \"aaaa\">]>" + SheetXml("")), {}, doctype},
        {"external entity",
         withSheet("<!DOCTYPE worksheet SYSTEM \"file:///etc/passwd\"><worksheet>&x;</worksheet>"),
         {},
         doctype},
        {"unpacks past the limit", withSheet(bomb), small, tooLarge},
        {"too many cells", withSheet(SheetXml("<row r=\"5000\"><c r=\"A5000\"><v>1</v></c></row>")), small,
         "表格太大，单元格超过 1000 个。"},
        {"wide row", withSheet(SheetXml("<row r=\"1\"><c r=\"XFD1\"><v>1</v></c></row>")), small,
         "表格太大，单元格超过 1000 个。"},
    };
    for (const Case& c : cases) {
        const SheetReadResult result = ReadSheetBytes(c.bytes, SheetFormat::Xlsx, c.options);
        EXPECT_FALSE(result.sheet) << c.name;
        EXPECT_EQ(result.message, c.message) << c.name;
    }
    // The limits let an ordinary sheet through.
    EXPECT_TRUE(ReadSheetBytes(good, SheetFormat::Xlsx, small).sheet);
}

// ---- CSV and the choice of reader ------------------------------------------

TEST(SheetReaderCsv, CleansEveryCellAndKeepsCharactersGbkLacks) {
    TempDir dir;
    const std::string utf8 =
        "\xEF\xBB\xBF"
        "姓名,地址,备注\r\n\r\n"
        "\"张三, 李四\",\"<b> A&amp;B </b>\",ก\r\n"
        "   \r\n"
        "Müller,,\r\n";
    test::WriteWholeFile(dir.File("list.CSV"), utf8);
    const Rows expected = {
        {T(u"姓名"), T(u"地址"), T(u"备注")},
        {T(u"张三, 李四"), T(u"A&B"), T(u"ก")},
        {T(u"Müller"), T(u""), T(u"")},
    };
    ExpectRows(ReadSheet(dir.File("list.CSV")), expected, "csv");
    ExpectRows(ReadSheetBytes(utf8.substr(3), SheetFormat::Csv), expected, "csv");  // UTF-8 without the mark

    const std::string gbk = test::G("姓名,地址,备注\n\"张三, 李四\",<b> A&amp;B </b>,ก\nMüller,,\n");
    ExpectRows(ReadSheetBytes(gbk, SheetFormat::Csv),
               {expected[0], {T(u"张三, 李四"), T(u"A&B"), T(u"?")}, expected[2]}, "csv");

    SheetReadOptions latin1;
    latin1.csvCodePage = 54936;
    ExpectRows(ReadSheetBytes(std::string(40, ' ') + "name,city\nJos\xE9,Madrid\n", SheetFormat::Csv, latin1),
               {{T(u"name"), T(u"city")}, {T(u"José"), T(u"Madrid")}}, "csv");
}

TEST(SheetReaderCsv, CellsAreBounded) {
    SheetReadOptions small;
    small.mostCells = 7;
    EXPECT_TRUE(ReadSheetBytes("a,b\nc,d\n", SheetFormat::Csv, small).sheet);  // 2 rows + 4 cells
    const SheetReadResult result = ReadSheetBytes("a,b\nc,d\ne\n", SheetFormat::Csv, small);
    EXPECT_FALSE(result.sheet);
    EXPECT_EQ(result.message, "表格太大，单元格超过 7 个。");
}

TEST(SheetReader, ChoosesTheReaderByExtension) {
    TempDir dir;
    std::filesystem::create_directory(dir.Path() / "folder.xls");
    test::WriteWholeFile(dir.File("list.txt"), "a,b\n");
    test::WriteWholeFile(dir.File("list"), "a,b\n");
    struct Case {
        std::string path;
        std::string message;
    } cases[] = {
        {dir.File("missing.xls"), "文件打开错误。"},
        {dir.File("missing.xlsx"), "文件打开错误。"},
        {dir.File("missing.csv"), "文件打开错误。"},
        {dir.File("folder.xls"), "文件打开错误。"},
        {dir.File("list.txt"), "不能导入这种文件，只能导入 .xls、.xlsx 或 .csv 文件。"},
        {dir.File("list"), "不能导入这种文件，只能导入 .xls、.xlsx 或 .csv 文件。"},
    };
    for (const Case& c : cases) {
        const SheetReadResult result = ReadSheet(c.path);
        EXPECT_FALSE(result.sheet) << c.path;
        EXPECT_EQ(result.message, c.message) << c.path;
    }
    EXPECT_EQ(SheetFormatOf("a.Xls"), SheetFormat::Xls);
    EXPECT_EQ(SheetFormatOf("a.b.XLSX"), SheetFormat::Xlsx);
    EXPECT_EQ(SheetFormatOf("a.csv"), SheetFormat::Csv);
    EXPECT_EQ(SheetFormatOf("a.xlsm"), std::nullopt);
    EXPECT_EQ(SheetFormatOf(".xls"), std::nullopt);  // a hidden file named "xls", no extension
}

}  // namespace
}  // namespace tallux
