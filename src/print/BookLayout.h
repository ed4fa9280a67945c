#pragma once

#include "book/DateFormat.h"
#include "book/EntryRecord.h"
#include "book/PhoneBook.h"
#include "print/PrintPage.h"
#include "print/PrintRun.h"

#include <QDate>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class QPagedPaintDevice;

namespace cardix {

struct TAppPreferences;

// What every printed book takes from the preferences and the regional settings.
struct LayoutSettings {
    int nameOrder = 0;      // 1: "Nom, Prénom"; 0: "Prénom, Nom"
    int addressFormat = 0;  // 1: town, province and postal code; 0: postal code first
    bool dontPrintBorders = false;
    bool convertAccents = true;
    ShortDateFormat dateFormat = CurrentShortDateFormat();
    QDate today = QDate::currentDate();

    static LayoutSettings From(const TAppPreferences& prefs);
    // The preferences' settings, with the accents rule and date format the open book sorts by.
    static LayoutSettings From(const TAppPreferences& prefs, const SortContext& book);
};

// The writing line every grid cell holds until an entry fills it.
inline const QString kWritingLine = QStringLiteral("_ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ ");

// "a<separator>b", or whichever of the two is given.
QString JoinGiven(const QString& a, const QString& separator, const QString& b);
// The entry's name line in the chosen order: "Prénom Nom" or "Nom, Prénom", or whichever is given.
QString NameLine(const TEntryRecord& entry, int nameOrder);
// The personal address's town line: "Ville, Prov Code" (format 1) or "Code Ville, Prov" (format 0).
QString TownLine(const TEntryRecord& entry, int addressFormat);

// A printed book: a page template, the engine that draws it, and the filler that lays the
// entries out sheet after sheet. The page-based print and preview runs are shared here; a
// layout whose sheets follow other rules overrides them.
class BookLayout {
public:
    explicit BookLayout(LayoutSettings settings);
    virtual ~BookLayout();
    BookLayout(const BookLayout&) = delete;
    BookLayout& operator=(const BookLayout&) = delete;

    QString Title;  // the phone book title of the options

    TPrintPage& Engine() { return m_engine; }
    PrintTemplate& Template() { return m_template; }
    const LayoutSettings& Settings() const { return m_settings; }

    // The print job's name for a document, and the preview window's caption.
    virtual QString JobName(const QString& documentTitle) const = 0;
    virtual QString PreviewTitle() const = 0;
    // Whether the print run asks for the filter and the range first.
    virtual bool HasFilterAndRange() const { return true; }

    // The entries in last-name order and the filter that selects among them.
    void SetEntries(std::span<TEntryRecord* const> entries, PrintEntryFilter filter = {});

    // The entry's letter: first character of its last-name key, folded when accents are converted.
    char Letter(const TEntryRecord& entry) const;

    // Fills the template with the sheet starting at entry index `first` (page counter 0: the
    // cover), advances the counter and returns the first entry of the next sheet; the number of
    // entries means none.
    virtual std::size_t FillLayout(std::size_t first, int& pageCounter) = 0;
    // The letters the current sheet shows (its letter tab; blank on the cover).
    virtual QString TabText() const = 0;

    // The page total with the cover counted, laying out every sheet.
    virtual int CountPages();
    // The same total, counted once for the entries and filter given last.
    int PageTotal();
    // The progress window's label for a sheet; `page` is the page counter after it, as
    // OnPagePrinted gives it ("Page 3 sur 16").
    virtual QString PageLabel(int page, int total) const;

    struct RunResult {
        int total = 0;
        int printed = 0;
    };
    // The print run on chosen filter and range: pages go to the device, the working letter pair
    // of `options` records the printed letters. Nothing is drawn when the range selects no page.
    // Nothing (no result) when painting could not begin on the device.
    virtual std::optional<RunResult> Print(QPagedPaintDevice& device, const QString& documentTitle,
                                           const PrintRange& range, TBookOptions& options);

    // The preview run: caption, preview settings and the first sheet filled, with next and
    // previous page handlers on the engine; returns the page total.
    virtual int StartPreview();

    // Told each sheet, its page number with the cover counted, just before it is drawn.
    std::function<void(const PrintTemplate&, int page)> OnPagePrinted;

protected:
    // The range's rules for the sheet just filled; `counter` is the page counter after it.
    virtual bool RangeStartsAt(const PrintRange& range, int counter) const;
    virtual bool RangePrints(const PrintRange& range) const;
    virtual bool RangeEndsAfter(const PrintRange& range, int counter, int total) const;
    // The letters recorded as printed for the current sheet, Windows-1252.
    std::string SheetLetters() const;

    // Every grid of the template back to one column of writing lines without grid lines.
    void ResetGrids();
    // The personal part of an entry block: the name (with the title in brackets when asked), the
    // address with the town line in the address format, the two phone columns and mail and web.
    struct PersonalGrids {
        PageElement* name;
        PageElement* address;
        PageElement* leftPhones;   // Phone1, Fax, Cellullar
        PageElement* rightPhones;  // Phone2, WorkPhone, Pager
        PageElement* mail;         // EMail, WebSite
    };
    void FillPersonalGrids(const TEntryRecord& entry, const PersonalGrids& grids, bool withTitle = true) const;
    // The company part: its name, its address (street lines, then town and province, then postal
    // code and country, each pair joined with a comma whatever the address format), its phone
    // and fax, its mail and web.
    struct CompanyGrids {
        PageElement* name;
        PageElement* address;
        PageElement* phone;
        PageElement* fax;
        PageElement* mail;  // CieEMail, CieWebSite
    };
    static void FillCompanyGrids(const TEntryRecord& entry, const CompanyGrids& grids);
    // What a birthday box and a comment box hold until an entry fills them.
    static inline const QString kBirthdayLine = QStringLiteral("_ _ / _ _ / _ _ _ _");
    static QString CommentLines();
    // Every birthday box (edit) and comment box (memo) of the template back to its writing lines,
    // without border.
    void ResetBoxes();
    // The entry's comment as a memo shows it: its line breaks (CR LF, or CR or LF alone) as '\n'.
    static QString CommentText(const TEntryRecord& entry);

    std::size_t FirstPassing(std::size_t from) const;
    PageElement& El(const QString& name);
    std::size_t EntryCount() const { return m_entries.size(); }
    const TEntryRecord& EntryAt(std::size_t index) const { return *m_entries[index]; }
    // The engine's settings for a print run of the document, and for the preview window.
    void ApplyPrintSettings(const QString& documentTitle);
    void ApplyPreviewSettings();
    void PreviewNext(TPrintPage& engine);
    void PreviewPrevious(TPrintPage& engine);
    void FillPreviewSheet(std::size_t first);

    LayoutSettings m_settings;
    TPrintPage m_engine;
    PrintTemplate m_template;
    std::span<TEntryRecord* const> m_entries;
    PrintEntryFilter m_filter;
    std::optional<int> m_pageTotal;
    // The preview's position: the page counter and the first entry of the next sheet, and where
    // each sheet reached so far started.
    struct SheetStart {
        int counter;
        std::size_t first;
    };
    int m_page = 0;
    std::size_t m_next = 0;
    std::vector<SheetStart> m_visited;
};

// Whether a print style has a layout, without building one.
bool HasBookLayout(int style);
// The layout of a print style, or null when the style has none.
std::unique_ptr<BookLayout> CreateBookLayout(int style, const LayoutSettings& settings);

}  // namespace cardix
