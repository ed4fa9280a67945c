#pragma once

#include "print/BookLayout.h"

#include <vector>

namespace cardix {

// Print style 1: sheets of nine small pages to cut out, one line per telephone number under
// letter headings; the first small page of the first sheet is the cover. Every entry prints.
class TPocketSized final : public BookLayout {
public:
    static constexpr int kSmallPages = 9;
    static constexpr int kRows = 25;

    // The telephone line an entry left over from the previous sheet starts with.
    enum class PhoneLine { None, Phone2, Fax, WorkPhone, Cellullar, Pager };

    explicit TPocketSized(LayoutSettings settings = {});

    QString JobName(const QString& documentTitle) const override;
    QString PreviewTitle() const override;
    bool HasFilterAndRange() const override { return false; }

    // The page counter is 1 for the first sheet and grows by nine per sheet. An entry whose
    // numbers overflow the sheet is returned again, with Pending() naming its next number.
    std::size_t FillLayout(std::size_t first, int& pageCounter) override;
    // The letters of the sheet's headings, in order.
    QString TabText() const override;
    PhoneLine Pending() const { return m_pending; }

    // The number of sheets.
    int CountPages() override;
    // `page` is the page counter after the sheet (nine per sheet), as OnPagePrinted gives it.
    QString PageLabel(int page, int total) const override;
    // Every sheet, without filter or range; the letter pair of `options` is left as it was.
    std::optional<RunResult> Print(QPagedPaintDevice& device, const QString& documentTitle, const PrintRange& range,
                                   TBookOptions& options) override;
    // Returns the number of sheets.
    int StartPreview() override;

private:
    void BuildTemplate();
    void ResetSmallPages();
    void ShowCover(bool cover);

    // Where a sheet started: enough to fill it again exactly as it was.
    struct SheetStart {
        int counter;
        std::size_t first;
        PhoneLine pending;
    };
    void FillPocketPreviewSheet(SheetStart start);

    PhoneLine m_pending = PhoneLine::None;
    QString m_headings;
    std::vector<SheetStart> m_sheets;
};

}  // namespace cardix
