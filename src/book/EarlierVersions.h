#pragma once

#include "book/BookFile.h"

namespace cardix {

// Reads a book written by an earlier version (2.21, 2.00, 1.13, 1.00 or DOS) from `device`,
// positioned at its start, appending its entries to `book`, whose list is empty.
void ReadEarlierVersion(BookVersion version, QIODevice& device, PhoneBook& book,
                        ReadContext& context);

}  // namespace cardix
