#pragma once

#include "book/BookFile.h"
#include "book/BookHost.h"
#include "book/Error.h"
#include "book/PhoneBook.h"

#include <functional>
#include <optional>

namespace cardix {

// The open phone book and what is done to it as a whole: open, save, save as, the question about
// unsaved changes, new, close and merge. It asks and reports through its host and returns what
// happened; the window shows the result. A failure is reported once, here or by the reader.
class BookSession final {
public:
    // `settings` gives the opening sort order and the backup choice in force at each call.
    BookSession(BookHost& host, std::function<BookSettings()> settings, SortContext context = {});

    PhoneBook& Book() { return m_book; }
    const PhoneBook& Book() const { return m_book; }
    // A book is open: its commands are available (after New or an opening that read entries).
    bool IsOpen() const { return m_open; }

    // Asks about unsaved changes. No when nothing is modified, without asking. Yes only when the
    // book was saved: a save that failed or whose dialog was cancelled answers Cancel, so the
    // command that asked stops and no change is dropped silently.
    Answer VerifySaving();

    // Reads `fileName` into the book (the open book is replaced). The book is open afterwards
    // unless nothing was read.
    OpenResult Open(const QString& fileName);
    // Saves under the book's name; an untitled book asks for one first.
    std::optional<Error> Save();
    // Asks for a name (the book's name proposed), then saves under it.
    std::optional<Error> SaveAs();
    // A new untitled book of one entry, made from the default entry; not modified.
    void New();
    // The book `build` fills (an import) becomes the open book, untitled and modified as built.
    void Import(const std::function<void(PhoneBook&)>& build);
    // Empties the book; the commands of a book are no longer available. The name is kept.
    void Close();
    // Writes `destination` with the entries of `first` then `second` and opens it.
    OpenResult Merge(const QString& first, const QString& second, const QString& destination);

    inline static const QString kSaveAsTitle = QStringLiteral("Sauver le livret sous...");

private:
    std::optional<Error> SaveUnder(const QString& fileName);
    void AfterReading(const OpenResult& result);

    BookHost& m_host;
    std::function<BookSettings()> m_settings;
    PhoneBook m_book;
    bool m_open = false;
};

}  // namespace cardix
