#include "addressbook/ContactFields.h"

#include "text/GbkCodec.h"

namespace tallux {
namespace {

using F = ContactField;

// label, form check name and limits, import heading, width and limits.
constexpr ContactFieldInfo kFields[] = {
    {F::Code, "编码:", "编码", 1, 11, "编码", 80, 0, 11, "code"},
    {F::Name, "姓名:", "姓名", 1, 30, "姓名", 80, 1, 30, "name"},
    {F::Phone, "电话:", "电话号码", 0, 62, "电话", 110, 1, 62, "phone"},
    {F::Company, "单位:", "单位名称", 0, 126, "单位", 200, 0, 126, "company"},
    {F::Address, "地址:", "详细地址", 5, 126, "地址", 200, 1, 126, "address"},
    {F::Country, "国家:", "国家", 0, 62, "国家", 80, 0, 62, "country"},
    {F::Province, "省州:", "省州", 0, 30, "省州", 80, 0, 30, "province"},
    {F::City, "城市:", "城市", 0, 63, "城市", 80, 0, 63, "city"},
    {F::Postcode, "邮编:", "邮编", 0, 15, "邮编", 80, 0, 15, "postcode"},
    {F::Email, "电邮:", "电子邮件", 0, 62, "电子邮箱", 100, 0, 62, "email"},
    {F::Sms, "短信:", "短信号码", 0, 22, "短信电话", 90, 0, 22, "sms"},
    {F::Remark, "备注:", "备注", 0, 254, "备注", 100, 0, 254, "remark"},
};
static_assert(std::size(kFields) == kContactFieldCount);

template <std::size_t N>
std::span<char> Bytes(FixedText<N>& text) {
    return std::span<char>(text.bytes, N);
}

}  // namespace

std::span<const ContactFieldInfo> ContactFieldTable() { return kFields; }

std::span<char> FieldBytes(ContactRecord& r, ContactField field) {
    switch (field) {
    case F::Code: return Bytes(r.code);
    case F::Name: return Bytes(r.name);
    case F::Phone: return Bytes(r.phone);
    case F::Company: return Bytes(r.company);
    case F::Address: return Bytes(r.address);
    case F::Country: return Bytes(r.country);
    case F::Province: return Bytes(r.province);
    case F::City: return Bytes(r.city);
    case F::Postcode: return Bytes(r.postcode);
    case F::Email: return Bytes(r.email);
    case F::Sms: return Bytes(r.sms);
    case F::Remark: return Bytes(r.remark);
    }
    return {};
}

std::string_view FieldText(const ContactRecord& record, ContactField field) {
    std::span<char> bytes = FieldBytes(const_cast<ContactRecord&>(record), field);
    std::string_view all(bytes.data(), bytes.size());
    return all.substr(0, std::min(all.find('\0'), all.size()));
}

ContactValues ValuesOf(const ContactRecord& record) {
    ContactValues values;
    for (const ContactFieldInfo& info : kFields) values[info.field] = GbkToUtf16(FieldText(record, info.field));
    return values;
}

}  // namespace tallux
