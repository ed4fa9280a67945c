/*
 * Keeps the open book's entries in an owning list in file order, plus a SortedView of raw pointers
 * into it in the current sort order. The pointers stay valid while the vector grows, because each
 * record lives on the heap behind its unique_ptr. Removing or clearing takes an entry out of the
 * view before the list frees it. The current entry is a 1-based position in the view, and every
 * method that rebuilds the view sets it again.
 */
#include "book/PhoneBook.h"

#include "book/EntryUid.h"

#include "book/Cp1252.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace cardix {

// A linear search; returns size() when the entry is absent.
std::size_t SortedView::IndexOf(const TEntryRecord* entry) const
{
    return std::size_t(std::find(m_refs.begin(), m_refs.end(), entry) - m_refs.begin());
}

std::size_t SortedView::UpperBound(const QCollatorSortKey& key) const
{
    // With "less than" as the order, the result lies past every equal key. A new entry therefore
    // goes after its equals, and equal keys keep their insertion order.
    const auto it = std::upper_bound(m_keys.begin(), m_keys.end(), key,
                                     [](const QCollatorSortKey& a, const QCollatorSortKey& b) {
                                         return a.compare(b) < 0;
                                     });
    return std::size_t(it - m_keys.begin());
}

void SortedView::Insert(std::size_t index, TEntryRecord* entry, ViewKey key)
{
    // The three vectors stay index-aligned, because every insert and erase touches all of them at
    // the same index.
    m_refs.insert(m_refs.begin() + std::ptrdiff_t(index), entry);
    m_keys.insert(m_keys.begin() + std::ptrdiff_t(index), std::move(key.collation));
    m_tabs.insert(m_tabs.begin() + std::ptrdiff_t(index), key.tab);
}

void SortedView::Erase(std::size_t index)
{
    m_refs.erase(m_refs.begin() + std::ptrdiff_t(index));
    m_keys.erase(m_keys.begin() + std::ptrdiff_t(index));
    m_tabs.erase(m_tabs.begin() + std::ptrdiff_t(index));
}

void SortedView::Clear()
{
    m_refs.clear();
    m_keys.clear();
    m_tabs.clear();
}

ViewKey MakeViewKey(int code, const TEntryRecord& entry, const SortContext& context)
{
    // Every entry gets the key of empty text, so all compare equal and the stable sort keeps list
    // order. The tab stays all zero bytes.
    if (code == kSortCodeFront)
        return {context.collator.ComparisonKey({}), {}};
    const std::string key = SortKey(code, entry, context.dateFormat);
    ViewKey out{context.collator.ComparisonKey(key), {}};
    // The tab takes up to four leading characters, and a shorter key leaves the rest zero. For
    // example, "dupont" gives "DUPO", and a birthday key gives its year.
    const std::string_view head = std::string_view(key).substr(0, out.tab.size());
    for (std::size_t i = 0; i < head.size(); ++i) {
        const char c = context.collator.ConvertAccents() ? FoldAccent(head[i]) : head[i];
        out.tab[i] = UpperCp1252(c);
    }
    return out;
}

