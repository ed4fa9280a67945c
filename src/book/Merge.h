#pragma once

#include "book/BookFile.h"

namespace cardix {

// Writes `destination` with the entries of `first` then those of `second`, each in file order, and
// opens it. Both books are opened as opening does (password questions, options files); the
// destination takes the protection and the options of the second book. A book that cannot be read
// is handled as opening handles it and the merge goes on with what was read.
OpenResult MergeTwoCardixBookFile(PhoneBook& book, const QString& first, const QString& second,
                                  const QString& destination, BookHost& host,
                                  const BookSettings& settings);

}  // namespace cardix
