#pragma once

#include "print/AddressBook.h"

#include <array>

namespace cardix {

// The complete address books: the address book's page with fewer entries per page, each with its
// birthday and comment boxes.
class CompleteAddressBook : public AddressBookPage {
public:
    // What a birthday box and a comment box hold until an entry fills them.
    using BookLayout::kBirthdayLine;
    using BookLayout::CommentLines;

protected:
    using AddressBookPage::AddressBookPage;

    // Edit<n> and Memo<n> with their captions "Anniversaire:" and "Commentaires:".
    void AddBirthdayAndComment(int n, QPoint birthday, QPoint comment);
    void FillBirthdayAndComment(int n, const TEntryRecord& entry);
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
    // The numbers of the company grids of an entry: name, address, phone, fax, mail.
    struct CompanyNumbers {
        int name, address, phone, fax, mail;
    };
    // The second entry's company mail grid is numbered before its phone and fax.
    static constexpr std::array<CompanyNumbers, 2> kCompanyNumbers{{{11, 12, 13, 14, 15}, {16, 17, 19, 20, 18}}};
    struct CompanyPlace {
        QPoint name, address, phone;
        int faxLeft;
        QPoint mail;
        int mailHeight;
    };
    void AddCompanyPart(const CompanyNumbers& numbers, const CompanyPlace& place);
    void FillEntry(int block, const TEntryRecord& entry) override;
};

}  // namespace cardix
