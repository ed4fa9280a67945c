#pragma once

#include "book/BookFile.h"

namespace cardix {

// Writes `destination` with the entries of `first` then those of `second`, each in file order, and
// opens it. Both books are opened as opening does (password questions, options files, messages);
// the destination takes the protection and the options of the second book.
// A book that cannot be opened, has no entry or whose password is refused stops the merge: nothing
// is written, no book is open (Closed) and the error says why; opening already showed what it
// shows (see OpeningShowed). A failed save of the destination is returned unshown, with the merged
// book left open (still modified when its file was not written) so that it can be saved elsewhere.
OpenResult MergeTwoCardixBookFile(PhoneBook& book, const QString& first, const QString& second,
                                  const QString& destination, BookHost& host,
                                  const BookSettings& settings);

}  // namespace cardix
