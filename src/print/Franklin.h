#pragma once

#include "print/BookLayout.h"

#include <array>

namespace cardix {

// The planner inserts: landscape sheets holding two planner pages side by side, each page two
// entries of one letter, with a cover sheet. The two styles differ in their entry blocks only.
class FranklinLayout : public BookLayout {
public:
    std::size_t FillLayout(std::size_t first, int& pageCounter) override;
    // The letters of the sheet's two pages, the left one first, each once; blank on the cover.
    QString TabText() const override;
    // "Page n-(n+1) sur total", or "Page n sur total" when n + 1 is beyond the total.
    QString PageLabel(int page, int total) const override;

protected:
    // `withCompany`: each entry has a company part instead of its birthday and comment.
    FranklinLayout(LayoutSettings settings, bool withCompany);

    // "de:" takes the sheet holding that page; a letter range takes a sheet when either of its
    // pages shows one of the letters.
    bool RangeStartsAt(const PrintRange& range, int counter) const override;
    bool RangePrints(const PrintRange& range) const override;

private:
    void BuildTemplate();
    void ShowSheet(bool entries);
    void FillCover();
    void FillEntry(int block, const TEntryRecord& entry);

    bool m_company;
    // The letter each planner page shows; 0 while it shows none.
    std::array<char, 2> m_pageLetters{};
};

// Print style 4: each planner page holds two entries with their birthday and comment.
class TFranklin final : public FranklinLayout {
public:
    explicit TFranklin(LayoutSettings settings = {});

    QString JobName(const QString& documentTitle) const override;
    QString PreviewTitle() const override;
};

// Print style 6: each planner page holds two entries with their company.
class TBusFranklin final : public FranklinLayout {
public:
    explicit TBusFranklin(LayoutSettings settings = {});

    QString JobName(const QString& documentTitle) const override;
    QString PreviewTitle() const override;
};

}  // namespace cardix
