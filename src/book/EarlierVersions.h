#pragma once

#include "book/BookFile.h"

namespace cardix {

// Reads a book written by an earlier version (2.21, 2.00, 1.13, 1.00 or DOS) from `device`,
// positioned at its start, appending its entries to `book`, whose list is empty.
void ReadEarlierVersion(BookVersion version, QIODevice& device, PhoneBook& book,
                        ReadContext& context);

// The reader of each earlier version, all driven by the layouts of EarlierLayouts.h. A DOS book
// is marked modified and its birthdays checked against the current date format, not converted.
void Open97v221(QIODevice& device, PhoneBook& book, ReadContext& context);
void Open97v200(QIODevice& device, PhoneBook& book, ReadContext& context);
void Open97v113(QIODevice& device, PhoneBook& book, ReadContext& context);
void Open97v100(QIODevice& device, PhoneBook& book, ReadContext& context);
void OpenDOSv100(QIODevice& device, PhoneBook& book, ReadContext& context);

}  // namespace cardix
