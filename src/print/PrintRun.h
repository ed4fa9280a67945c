#pragma once

#include "book/BookOptions.h"
#include "book/PhoneBook.h"

#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace cardix {

struct TAppPreferences;

// --- The style ---------------------------------------------------------------------------------

// The style the print commands check first: the default print layout, or the last used one when
// the default is "Dernier utilisé". A number no style carries leaves the dialog's first style.
int InitialPrintStyle(const TAppPreferences& prefs);
// A confirmed style becomes the last used one.
void StorePrintStyle(TAppPreferences& prefs, int style);

// --- The entry order ---------------------------------------------------------------------------

// The entries of a print in last-name order: the book's own view when the book is sorted by last
// name, otherwise a temporary view that lives as long as this object; the book is not touched.
class PrintEntryOrder final {
public:
    // `status` is told the status bar's text (msg::SortingEntries) before a temporary sort.
    explicit PrintEntryOrder(const PhoneBook& book,
                             const std::function<void(const QString&)>& status = {});
    PrintEntryOrder(const PrintEntryOrder&) = delete;
    PrintEntryOrder& operator=(const PrintEntryOrder&) = delete;

    // True when the book's order was not by last name and a temporary view was sorted.
    bool Sorted() const { return m_temporary.has_value(); }
    const SortedView& View() const { return *m_view; }
    std::span<TEntryRecord* const> Entries() const { return m_view->Entries(); }

private:
    std::optional<SortedView> m_temporary;
    const SortedView* m_view = nullptr;
};

// --- The filter --------------------------------------------------------------------------------

inline constexpr int kPrintFlagCount = 12;
inline const QString kNoAttributeSelected =
    QStringLiteral("Aucun attribut sélectionné, rien ne sera \r\nimprimé...");

// What the filter dialog holds: off, every box checked, when it opens.
struct PrintFilter {
    bool enabled = false;
    std::array<bool, kPrintFlagCount> checked{true, true, true, true, true, true,
                                              true, true, true, true, true, true};

    // The three selection buttons act on all twelve boxes, shown or not.
    void SelectAll() { checked.fill(true); }
    void SelectNone() { checked.fill(false); }
    void SelectInverse();

    // The dialog's "&Prochain": nothing checked is refused with this text (the dialog then
    // closes as cancelled), whether the filter is on or not.
    std::optional<QString> Refusal() const;
};

// A box is shown, and can select entries, only when the book's options name its flag.
bool PrintFlagShown(const TBookOptions& options, int index);

// The filter's rule for one book: with the filter off every entry passes; with it on, an entry
// passes when it sets a flag whose box is shown and checked.
class PrintEntryFilter final {
public:
    PrintEntryFilter() = default;  // every entry passes
    PrintEntryFilter(const PrintFilter& filter, const TBookOptions& options);

    bool Passes(const TEntryRecord& entry) const;
    // The first entry at or after `from` that passes, or entries.size().
    std::size_t NextPassing(std::span<TEntryRecord* const> entries, std::size_t from) const;

private:
    bool m_enabled = false;
    std::array<bool, kPrintFlagCount> m_selects{};
};

// --- The range ---------------------------------------------------------------------------------

enum class PrintRangeKind { AllPages, SomePages, SomeLetters };

inline constexpr int kLettersToPrintCapacity = 100;
inline const QString kLettersToPrintDesign = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");

// The range dialog's boxes when they are left: "de:" keeps its digits and is at least 1; "à:"
// keeps its digits, cut to the total and raised to the "de:" value. An empty result reads "0".
QString LeavePagesFrom(const QString& text);
QString LeavePagesTo(const QString& text, int total, const QString& pagesFrom);
// The total the "Les N pages (toutes)" caption names, read from its digits.
QString AllPagesCaption(int total);
int TotalFromCaption(const QString& caption);
// The number a box's digits make, every other character dropped ("2a" is 2, "" is 0); a value
// too large saturates at 1,000,000,000.
int DigitsValue(const QString& text);
// "Pages dont le nom commence par:" takes upper-case Windows-1252 text of at most 100 characters.
std::string LettersToPrint(std::string_view typed);

// What the range dialog chose, read by the page handlers. No range dialog reads as all pages.
struct PrintRange {
    PrintRangeKind kind = PrintRangeKind::AllPages;
    QString pagesFrom;  // the boxes as the dialog holds them
    QString pagesTo;
    std::string letters;  // Windows-1252, upper case

    // The pages "de:" to "à:" of a total: an empty "de:" is 1, an empty "à:" the total.
    int FirstPage() const;
    int LastPage(int total) const;
    // Whether a page (its number and the text of its letter tab) is the first one to print.
    bool StartsAt(int page, std::string_view tab) const;
    // Whether a page filled after the first belongs to the range (letters), and whether the
    // page just printed ends it (some pages).
    bool Prints(std::string_view tab) const;
    bool EndsAfter(int page, int total) const;
};

// --- The letter bookkeeping --------------------------------------------------------------------

// The options keep, per style 1 to 6, the letters last printed and those modified since; slot 0
// is the working pair of the run in progress.
inline constexpr std::size_t kWorkingLetters = 0;
inline constexpr std::size_t kLettersCapacity = 255;

// The style's pair becomes the working pair before a run, and takes it back after.
void LoadWorkingLetters(TBookOptions& options, int style);
void StoreWorkingLetters(TBookOptions& options, int style);

// The range dialog shows the working letters sorted by character code (and keeps them so).
struct RangeLetters {
    std::string lastPrinted;  // ebxLastPrintedLetters
    std::string modified;     // ebxModifiedLetters and the first text of LettersToPrint
};
RangeLetters SortWorkingLetters(TBookOptions& options);

// A print starts its list of printed letters afresh with its first page's letter tab, records
// each further page's tab, and at its end clears the modified letters.
void StartPrintedLetters(TBookOptions& options, std::string_view firstTab);
void RecordPrintedLetter(TBookOptions& options, std::string_view tab);
void FinishPrintedLetters(TBookOptions& options);

}  // namespace cardix
