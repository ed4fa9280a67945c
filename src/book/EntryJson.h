#pragma once

#include "book/EntryRecord.h"
#include "book/Error.h"

#include <QByteArray>
#include <QString>

#include <span>
#include <variant>
#include <vector>

namespace cardix {

// Entries as JSON objects whose keys are the field names of the entry record, in record order;
// texts in UTF-8, Flags an array of twelve booleans, Sex a number.
QByteArray EntriesToJson(std::span<const TEntryRecord* const> entries);

// A JSON string with its quotes, escaped.
QByteArray JsonString(const QString& text);

// Entries read from a JSON array; each starts as `model` and takes the keys given. A value that
// would not be stored as given is refused (BadInput), never changed: the error names the entry
// (from 1) and the field (a character that Windows-1252 cannot hold, a zero inside a comment, a
// key that is no field, Flags other than twelve booleans, Sex not a 32-bit whole number, a value
// of the wrong kind).
std::variant<std::vector<TEntryRecord>, Error> EntriesFromJson(const QByteArray& json,
                                                               const TEntryRecord& model);

}  // namespace cardix
