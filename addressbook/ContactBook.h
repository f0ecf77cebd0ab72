#pragma once

#include <optional>
#include <string>
#include <vector>

#include "addressbook/ContactFields.h"
#include "store/ContactStore.h"

namespace tallux {

// What a save of the contact form came to. Texts are UTF-8.
struct ContactSaveOutcome {
    bool saved = false;
    bool added = false;                       // a new contact was appended (else one was replaced)
    ContactRecord record{};                   // the stored record when saved
    std::string message;                      // why not, when not saved
    std::string caption;                      // the message's caption; empty for the program's title
    ContactField focus = ContactField::Name;  // the field the message is about
};

// The contact form's rules over the address book's store, without a window:
// the checks of a save in their order with their messages, the look-ups of
// Enter in the name and phone fields, and the deletes. The form shows what
// these return and nothing else decides.
class ContactBook {
public:
    static constexpr const char* kNameExists = "相同姓名的记录已经存在。";
    static constexpr const char* kCodeExists = "编码重复，不能保存。";
    static constexpr const char* kPhoneExists = "相同电话号码的记录已经存在。";
    static constexpr const char* kStoreFailed = "名录文件写入失败，记录没有保存。";

    explicit ContactBook(ContactStore& store) : store_(store) {}

    // Saves values as contact id (−1: a new one). The texts are trimmed in
    // place, an empty code is replaced by a generated one and every code is
    // put in lower case, so the form shows what was checked. The indexes are
    // current when it returns, saved or not.
    ContactSaveOutcome Save(ContactValues& values, int id);

    // The stored contact with this id.
    std::optional<ContactRecord> Find(int id) const;
    // Enter in the name or the phone field: the text is checked as the save
    // checks it (message set and nothing found when it fails) and looked up;
    // an empty text finds nothing.
    std::optional<ContactRecord> LookUpName(std::u16string& text, std::string& message) const;
    std::optional<ContactRecord> LookUpPhone(std::u16string& text, std::string& message) const;

    // Removes the contacts; returns how many were there to remove.
    int Remove(const std::vector<int>& ids);

private:
    std::optional<ContactRecord> LookUp(ContactField field, std::u16string& text, std::string& message) const;

    ContactStore& store_;
};

}  // namespace tallux