SortedView SortEntries(std::span<const std::unique_ptr<TEntryRecord>> list, int code,
                       const SortContext& context)
{
    std::vector<ViewKey> keys;
    keys.reserve(list.size());
    for (const auto& entry : list)
        keys.push_back(MakeViewKey(code, *entry, context));
    // Sorting indices lets each key be computed once and then moved into the view.
    std::vector<std::size_t> order(list.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_sort(order.begin(), order.end(), [&keys](std::size_t a, std::size_t b) {
        return keys[a].collation.compare(keys[b].collation) < 0;
    });
    SortedView view;
    for (std::size_t i : order)
        view.Insert(view.size(), list[i].get(), std::move(keys[i]));
    return view;
}

std::size_t FindSortPosition(const SortedView& view, const TEntryRecord& entry, int code,
                             const SortContext& context)
{
    if (code == kSortCodeFront)
        return 0;
    return view.UpperBound(MakeViewKey(code, entry, context).collation);
}

PhoneBook::PhoneBook(SortContext context) : m_context(std::move(context))
{
    ResetBookOptions(m_options);
}

TEntryRecord* PhoneBook::CurrentEntry() const
{
    if (m_position < 1 || std::size_t(m_position) > m_view.size())
        return nullptr;
    return m_view.at(std::size_t(m_position - 1));
}

void PhoneBook::SetPassword(bool isProtected, std::string password)
{
    m_protected = isProtected;
    m_password = std::move(password);
}

void PhoneBook::SetContext(SortContext context)
{
    m_context = std::move(context);
    // An empty book has nothing to re-sort and keeps position 0.
    if (!m_view.empty() || !m_entries.empty()) {
        TEntryRecord* current = CurrentEntry();
        m_view = cardix::SortEntries(m_entries, m_sortOrder, m_context);
        const std::size_t at = m_view.IndexOf(current);
        // The entry that was current stays current at its new place; if there was none, the first
        // entry becomes current.
        m_position = at < m_view.size() ? int(at + 1) : (m_view.empty() ? 0 : 1);
    }
}

void PhoneBook::ClearEntries()
{
    // The view is cleared first because it points into the records the list frees.
    m_view.Clear();
    m_entries.clear();
    m_position = 0;
}

TEntryRecord* PhoneBook::InsertEntry(std::unique_ptr<TEntryRecord> entry, const TEntryRecord* previous)
{
    auto at = m_entries.begin();
    if (previous) {
        at = std::find_if(m_entries.begin(), m_entries.end(),
                          [previous](const auto& e) { return e.get() == previous; });
        // After a found `previous` the entry goes next. A `previous` missing from the list leaves
        // `at` at the end, so the entry is appended.
        if (at != m_entries.end())
            ++at;
    }
    return m_entries.insert(at, std::move(entry))->get();
}

TEntryRecord* PhoneBook::AppendEntry(std::unique_ptr<TEntryRecord> entry)
{
    m_entries.push_back(std::move(entry));
    return m_entries.back().get();
}

void PhoneBook::RemoveEntry(TEntryRecord* entry)
{
    // The position is left as it is; DeleteCurrentEntry adjusts it.
    const std::size_t at = m_view.IndexOf(entry);
    if (at < m_view.size())
        m_view.Erase(at);
    const auto it = std::find_if(m_entries.begin(), m_entries.end(),
                                 [entry](const auto& e) { return e.get() == entry; });
    if (it != m_entries.end())
        m_entries.erase(it);
}

EntryStore PhoneBook::TakeEntries()
{
    // Otherwise the view would keep pointing at records the caller now owns.
    m_view.Clear();
    m_position = 0;
    return std::exchange(m_entries, {});
}

void PhoneBook::SortEntries(int code)
{
    m_sortOrder = code;
    m_view = cardix::SortEntries(m_entries, code, m_context);
    m_position = m_view.empty() ? 0 : 1;
}

TEntryRecord* PhoneBook::CreateEntry(const TEntryRecord& model)
{
    TEntryRecord* entry = InsertEntry(std::make_unique<TEntryRecord>(model), nullptr);
    // A created entry is a new contact: it never shares the identity of its model.
    GiveNewUid(*entry);
    // The entry goes after any equal key. For example, with three entries and at = 1 it becomes
    // the second, at position 2.
    ViewKey key = MakeViewKey(m_sortOrder, *entry, m_context);
    const std::size_t at = m_view.UpperBound(key.collation);
    m_view.Insert(at, entry, std::move(key));
    m_position = int(at + 1);
    m_modified = true;
    return entry;
}

void PhoneBook::CurrentEntryChanged()
{
    m_modified = true;
    TEntryRecord* entry = CurrentEntry();
    if (!entry)
        return;
    // The old place is erased before the search so the entry does not compare against itself; the
    // position then follows it.
    m_view.Erase(std::size_t(m_position - 1));
    ViewKey key = MakeViewKey(m_sortOrder, *entry, m_context);
    const std::size_t at = m_view.UpperBound(key.collation);
    m_view.Insert(at, entry, std::move(key));
    m_position = int(at + 1);
}

bool PhoneBook::DeleteCurrentEntry()
{
    TEntryRecord* entry = CurrentEntry();
    if (!entry || m_entries.size() <= 1)
        return false;
    // Deleting the view's last entry steps the position back to the new last. Otherwise the
    // position stays and now names the entry that followed. For example, with 5 entries, position
    // 5 becomes 4, while position 2 stays 2 and shows the former third.
    const bool wasLast = std::size_t(m_position) == m_view.size();
    RemoveEntry(entry);
    if (wasLast)
        --m_position;
    m_modified = true;
    return true;
}

void PhoneBook::SetCurrentPosition(int position)
{
    if (m_view.empty()) {
        m_position = 0;
        return;
    }
    // For example, 0 becomes 1, and 9 in a view of 5 becomes 5.
    m_position = std::clamp(position, 1, int(m_view.size()));
}

void PhoneBook::NewBook(int sortOrder)
{
    ClearEntries();
    m_protected = false;
    m_password.clear();
    m_sortOrder = sortOrder;
    m_fileName = kUntitledBookName;
    ResetBookOptions(m_options);
    CreateEntry(m_options.DefaultEntry);
    // CreateEntry marked the book modified; a fresh book holding only its default entry starts
    // unmodified.
    m_position = 1;
    m_modified = false;
}

}  // namespace cardix
