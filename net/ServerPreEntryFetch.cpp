#include "net/ServerPreEntryFetch.h"

#include "net/ResultCodes.h"

namespace tallux {

void ReadServerPreEntry(std::string_view answer, std::int32_t id, int detailFlags, ShipmentRecord& record,
                        std::vector<GoodsLineRecord>& goodsLines, std::vector<PieceWeightRecord>& pieces) {
    TaggedAnswer a(answer);
    record = ShipmentRecord{};
    record.id = id;
    ReadSharedShipmentTags(a, record);
    record.receiverLanguage = a.Byte("LANGUAGE");
    record.reservedNumber = a.Int("IRESERVE");
    record.codSettledAmount = a.Real("GOODSC");
    a.Text("CRESERVE", record.reservedText);
    a.Text("MEMO", record.remark);
    a.Text("LWH", record.dimensions);
    a.Text("ORIGIN", record.goodsOrigin);
    a.Text("BY1", record.spare1);
    a.Text("BY2", record.spare2);
    a.Text("BY3", record.spare3);
    a.Text("BY4", record.spare4);
    a.Text("BY5", record.spare5);
    // RID and IID are sent too but carry nothing the record keeps.
    if (detailFlags % 10 >= kFetchGoodsLines) {
        goodsLines = ReadGoodsDetail(a.Value("GOODSITEM_DETAIL"), id);
        record.goodsLineCount = static_cast<std::int32_t>(goodsLines.size());
    }
    if (detailFlags >= kFetchPieces) {
        pieces = ReadPieceDetail(a.Value("WEIGHT_DETAIL"), id);
        record.pieceWeightCount = static_cast<std::int32_t>(pieces.size());
    }
}

PreEntryFetchResult FetchServerPreEntry(const TransactionContext& context, std::int32_t id, ShipmentRecord& record,
                                        std::vector<GoodsLineRecord>& goodsLines,
                                        std::vector<PieceWeightRecord>& pieces, int detailFlags) {
    std::string body = TransactionBody(context.Header(op::kFetchPreEntry, 2, id, 1), "..");
    TransactionAnswer answer = PostTransaction(context.server, body, kPreEntryAnswerSize, context.timeouts);
    PreEntryFetchResult result = RecordFetchOutcome(answer, ResultCodeText(0));
    if (!result.Found()) return result;
    ReadServerPreEntry(answer.Payload(), id, detailFlags, record, goodsLines, pieces);
    return result;
}

}  // namespace tallux
