#pragma once

#include "book/EntryRecord.h"

#include <string>

namespace cardix::test {

// What an exchange must give back of an entry, as one text to compare: every text field but the
// identity slot, the flags, the sex and the reminder.
inline std::string ExchangedFields(const TEntryRecord& e)
{
    std::string out;
    for (const TextFieldDef& def : kTextFields)
        if (def.id != EntryField::ReservedText)
            out.append(def.name).append("=").append(e.Text(def.id)).append("|");
    for (int i = 0; i < kFlagCount; ++i)
        out.push_back(e.Flag(i) ? '1' : '0');
    return out + "|" + std::to_string(e.SexValue()) + (e.BirthdayReminded() ? "|R" : "|-");
}

}  // namespace cardix::test
