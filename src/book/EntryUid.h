#pragma once

#include "book/EntryRecord.h"

#include <optional>
#include <string>
#include <string_view>

namespace cardix {

// Every entry has an identity, its UID, kept in the record's ReservedText slot: the readers of
// every version keep that text as read, so the identity travels with the file. A UID is given
// when an entry is created (added, duplicated, a new book's first entry, imported without one)
// and is never changed afterwards by edits, sorts, saves or merges. On a CardDAV server an
// entry's UID is its card's identity.

// A fresh identity: "urn:uuid:" and a random UUID.
std::string NewUid();

// The identity an entry holds, or nothing when its ReservedText holds none: empty, or text that is
// no identity (a blank or a control character in it).
std::optional<std::string_view> StoredUid(const TEntryRecord& entry);

// Whether a text can be kept as an entry's identity: 1 to 255 printable ASCII characters.
bool ValidUid(std::string_view text);

// The identity of an entry that holds none yet: a name-based UUID over its fields, so the same
// unchanged entry always gives the same one.
std::string DerivedUid(const TEntryRecord& entry);

// The identity an export writes: the stored one, else the derived one.
std::string EntryUid(const TEntryRecord& entry);

// The identity of the `occurrence`-th card (1, 2...) after the first to carry `uid` in one file:
// made from it by name, so the same book always gives the same cards.
std::string RepeatedUid(std::string_view uid, int occurrence);

// Gives the entry a fresh identity.
void GiveNewUid(TEntryRecord& entry);

}  // namespace cardix
