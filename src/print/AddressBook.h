#pragma once

#include "book/DateFormat.h"
#include "book/EntryRecord.h"
#include "print/PrintPage.h"
#include "print/PrintRun.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>
#include <span>
#include <string>

class QPagedPaintDevice;

namespace cardix {

struct TAppPreferences;

// What the address book takes from the preferences and the regional settings.
struct AddressBookSettings {
    int nameOrder = 0;      // 1: "Nom, Prénom"; 0: "Prénom, Nom"
    int addressFormat = 0;  // 1: town, province and postal code; 0: postal code first
    bool dontPrintBorders = false;
    bool convertAccents = true;
    ShortDateFormat dateFormat = CurrentShortDateFormat();
    QDate today = QDate::currentDate();

    static AddressBookSettings From(const TAppPreferences& prefs);
};

// The writing line every grid cell holds until an entry fills it.
inline const QString kWritingLine = QStringLiteral("_ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ ");

// Print style 2: a booklet of pages of up to four entries of one letter, with a cover.
class TAddressBook final {
public:
    explicit TAddressBook(AddressBookSettings settings = {});
    TAddressBook(const TAddressBook&) = delete;
    TAddressBook& operator=(const TAddressBook&) = delete;

    QString Title;  // the phone book title of the options

    TPrintPage& Engine() { return m_engine; }
    PrintTemplate& Template() { return m_template; }

    // The entries in last-name order and the filter that selects among them.
    void SetEntries(std::span<TEntryRecord* const> entries, PrintEntryFilter filter = {});

    // The entry's letter: first character of its last-name key, folded when accents are converted.
    char Letter(const TEntryRecord& entry) const;

    // Fills the template with the page starting at entry index `first` (page counter 0: the
    // cover), increments the counter and returns the first entry of the next page; the number of
    // entries means none.
    std::size_t FillLayout(std::size_t first, int& pageCounter);
    // The text of the current page's letter tab (" " on the cover).
    QString TabText() const;

    // The page total with the cover counted.
    int CountPages();

    struct RunResult {
        int total = 0;
        int printed = 0;
    };
    // The print run on chosen filter and range: pages go to the device, the working letter pair
    // of `options` records the printed letters. Nothing is drawn when the range selects no page.
    std::optional<RunResult> Print(QPagedPaintDevice& device, const QString& documentTitle,
                                   const PrintRange& range, TBookOptions& options);

    // The preview run: caption, preview settings and page 1 (the cover) filled, with next and
    // previous page handlers on the engine; returns the page total. The window places itself.
    int StartPreview();

    // Told each page, its number with the cover counted, just before it is drawn.
    std::function<void(const PrintTemplate&, int page)> OnPagePrinted;

private:
    void BuildTemplate();
    void FillCover();
    void FillEntry(int block, const TEntryRecord& entry);
    std::size_t FirstPassing(std::size_t from) const;
    PageElement& El(const QString& name);
    void PreviewNext(TPrintPage& engine);
    void PreviewPrevious(TPrintPage& engine);

    AddressBookSettings m_settings;
    TPrintPage m_engine;
    PrintTemplate m_template;
    std::span<TEntryRecord* const> m_entries;
    PrintEntryFilter m_filter;
    char m_letter = ' ';
    // The preview's position: the current page's number and the first entry of the next page.
    int m_page = 0;
    std::size_t m_next = 0;
};

}  // namespace cardix
