#pragma once

#include "book/EntryRecord.h"
#include "book/Error.h"

#include <QString>

#include <optional>
#include <span>
#include <string>

class QIODevice;

namespace cardix {

class PhoneBook;

// Inside a note line of the nickname file, this character stands for a line break.
inline constexpr char kNicknameLineBreak = '\3';

// The alias line of an entry's personal and company e-mail addresses, each followed by its note
// line when there is something to note; Windows-1252, CR LF ended.
void AppendNicknameLines(std::string& out, const TEntryRecord& entry);

// Every entry's lines, then one empty line.
std::optional<Error> WriteNicknameExport(QIODevice& out, std::span<TEntryRecord* const> entries);

// Ends the mail client's folder preference with a separator, as the export keeps it.
void EnsureTrailingSeparator(std::string& location);
// The folder is the mail client's: it holds the "Nickname" folder or the program.
bool HoldsMailClient(const QString& folder);
// MAILFOLDER/Nickname/FILENAME.txt
QString NicknameFilePath(const QString& mailFolder, const std::string& fileName);

// Writes the nickname file `fileName` of the book's sorted view into the mail client's folder,
// replacing it whole or not at all. A file that cannot be created (no "Nickname" folder) gives
// "Impossible de trouver le chemin "Nickname" ..."; a later failure the system's reason.
std::optional<Error> ExportNicknameFile(const QString& mailFolder, const std::string& fileName,
                                        const PhoneBook& book);

}  // namespace cardix
