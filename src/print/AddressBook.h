#pragma once

#include "print/BookLayout.h"

namespace cardix {

// Print style 2: a booklet of pages of up to four entries of one letter, with a cover.
class TAddressBook final : public BookLayout {
public:
    explicit TAddressBook(LayoutSettings settings = {});

    QString JobName(const QString& documentTitle) const override;
    QString PreviewTitle() const override;
    std::size_t FillLayout(std::size_t first, int& pageCounter) override;
    QString TabText() const override;

private:
    void BuildTemplate();
    void FillCover();
    void FillEntry(int block, const TEntryRecord& entry);

    char m_letter = ' ';
};

}  // namespace cardix
