#pragma once

#include "book/PhoneBook.h"

#include <QStringList>

#include <optional>

namespace cardix {

// The caption of the birthday order's first tab, for the entries without a birthday.
inline const QString kNoBirthdayTab = QStringLiteral("Aucun");
inline const QString kUnsupportedSort = QStringLiteral("Tri non supporté. Contactez l'auteur!");

// The letter tabs of a sorted view: one per letter (or birth year under the birthday order) in
// the order of the view. Any code other than 1 to 19 has no tab.
QStringList MakeTabCaptions(const SortedView& view, int code);

// The tab of the entry at `index` in the view: its index, -1 when no tab matches, or nothing
// when the sort code has no tabs.
std::optional<int> TabNumber(const QStringList& captions, const SortedView& view, std::size_t index,
                             int code);

// The first entry (index in the view) of a tab, or nothing when the tab leads nowhere.
std::optional<std::size_t> FirstEntryOfTab(const SortedView& view, int code,
                                           const QStringList& captions, int tab);

}  // namespace cardix
