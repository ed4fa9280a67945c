#pragma once

#include "print/BookLayout.h"

#include <QPoint>

#include <vector>

namespace cardix {

// The page of the address books (styles 2, 3 and 5): a frame with its letter tab, cut and binder
// marks, the letter panel, the footer, the cover, and a number of entry blocks of one letter.
class AddressBookPage : public BookLayout {
public:
    std::size_t FillLayout(std::size_t first, int& pageCounter) override;
    QString TabText() const override;

protected:
    AddressBookPage(LayoutSettings settings, int entriesPerPage);

    // Where a style puts the page frame, the tab, the letter panel and the rules.
    struct Bevel {
        int number;
        QPoint place;
    };
    struct Furniture {
        QPoint pageShape;
        int pageShapeHeight;
        int tabLeft;
        QPoint letter;
        std::vector<Bevel> bevels;
    };
    void AddFurniture(const Furniture& furniture);

    // The five personal grids StringGrid<first> to StringGrid<first + 4> and their captions.
    struct PersonalPlace {
        QPoint name, address, leftPhones;
        int rightPhonesLeft;
        QPoint mail;
    };
    void AddPersonalPart(int firstGrid, const PersonalPlace& place);
    void AddGrid(int number, QPoint place, int width, int height, int rows, const PrintFont& font);
    // Captions all start with "Caption", so that pages show them and the cover hides them
    // together; the ones added next are named `prefix` + 1, 2, ...
    void NameCaptions(const QString& prefix);
    void AddCaption(QPoint place, int width, int height, const QString& text, const PrintFont& font,
                    TextAlign align = TextAlign::Left);

    PageElement& Grid(int number);
    PersonalGrids Personal(int firstGrid);

    // Writes entry `block` (0-based) of the page.
    virtual void FillEntry(int block, const TEntryRecord& entry) = 0;

private:
    void FillCover();

    int m_entriesPerPage;
    QString m_captionPrefix;
    int m_captions = 0;
    char m_letter = ' ';
};

// Print style 2: a booklet of pages of up to four entries of one letter, with a cover.
class TAddressBook final : public AddressBookPage {
public:
    explicit TAddressBook(LayoutSettings settings = {});

    QString JobName(const QString& documentTitle) const override;
    QString PreviewTitle() const override;

private:
    void FillEntry(int block, const TEntryRecord& entry) override;
};

}  // namespace cardix
