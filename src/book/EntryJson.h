#pragma once

#include "book/EntryRecord.h"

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

// Entries read from a JSON array; each starts as `model` and takes the keys given. The error names
// the entry and the field of a value that cannot be stored (a character that Windows-1252 cannot
// hold, a key that is no field, a value of the wrong kind).
std::variant<std::vector<TEntryRecord>, QString> EntriesFromJson(const QByteArray& json,
                                                                 const TEntryRecord& model);

}  // namespace cardix
