/*
 * Merges two books into a new file. It opens each book through the normal opening path and takes
 * its entries out. It then appends them, first book before second, saves them under the
 * destination and reopens that file. Each opening replaces the book's protection and options, so
 * the second book's are the ones saved.
 */
#include "book/Merge.h"

namespace cardix {

OpenResult MergeTwoCardixBookFile(PhoneBook& book, const QString& first, const QString& second,
                                  const QString& destination, BookHost& host,
                                  const BookSettings& settings)
{
    book.ClearEntries();
    book.SetModified(false);
    host.SetStatusNote(QString());
    book.SetSortOrder(settings.sortOrder);

    // A book that gave nothing stops the merge: the destination would hold the other book alone,
    // under the protection of the one refused.
    const auto stopped = [&book](OpenResult result) {
        book.ClearEntries();
        book.SetModified(false);
        result.outcome = OpenOutcome::Closed;
        return result;
    };
    OpenResult opened = OpenCardixBookFile(book, first, host, settings);
    if (opened.outcome != OpenOutcome::Opened)
        return stopped(std::move(opened));
    // Taking the entries empties the book, so the second opening starts from nothing.
    EntryStore joined = book.TakeEntries();
    opened = OpenCardixBookFile(book, second, host, settings);
    if (opened.outcome != OpenOutcome::Opened)
        return stopped(std::move(opened));
    EntryStore tail = book.TakeEntries();
    joined.reserve(joined.size() + tail.size());
    for (auto& entry : tail)
        joined.push_back(std::move(entry));
    for (auto& entry : joined)
        book.AppendEntry(std::move(entry));

    book.SetBookFileName(destination);
    if (auto error = SaveCardixBookFile(book, destination, host, settings)) {
        OpenResult result;
        result.outcome = OpenOutcome::Opened;
        result.error = std::move(error);
        // Appended entries have no place in the view until they are sorted. Sorting here makes
        // them visible and gives the book a current entry.
        book.SortEntries(book.SortOrder());
        return result;
    }
    // Reopening from disk makes the open book exactly what was written.
    return OpenCardixBookFile(book, destination, host, settings);
}

}  // namespace cardix
