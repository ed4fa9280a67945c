#pragma once

#include "print/BookLayout.h"

#include <QPoint>

#include <array>
#include <vector>

namespace cardix {

// The complete address books: the address book's page (frame, letter tab, cut and binder marks,
// letter panel, cover), with fewer entries per page, each with its birthday and comment boxes.
class CompleteAddressBook : public BookLayout {
public:
    std::size_t FillLayout(std::size_t first, int& pageCounter) override;
    QString TabText() const override;

    // What a birthday box and a comment box hold until an entry fills them.
    static inline const QString kBirthdayLine = QStringLiteral("_ _ / _ _ / _ _ _ _");
    static QString CommentLines();

protected:
    CompleteAddressBook(LayoutSettings settings, int entriesPerPage);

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
    // Edit<n> and Memo<n> with their captions "Anniversaire:" and "Commentaires:".
    void AddBirthdayAndComment(int n, QPoint birthday, QPoint comment);
    void AddGrid(int number, QPoint place, int width, int height, int rows, const PrintFont& font);
    // Captions share one name prefix so that pages show them and the cover hides them together.
    void AddCaption(QPoint place, int width, int height, const QString& text, const PrintFont& font,
                    TextAlign align = TextAlign::Left);

    PageElement& Grid(int number);
    PersonalGrids Personal(int firstGrid);
    void FillBirthdayAndComment(int n, const TEntryRecord& entry);

    // Writes entry `block` (0-based) of the page.
    virtual void FillEntry(int block, const TEntryRecord& entry) = 0;

private:
    void ResetPage();
    void FillCover();

    int m_entriesPerPage;
    int m_captions = 0;
    char m_letter = ' ';
};

// Print style 3: three entries of one letter per page, with birthday and comment.
class TCmpAddressBook final : public CompleteAddressBook {
public:
    explicit TCmpAddressBook(LayoutSettings settings = {});

    QString JobName(const QString& documentTitle) const override;
    QString PreviewTitle() const override;

private:
    void FillEntry(int block, const TEntryRecord& entry) override;
};

// Print style 5: two entries per page, each with its birthday, comment and company.
class TBusCmpAddressBook final : public CompleteAddressBook {
public:
    explicit TBusCmpAddressBook(LayoutSettings settings = {});

    QString JobName(const QString& documentTitle) const override;
    QString PreviewTitle() const override;

private:
    // The company grids of an entry: name, address, phone, fax, mail.
    struct CompanyGrids {
        int name, address, phone, fax, mail;
    };
    // The second entry's company mail grid is numbered before its phone and fax.
    static constexpr std::array<CompanyGrids, 2> kCompanyGrids{{{11, 12, 13, 14, 15}, {16, 17, 19, 20, 18}}};
    struct CompanyPlace {
        QPoint name, address, phone;
        int faxLeft;
        QPoint mail;
        int mailHeight;
    };
    void AddCompanyPart(const CompanyGrids& grids, const CompanyPlace& place);
    void FillEntry(int block, const TEntryRecord& entry) override;
};

}  // namespace cardix
