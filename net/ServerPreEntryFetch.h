#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "net/TaggedRecordAnswer.h"
#include "net/TransactionPost.h"
#include "store/GoodsLineRecord.h"
#include "store/PieceWeightRecord.h"
#include "store/ShipmentRecord.h"

namespace tallux {

// detailFlags of FetchServerPreEntry: units digit >= 1 also reads the goods
// lines, 10 or more also the pieces.
inline constexpr int kFetchGoodsLines = 1;
inline constexpr int kFetchPieces = 10;
inline constexpr int kFetchAllDetails = kFetchGoodsLines + kFetchPieces;

inline constexpr std::size_t kPreEntryAnswerSize = 128000;

// Operation 11 fails and finds like every record fetch.
using PreEntryFetchStatus = RecordFetchStatus;
using PreEntryFetchResult = RecordFetchResult;

// Fills record (cleared first, id = id) from the elements of answer, and the
// goods lines and pieces as detailFlags asks; lists not asked for are left
// alone. Texts longer than their field are cut to it.
void ReadServerPreEntry(std::string_view answer, std::int32_t id, int detailFlags, ShipmentRecord& record,
                        std::vector<GoodsLineRecord>& goodsLines, std::vector<PieceWeightRecord>& pieces);

// Operation 11: fetches one server pre-entry with its goods lines and pieces
// (for printing from the pre-query page and for editing it). The outputs
// change only when the record was found.
PreEntryFetchResult FetchServerPreEntry(const TransactionContext& context, std::int32_t id, ShipmentRecord& record,
                                        std::vector<GoodsLineRecord>& goodsLines,
                                        std::vector<PieceWeightRecord>& pieces, int detailFlags);

}  // namespace tallux
