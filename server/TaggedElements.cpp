#include "server/TaggedElements.h"

#include <sqlite3.h>

#include "server/TransactionCodes.h"
#include "text/GbkCodec.h"

namespace tallux::server {

namespace {

constexpr ElementColumn kShared[] = {
    {"ITEMTYPE", "nitemtype", ElementKind::Int},
    {"PAYWAY", "npayway", ElementKind::Int},
    {"ITEM", "iitem", ElementKind::Int},
    {"QUANTITY", "iquantity", ElementKind::Int},
    {"GPRICE", "igprice", ElementKind::Int},
    {"DVALUE", "idvalue", ElementKind::Int},
    {"IVALUE", "iivalue", ElementKind::Int},
    {"WEIGHT", "fweight", ElementKind::Real3},
    {"AMOUNT", "famount", ElementKind::Real2},
    {"GOODST", "fgoodst", ElementKind::Real2},
    {"GCUSTOM", "fgcustom", ElementKind::Real2},
    {"GCRATE", "fgcrate", ElementKind::Real4},
    {"DATE", "ddate", ElementKind::Text},
    {"EMSKIND", "coalesce((SELECT name FROM express_kinds WHERE site_id = ?3 AND code = r.cemskind), r.cemskind)",
     ElementKind::Text},
    {"ADDRFROM", "caddrfrom", ElementKind::Text},
    {"DES", "cdes", ElementKind::Text},
    {"NUM", "cnum", ElementKind::Text},
    {"RNO", "crno", ElementKind::Text},
    {"NO", "cserviceno", ElementKind::Text},
    {"CNO", "ccno", ElementKind::Text},
    {"DEPART", "cdepart", ElementKind::Text},
    {"MARK", "clabel", ElementKind::Text},
    {"GOODS", "cgoods", ElementKind::Text},
    {"PACK", "cpack", ElementKind::Text},
    {"TRANSNOTE", "cconsign", ElementKind::Text},
    {"MONEY", "cmoney", ElementKind::Text},
    {"PAYDIR", "cpaydir", ElementKind::Text},
    {"SNAME", "csender", ElementKind::Text},
    {"SUNIT", "csunit", ElementKind::Text},
    {"SADDR", "csaddr", ElementKind::Text},
    {"SPHONE", "csphone", ElementKind::Text},
    {"SPOST", "cspost", ElementKind::Text},
    {"SCOUNTRY", "cscountry", ElementKind::Text},
    {"SPROVINCE", "csprovince", ElementKind::Text},
    {"SCITY", "cscity", ElementKind::Text},
    {"SEMAIL", "csemail", ElementKind::Text},
    {"SSMS", "cssms", ElementKind::Text},
    {"RNAME", "creceiver", ElementKind::Text},
    {"RUNIT", "crunit", ElementKind::Text},
    {"RADDR", "craddr", ElementKind::Text},
    {"RPHONE", "cphone", ElementKind::Text},
    {"RPOST", "crpost", ElementKind::Text},
    {"RCOUNTRY", "crcountry", ElementKind::Text},
    {"RPROVINCE", "crprovince", ElementKind::Text},
    {"RCITY", "crcity", ElementKind::Text},
    {"REMAIL", "cremail", ElementKind::Text},
    {"RSMS", "crsms", ElementKind::Text},
    {"GOODSA", "cgoodsa", ElementKind::Text},
    {"GCODEA", "cgcodea", ElementKind::Text},
    {"GCODEB", "cgcodeb", ElementKind::Text},
    {"GCODEC", "cgcodec", ElementKind::Text},
};

std::string Clean(std::string text, bool inDetail) {
    for (char& c : text)
        if (c == '\x07' || (inDetail && (c == '\t' || c == '\n' || c == '\r'))) c = ' ';
    return text;
}

std::string Value(const SqliteStatement& row, int column, ElementKind kind, bool inDetail) {
    switch (kind) {
    case ElementKind::Int: return std::to_string(row.Int(column));
    case ElementKind::Real2: return FixedDecimal(row.Real(column), 2);
    case ElementKind::Real3: return FixedDecimal(row.Real(column), 3);
    case ElementKind::Real4: return FixedDecimal(row.Real(column), 4);
    case ElementKind::Text: break;
    }
    return Clean(Utf8ToGbk(row.Text(column)), inDetail);
}

}  // namespace

std::span<const ElementColumn> SharedShipmentElements() { return kShared; }

std::string SelectElements(std::initializer_list<std::span<const ElementColumn>> lists, std::string_view from) {
    std::string sql = "SELECT ";
    bool first = true;
    for (std::span<const ElementColumn> list : lists)
        for (const ElementColumn& element : list) {
            if (!first) sql += ", ";
            sql += element.column;
            first = false;
        }
    return sql.append(" FROM ").append(from);
}

void AppendRowElements(std::string& out, const SqliteStatement& row,
                       std::initializer_list<std::span<const ElementColumn>> lists) {
    int column = 0;
    for (std::span<const ElementColumn> list : lists)
        for (const ElementColumn& element : list)
            AppendElement(out, element.tag, Value(row, column++, element.kind, false));
}

void AppendElement(std::string& out, std::string_view tag, std::string_view value) {
    out.append("\x07<").append(tag).append(">").append(value).append("</").append(tag).append(">\x07");
}

std::string DetailLines(sqlite3* db, std::string_view sql, std::int32_t key, const std::vector<ElementKind>& kinds) {
    std::string lines;
    SqliteStatement rows(db, sql);
    rows.Bind(1, key);
    while (rows.Step()) {
        for (std::size_t i = 0; i < kinds.size(); ++i) {
            if (i) lines += '\t';
            lines += Value(rows, static_cast<int>(i), kinds[i], true);
        }
        lines += '\n';
    }
    return lines;
}

std::string GoodsDetailLines(sqlite3* db, std::string_view table, std::string_view keyColumn, std::int32_t key) {
    const ElementKind I = ElementKind::Int, R2 = ElementKind::Real2, R4 = ElementKind::Real4, T = ElementKind::Text;
    std::string sql = "SELECT iquantity, fprice, cgoods, fgcustom, fgcrate, cgoodsa, cgcodea, cgcodeb, cgcodec FROM ";
    sql.append(table).append(" WHERE ").append(keyColumn).append(" = ? ORDER BY wpos");
    return DetailLines(db, sql, key, {I, R2, T, R2, R4, T, T, T, T});
}

}  // namespace tallux::server
