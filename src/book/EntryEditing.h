#pragma once

#include "book/EntryRecord.h"

#include <QString>

namespace cardix {

// What an edit of the current entry did: whether a field was written, and whether the entry's
// letter tab may have changed with it.
struct EntryChange {
    bool changed = false;
    bool letterMayChange = false;
};

// Writes the values of the controls (`edited`) into the entry, field by field. A changed birthday
// lets the reminder come again.
EntryChange ApplyEdit(TEntryRecord& entry, const TEntryRecord& edited);

// The copy made by the duplicate command: every field, with "Copie de " before the last name.
TEntryRecord DuplicateOf(const TEntryRecord& entry);

// The entry panel: "Entrée 3 sur 31", or "Aucune entrée".
QString PositionText(int position, int count);

inline const QString kDeleteQuestion = QStringLiteral("Voulez-vous vraiment effacer cette entrée?");
inline const QString kCannotDeleteLast =
    QStringLiteral("Impossible d'effacer la dernière entrée de CardixBook");

}  // namespace cardix
