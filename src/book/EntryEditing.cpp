/*
 * Copies an edited entry into the stored one and reports what changed. It also builds the copy for
 * the duplicate command and the position text. ApplyEdit compares every text field except
 * ReservedText, then the sex value and the twelve flags, and writes only the values that differ. A
 * changed birthday always sets letterMayChange and clears the reminded mark. Any other text field
 * sets letterMayChange only when it is in kLetterFields and its first character moved.
 */
#include "book/EntryEditing.h"

#include "book/BookMessages.h"

#include <algorithm>
#include <array>

namespace cardix {
namespace {

using F = EntryField;

// The fields whose first character can move the entry to another letter tab under some sort.
constexpr std::array<F, 21> kLetterFields = {
    F::LastName, F::FirstName, F::Town, F::Province, F::PostalCode, F::Country, F::Phone1,
    F::Phone2, F::Cellullar, F::Pager, F::EMail, F::WebSite, F::Title, F::Profession,
    F::CieName, F::CieStreet1, F::CieStreet2, F::CieTown, F::CieProvince, F::CiePostalCode,
    F::CieCountry,
};

// True when exactly one side is empty or the first bytes differ. Example: "Dupont" to "Durand"
// keeps 'D' and gives false, while "" to "A" gives true.
bool FirstCharacterMoved(std::string_view before, std::string_view after)
{
    if (before.empty() != after.empty())
        return true;
    return !before.empty() && before.front() != after.front();
}

}  // namespace

EntryChange ApplyEdit(TEntryRecord& entry, const TEntryRecord& edited)
{
    EntryChange change;
    for (const auto& def : kTextFields) {
        // Skipped, so the stored ReservedText keeps its value whatever the controls hold.
        if (def.id == F::ReservedText)
            continue;
        const std::string_view before = entry.Text(def.id);
        const std::string_view after = edited.Text(def.id);
        if (before == after)
            continue;
        const bool moved = FirstCharacterMoved(before, after);
        if (def.id == F::Birthday) {
            change.letterMayChange = true;
            entry.SetBirthdayReminded(false);
        } else if (moved && std::find(kLetterFields.begin(), kLetterFields.end(), def.id) != kLetterFields.end()) {
            change.letterMayChange = true;
        }
        entry.SetText(def.id, std::string(after));
        change.changed = true;
    }
    if (entry.SexValue() != edited.SexValue()) {
        entry.SetSex(edited.SexValue());
        change.changed = true;
    }
    for (int i = 0; i < kFlagCount; ++i) {
        if (entry.Flag(i) != edited.Flag(i)) {
            entry.SetFlag(i, edited.Flag(i));
            change.changed = true;
        }
    }
    return change;
}

TEntryRecord DuplicateOf(const TEntryRecord& entry)
{
    TEntryRecord copy = entry;
    copy.SetText(F::LastName, "Copie de " + std::string(entry.Text(F::LastName)));
    return copy;
}

QString PositionText(int position, int count)
{
    if (count < 1)
        return msg::NoEntry;
    return QStringLiteral("Entrée %1 sur %2").arg(position).arg(count);
}

}  // namespace cardix
