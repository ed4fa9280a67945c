#pragma once

#include "book/BookOptions.h"
#include "book/SortKey.h"

#include <QString>

#include <array>

#include <memory>
#include <span>
#include <string>
#include <vector>

namespace cardix {

// What the sort needs from the running program: the collation and the short date format.
struct SortContext {
    KeyCollator collator;
    ShortDateFormat dateFormat = CurrentShortDateFormat();
};

// The letter tab of an entry: the first character of its sort key, folded when accents are
// converted, in upper case; for the birthday order its first four (the year).
using TabKey = std::array<char, 4>;

// What the view keeps of an entry's key: the collation key and the tab key, computed once.
struct ViewKey {
    QCollatorSortKey collation;
    TabKey tab{};
};

// References to entries in a sort order, each with its comparison key computed once.
class SortedView final {
public:
    std::size_t size() const { return m_refs.size(); }
    bool empty() const { return m_refs.empty(); }
    TEntryRecord* at(std::size_t index) const { return m_refs[index]; }
    std::span<TEntryRecord* const> Entries() const { return m_refs; }
    // Index of an entry in the view, or size() when it is not there.
    std::size_t IndexOf(const TEntryRecord* entry) const;

    // Where an entry with this key goes: after every entry whose key is not greater. The view is
    // always in order, so a binary search finds the place the walk from the first entry finds.
    std::size_t UpperBound(const QCollatorSortKey& key) const;
    void Insert(std::size_t index, TEntryRecord* entry, ViewKey key);
    void Erase(std::size_t index);
    void Clear();
    const TabKey& Tab(std::size_t index) const { return m_tabs[index]; }

private:
    std::vector<TEntryRecord*> m_refs;
    std::vector<QCollatorSortKey> m_keys;
    std::vector<TabKey> m_tabs;
};

using EntryStore = std::vector<std::unique_ptr<TEntryRecord>>;

// The comparison and tab keys of an entry for a sort code.
ViewKey MakeViewKey(int code, const TEntryRecord& entry, const SortContext& context);

// The sorted view of every entry of `list`: a stable order, entries with equal keys keep the
// order of the list, exactly as an insertion sort that places each entry after its equals.
SortedView SortEntries(std::span<const std::unique_ptr<TEntryRecord>> list, int code,
                       const SortContext& context);

// The place of `entry` in `view` for `code`: the index of the reference it goes before (size()
// when it goes last). With kSortCodeFront it goes first.
std::size_t FindSortPosition(const SortedView& view, const TEntryRecord& entry, int code,
                             const SortContext& context);

inline const QString kUntitledBookName = QStringLiteral("SansNom");

// The one open phone book: its entries in file order, the sorted view, the current entry and the
// state flags of the book.
class PhoneBook final {
public:
    explicit PhoneBook(SortContext context = {});

    const EntryStore& EntryList() const { return m_entries; }
    const SortedView& SortView() const { return m_view; }
    TEntryRecord* CurrentEntry() const;
    int CurrentPosition() const { return m_position; }  // 1-based; 0 when there is no entry
    int EntryCount() const { return int(m_entries.size()); }

    bool Modified() const { return m_modified; }
    void SetModified(bool on) { m_modified = on; }
    int SortOrder() const { return m_sortOrder; }
    void SetSortOrder(int code) { m_sortOrder = code; }
    const QString& BookFileName() const { return m_fileName; }
    void SetBookFileName(const QString& name) { m_fileName = name.left(255); }
    bool IsPasswordProtected() const { return m_protected; }
    const std::string& Password() const { return m_password; }
    void SetPassword(bool isProtected, std::string password);
    // The permission bits of the book's file as last opened or saved; 0 for a book never on disk.
    unsigned FileMode() const { return m_fileMode; }
    void SetFileMode(unsigned mode) { m_fileMode = mode; }

    // The book's options: default entry, attribute names, booklet title, return addresses.
    TBookOptions& Options() { return m_options; }
    const TBookOptions& Options() const { return m_options; }

    const SortContext& Context() const { return m_context; }
    // A new collation or date format re-sorts the open book.
    void SetContext(SortContext context);

    // Frees every entry; the list, the view and the current entry become empty.
    void ClearEntries();
    // Links an entry into the list after `previous`; with none it becomes the first.
    TEntryRecord* InsertEntry(std::unique_ptr<TEntryRecord> entry, const TEntryRecord* previous);
    TEntryRecord* AppendEntry(std::unique_ptr<TEntryRecord> entry);
    // Unlinks an entry from the list and from the view and frees it.
    void RemoveEntry(TEntryRecord* entry);
    // Hands the entries over, in list order, leaving the book without entries (merging).
    EntryStore TakeEntries();

    // The sort command: the view of the whole list for `code`, the first entry current.
    void SortEntries(int code);
    // Add and duplicate: a copy of `model` with an identity of its own, first in the list, at its
    // sorted place in the view, current, the book modified.
    TEntryRecord* CreateEntry(const TEntryRecord& model);
    // After the current entry was edited: the book is modified and the entry moves to its place.
    void CurrentEntryChanged();
    // The next entry of the view becomes current, or the previous one at the end; the last entry
    // of a book is never deleted. Returns false when nothing was deleted.
    bool DeleteCurrentEntry();
    // Moves the current entry to a 1-based position of the view.
    void SetCurrentPosition(int position);

    // A new untitled book: options reset, one entry made from their default entry.
    void NewBook(int sortOrder);

private:
    SortContext m_context;
    TBookOptions m_options;
    EntryStore m_entries;
    SortedView m_view;
    int m_position = 0;
    bool m_modified = false;
    int m_sortOrder = SortByLastName;
    QString m_fileName = kUntitledBookName;
    bool m_protected = false;
    std::string m_password;
    unsigned m_fileMode = 0;
};

}  // namespace cardix
