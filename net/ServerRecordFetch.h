#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "net/TaggedRecordAnswer.h"
#include "net/TransactionPost.h"
#include "store/GoodsLineRecord.h"
#include "store/ShipmentRecord.h"

namespace tallux {

inline constexpr std::size_t kServerRecordAnswerSize = 16000;

// The message of an operation 7 fetch that finds no record.
inline constexpr std::string_view kNoMatchingRecord = "没有符合条件的记录。";

// The DATA of operation 7 for record irid, without its closing 0x07.
std::string ServerRecordQuery(std::int32_t irid);

// Fills record (cleared first, id = id) from the elements of an operation 7
// answer's payload, the fields a waybill prints: the tags operation 11
// shares and WEIGHTB (the actual weight); goodsLines become the
// GOODSITEM_DETAIL lines (none when it is absent), numbered under id.
// Whether the payload holds a record at all is the caller's question
// (HasTaggedElement).
void ReadServerRecord(std::string_view payload, std::int32_t id, ShipmentRecord& record,
                      std::vector<GoodsLineRecord>& goodsLines);

// Operation 7: fetches one record of the server's own (a shipment the
// record-check page lists) with its goods lines, for printing its waybill.
// NotFound with kNoMatchingRecord when the server counts 0, when the answer
// holds no element, or when its RID names another record. The outputs change
// only when the record was found.
RecordFetchResult FetchServerRecord(const TransactionContext& context, std::int32_t irid, ShipmentRecord& record,
                                    std::vector<GoodsLineRecord>& goodsLines);

}  // namespace tallux
