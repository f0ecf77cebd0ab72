#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "server/ServerDatabase.h"
#include "server/TransactionCaller.h"

namespace tallux::server {

// The record id of an operation 7 DATA: exactly
// " FROM varno.dbo.client_rec WHERE irid=<digits>" (its closing 0x07 already
// taken off), the digits an int32. Anything else is none: the text reads
// like SQL but is never run as SQL, so it cannot widen what the caller sees.
std::optional<std::int32_t> ServerRecordIdOf(std::string_view data);

// Operation 7: the caller's customer's client_rec row named in data, as
// 0x07 "<TAG>" value "</TAG>" 0x07 elements after "1\n" (what a waybill
// prints, RID and WEIGHTB besides the tags operation 11 shares) with its
// goods lines in GOODSITEM_DETAIL; "0\n" when the customer has no such
// record; -108 when data is not the one query the operation accepts.
std::string ServerRecordAnswer(ServerDatabase& db, const TransactionCaller& caller, std::string_view data);

}  // namespace tallux::server
