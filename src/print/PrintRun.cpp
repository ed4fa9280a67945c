#include "print/PrintRun.h"

#include "book/BookMessages.h"
#include "book/Cp1252.h"
#include "print/PrintStyles.h"
#include "settings/AppPreferences.h"

#include <algorithm>

namespace cardix {

namespace {

// The digits of a box; a value too large for a page number saturates instead of wrapping.
QString DigitsOf(const QString& text)
{
    QString digits;
    for (QChar c : text)
        if (c >= u'0' && c <= u'9')
            digits += c;
    return digits;
}

int ValueOf(const QString& digits)
{
    constexpr int kLimit = 1'000'000'000;
    long long value = 0;
    for (QChar c : digits) {
        value = value * 10 + (c.unicode() - u'0');
        if (value >= kLimit)
            return kLimit;
    }
    return int(value);
}

bool Occurs(std::string_view tab, std::string_view letters)
{
    return !tab.empty() && letters.find(tab) != std::string_view::npos;
}

}  // namespace

// --- The style ---------------------------------------------------------------------------------

int InitialPrintStyle(const TAppPreferences& prefs)
{
    const int wanted = prefs.DefaultPrintLayout == kLastUsedPrintStyle ? prefs.LastPrintLayout
                                                                       : prefs.DefaultPrintLayout;
    return FindPrintStyle(wanted) ? wanted : kPrintStyles.front().code;
}

void StorePrintStyle(TAppPreferences& prefs, int style)
{
    if (FindPrintStyle(style))
        prefs.LastPrintLayout = std::uint8_t(style);
}

// --- The entry order ---------------------------------------------------------------------------

PrintEntryOrder::PrintEntryOrder(const PhoneBook& book,
                                 const std::function<void(const QString&)>& status)
{
    if (book.SortOrder() == SortByLastName) {
        m_view = &book.SortView();
        return;
    }
    if (status)
        status(msg::SortingEntries);
    m_temporary = SortEntries(book.EntryList(), SortByLastName, book.Context());
    m_view = &*m_temporary;
}

// --- The filter --------------------------------------------------------------------------------

void PrintFilter::SelectInverse()
{
    for (bool& box : checked)
        box = !box;
}

std::optional<QString> PrintFilter::Refusal() const
{
    if (std::none_of(checked.begin(), checked.end(), [](bool box) { return box; }))
        return kNoAttributeSelected;
    return std::nullopt;
}

bool PrintFlagShown(const TBookOptions& options, int index)
{
    return index >= 0 && index < kPrintFlagCount && !options.FlagNames[std::size_t(index)].empty();
}

PrintEntryFilter::PrintEntryFilter(const PrintFilter& filter, const TBookOptions& options)
    : m_enabled(filter.enabled)
{
    for (int i = 0; i < kPrintFlagCount; ++i)
        m_selects[std::size_t(i)] = filter.checked[std::size_t(i)] && PrintFlagShown(options, i);
}

bool PrintEntryFilter::Passes(const TEntryRecord& entry) const
{
    if (!m_enabled)
        return true;
    for (int i = 0; i < kPrintFlagCount; ++i)
        if (m_selects[std::size_t(i)] && entry.Flag(i))
            return true;
    return false;
}

std::size_t PrintEntryFilter::NextPassing(std::span<TEntryRecord* const> entries,
                                          std::size_t from) const
{
    while (from < entries.size() && !Passes(*entries[from]))
        ++from;
    return std::min(from, entries.size());
}

// --- The range ---------------------------------------------------------------------------------

QString LeavePagesFrom(const QString& text)
{
    const QString digits = DigitsOf(text);
    return ValueOf(digits) < 1 ? QStringLiteral("1") : digits;
}

QString LeavePagesTo(const QString& text, int total, const QString& pagesFrom)
{
    QString digits = DigitsOf(text);
    if (digits.isEmpty())
        digits = QStringLiteral("0");
    if (ValueOf(digits) > total)
        digits = QString::number(total);
    const int from = ValueOf(LeavePagesFrom(pagesFrom));
    if (ValueOf(digits) < from)
        digits = QString::number(from);
    return digits;
}

QString AllPagesCaption(int total)
{
    return QStringLiteral("Les ") + QString::number(total) + QStringLiteral(" pages (toutes)");
}

int TotalFromCaption(const QString& caption)
{
    return DigitsValue(caption);
}

int DigitsValue(const QString& text)
{
    return ValueOf(DigitsOf(text));
}

std::string LettersToPrint(std::string_view typed)
{
    return UpperCp1252(typed.substr(0, kLettersToPrintCapacity));
}

int PrintRange::FirstPage() const
{
    return ValueOf(LeavePagesFrom(pagesFrom));
}

int PrintRange::LastPage(int total) const
{
    const QString digits = DigitsOf(pagesTo);
    return digits.isEmpty() ? total : ValueOf(digits);
}

bool PrintRange::StartsAt(int page, std::string_view tab) const
{
    switch (kind) {
    case PrintRangeKind::SomePages:
        return page == FirstPage();
    case PrintRangeKind::SomeLetters:
        return Occurs(tab, letters);
    case PrintRangeKind::AllPages:
        break;
    }
    return page == 1;
}

bool PrintRange::Prints(std::string_view tab) const
{
    return kind != PrintRangeKind::SomeLetters || Occurs(tab, letters);
}

bool PrintRange::EndsAfter(int page, int total) const
{
    return kind == PrintRangeKind::SomePages && page >= LastPage(total);
}

// --- The letter bookkeeping --------------------------------------------------------------------

void LoadWorkingLetters(TBookOptions& options, int style)
{
    if (!FindPrintStyle(style))
        return;
    options.LastPrintedLetters[kWorkingLetters] = options.LastPrintedLetters[std::size_t(style)];
    options.ModifiedLetters[kWorkingLetters] = options.ModifiedLetters[std::size_t(style)];
}

void StoreWorkingLetters(TBookOptions& options, int style)
{
    if (!FindPrintStyle(style))
        return;
    options.LastPrintedLetters[std::size_t(style)] = options.LastPrintedLetters[kWorkingLetters];
    options.ModifiedLetters[std::size_t(style)] = options.ModifiedLetters[kWorkingLetters];
}

RangeLetters SortWorkingLetters(TBookOptions& options)
{
    // By code: the bytes as unsigned, so that accented letters come after Z.
    const auto byCode = [](char a, char b) { return static_cast<unsigned char>(a) < static_cast<unsigned char>(b); };
    std::string& last = options.LastPrintedLetters[kWorkingLetters];
    std::string& modified = options.ModifiedLetters[kWorkingLetters];
    std::stable_sort(last.begin(), last.end(), byCode);
    std::stable_sort(modified.begin(), modified.end(), byCode);
    return {last, modified};
}

void StartPrintedLetters(TBookOptions& options, std::string_view firstTab)
{
    options.LastPrintedLetters[kWorkingLetters].clear();
    RecordPrintedLetter(options, firstTab);
}

void RecordPrintedLetter(TBookOptions& options, std::string_view tab)
{
    // A sheet of two planner pages shows two letters: each is recorded once.
    std::string& letters = options.LastPrintedLetters[kWorkingLetters];
    for (const char letter : tab) {
        if (letters.size() < kLettersCapacity && letters.find(letter) == std::string::npos)
            letters += letter;
    }
}

void FinishPrintedLetters(TBookOptions& options)
{
    options.ModifiedLetters[kWorkingLetters].clear();
}

}  // namespace cardix
