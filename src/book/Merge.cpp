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

    OpenCardixBookFile(book, first, host, settings);
    EntryStore joined = book.TakeEntries();
    OpenCardixBookFile(book, second, host, settings);
    EntryStore tail = book.TakeEntries();
    joined.reserve(joined.size() + tail.size());
    for (auto& entry : tail)
        joined.push_back(std::move(entry));
    for (auto& entry : joined)
        book.AppendEntry(std::move(entry));

    book.SetBookFileName(destination);
    SaveCardixBookFile(book, destination, host, settings);
    return OpenCardixBookFile(book, destination, host, settings);
}

}  // namespace cardix
