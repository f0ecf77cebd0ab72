#include "net/ServerRecordFetch.h"

namespace tallux {

std::string ServerRecordQuery(std::int32_t irid) {
    return " FROM varno.dbo.client_rec WHERE irid=" + std::to_string(irid);
}

void ReadServerRecord(std::string_view payload, std::int32_t id, ShipmentRecord& record,
                      std::vector<GoodsLineRecord>& goodsLines) {
    TaggedAnswer a(payload);
    record = ShipmentRecord{};
    record.id = id;
    ReadSharedShipmentTags(a, record);
    record.actualWeight = a.Real("WEIGHTB");
    goodsLines = ReadGoodsDetail(a.Value("GOODSITEM_DETAIL"), id);
    record.goodsLineCount = static_cast<std::int32_t>(goodsLines.size());
}

RecordFetchResult FetchServerRecord(const TransactionContext& context, std::int32_t irid, ShipmentRecord& record,
                                    std::vector<GoodsLineRecord>& goodsLines) {
    std::string body = TransactionBody(context.Header(op::kDirectRecord, 2, irid, 1), ServerRecordQuery(irid));
    TransactionAnswer answer = PostTransaction(context.server, body, kServerRecordAnswerSize, context.timeouts);
    RecordFetchResult result = RecordFetchOutcome(answer, kNoMatchingRecord);
    if (!result.Found()) return result;
    std::string_view payload = answer.Payload();
    // A record id that differs would print another shipment's waybill.
    std::string_view rid = PreEntryTagValue(payload, "RID");
    if (!HasTaggedElement(payload) || (!rid.empty() && TaggedAnswer(payload).Int("RID") != irid)) {
        result.status = RecordFetchStatus::NotFound;
        result.message = std::string(kNoMatchingRecord);
        return result;
    }
    ReadServerRecord(payload, irid, record, goodsLines);
    return result;
}

}  // namespace tallux
