#pragma once

#include <cstring>
#include <string_view>

#include "store/CheckScanRecord.h"
#include "store/ContactRecord.h"
#include "store/GoodsLineRecord.h"
#include "store/PieceWeightRecord.h"
#include "store/ShipmentRecord.h"

namespace tallux::test {

// Records cleared the way the forms clear them before filling.
template <typename Record>
Record Cleared() {
    Record r;
    std::memset(&r, 0, sizeof r);
    return r;
}

inline ShipmentRecord Shipment(std::string_view waybill, std::string_view reference = {},
                               std::string_view transfer = {}) {
    auto r = Cleared<ShipmentRecord>();
    r.waybillNumber = waybill;
    r.referenceNumber = reference;
    r.transferNumber = transfer;
    return r;
}

template <typename Record>
Record Child(int parentId, std::string_view description) {
    auto r = Cleared<Record>();
    r.parentId = parentId;
    r.description = description;
    return r;
}

inline ContactRecord Contact(std::string_view code, std::string_view name, std::string_view phone) {
    auto r = Cleared<ContactRecord>();
    r.code = code;
    r.name = name;
    r.phone = phone;
    return r;
}

// A contact with every field a form takes from it: nameGbk and the phone as
// given, the rest a company in Guangzhou (GBK).
inline ContactRecord FilledContact(std::string_view code, std::string_view nameGbk, std::string_view phone) {
    auto r = Contact(code, nameGbk, phone);
    r.company = "\xBA\xEA\xB4\xEF\xC3\xB3\xD2\xD7";  // 宏达贸易
    r.address =
        "\xCC\xEC\xBA\xD3\xC2\xB7"
        "1"
        "\xBA\xC5";  // 天河路1号
    r.postcode = "510000";
    r.country = "\xD6\xD0\xB9\xFA";   // 中国
    r.province = "\xB9\xE3\xB6\xAB";  // 广东
    r.city = "\xB9\xE3\xD6\xDD";      // 广州
    r.email = "x@example.com";
    r.sms = "13900000000";
    return r;
}

}  // namespace tallux::test
