#include "server/PreEntryAnswer.h"

#include <sqlite3.h>

#include "server/SqliteStatement.h"
#include "server/TaggedElements.h"
#include "server/TransactionCodes.h"

namespace tallux::server {

namespace {

// What operation 11 sends besides the shared elements.
constexpr ElementColumn kPreEntryElements[] = {
    {"RID", "irid", ElementKind::Int},           {"IID", "iid", ElementKind::Int},
    {"LANGUAGE", "nlanguage", ElementKind::Int}, {"IRESERVE", "ireserve", ElementKind::Int},
    {"GOODSC", "fgoodsc", ElementKind::Real2},   {"CRESERVE", "creserve", ElementKind::Text},
    {"MEMO", "cmark", ElementKind::Text},        {"LWH", "cdimension", ElementKind::Text},
    {"ORIGIN", "cgorigin", ElementKind::Text},   {"BY1", "cspare1", ElementKind::Text},
    {"BY2", "cspare2", ElementKind::Text},       {"BY3", "cspare3", ElementKind::Text},
    {"BY4", "cspare4", ElementKind::Text},       {"BY5", "cspare5", ElementKind::Text},
};

}  // namespace

std::string PreEntryAnswer(ServerDatabase& database, const TransactionCaller& caller, std::int32_t iid) {
    return database.Locked([&](sqlite3* db) {
        static const std::string kSelect = SelectElements({kPreEntryElements, SharedShipmentElements()},
                                                          "rec_pre_input r WHERE r.iid = ?1 AND r.icid = ?2");
        SqliteStatement record(db, kSelect);
        record.Bind(1, iid).Bind(2, caller.customerId).Bind(3, caller.siteId);
        if (!record.Step()) return TransactionAnswerText(trans::kNoResult);
        std::string payload;
        AppendRowElements(payload, record, {kPreEntryElements, SharedShipmentElements()});
        AppendElement(payload, "GOODSITEM_DETAIL", GoodsDetailLines(db, "rec_pre_input_goods", "iid", iid));
        const ElementKind I = ElementKind::Int, R2 = ElementKind::Real2, R4 = ElementKind::Real4, T = ElementKind::Text;
        AppendElement(payload, "WEIGHT_DETAIL",
                      DetailLines(db,
                                  "SELECT ilong, iwidth, iheight, iweight, npercent, iquantity, iprice, cgoods,"
                                  " fgcustom, fgcrate, cgoodsa, cgcodea, cgcodeb, cgcodec"
                                  " FROM rec_pre_input_item WHERE iid = ? ORDER BY wpos",
                                  iid, {I, I, I, I, I, I, I, T, R2, R4, T, T, T, T}));
        return TransactionAnswerText(1, payload);
    });
}

}  // namespace tallux::server
