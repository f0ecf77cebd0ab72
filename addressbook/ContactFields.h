#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "store/ContactRecord.h"

namespace tallux {

// The twelve values of a contact, in the order of the import sheet's
// columns, which is also the order of the contact form's fields.
enum class ContactField { Code, Name, Phone, Company, Address, Country, Province, City, Postcode, Email, Sms, Remark };
inline constexpr std::size_t kContactFieldCount = 12;

// What the form, the import, the export and tallux-cli know of one field.
// Texts are UTF-8.
struct ContactFieldInfo {
    ContactField field;
    const char* label;      // the form's label
    const char* checkName;  // the field's name in the form's check messages
    int formMinimum;        // GBK bytes the form's save accepts
    int formMaximum;
    const char* heading;  // the import and export sheet's heading
    int headingWidth;     // pixels of its column
    int importMinimum;    // GBK bytes an imported value may have
    int importMaximum;
    const char* jsonName;  // tallux-cli's name
};

// The twelve fields in column order: ContactFieldTable()[int(f)].field == f.
std::span<const ContactFieldInfo> ContactFieldTable();
inline const ContactFieldInfo& InfoOf(ContactField field) {
    return ContactFieldTable()[static_cast<std::size_t>(field)];
}

// A contact as the operator types it: one text per field, indexed by
// ContactField.
struct ContactValues {
    std::array<std::u16string, kContactFieldCount> texts;
    std::u16string& operator[](ContactField field) { return texts[static_cast<std::size_t>(field)]; }
    const std::u16string& operator[](ContactField field) const { return texts[static_cast<std::size_t>(field)]; }
    bool operator==(const ContactValues&) const = default;
};

// The record's bytes of a field (GBK, zero-terminated within the span).
std::span<char> FieldBytes(ContactRecord& record, ContactField field);
std::string_view FieldText(const ContactRecord& record, ContactField field);

// The stored texts as the form shows them.
ContactValues ValuesOf(const ContactRecord& record);

}  // namespace tallux
