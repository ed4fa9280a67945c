#include "book/Cp1252.h"
#include "print/Envelope.h"
#include "print/PrintRun.h"

#include <QBuffer>
#include <QPdfWriter>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace cardix;

namespace {

QString S(const char* text) { return QString::fromUtf8(text); }

QStringList Lines(std::initializer_list<const char*> lines)
{
    QStringList out;
    for (const char* line : lines)
        out << S(line);
    return out;
}

TEntryRecord Entry(std::initializer_list<std::pair<EntryField, const char*>> fields)
{
    TEntryRecord e = TEntryRecord::Default();
    for (const auto& [field, value] : fields)
        e.SetText(field, ToCp1252(S(value)).value());
    return e;
}

LayoutSettings Order(int nameOrder, int addressFormat)
{
    LayoutSettings s;
    s.nameOrder = nameOrder;
    s.addressFormat = addressFormat;
    return s;
}

const TEntryRecord kFull = Entry({
    {EntryField::FirstName, "Zoé"}, {EntryField::LastName, "Côté"}, {EntryField::Street1, "12 rue Principale"},
    {EntryField::Street2, "app. 3"}, {EntryField::Town, "Montréal"}, {EntryField::Province, "QC"},
    {EntryField::PostalCode, "H2X 1Y4"}, {EntryField::Country, "Canada"},
    {EntryField::CieName, "Acme"}, {EntryField::CieStreet2, "bureau 200"}, {EntryField::CieTown, "Laval"},
    {EntryField::CieProvince, "QC"}, {EntryField::CiePostalCode, "H7A 1A1"},
});

TEST(EnvelopeTest, RecipientLinesFollowTheNameOrderAndAddressFormat)
{
    const TEntryRecord noStreet2 = Entry({{EntryField::LastName, "Roy"}, {EntryField::Street1, "1 rue A"},
                                          {EntryField::Town, "Hull"}, {EntryField::Province, "QC"}});
    const TEntryRecord noTown = Entry({{EntryField::FirstName, "Luc"}, {EntryField::Street2, "C.P. 9"}});
    struct Case {
        const TEntryRecord* entry;
        EnvelopeRecipient recipient;
        int nameOrder, addressFormat;
        QStringList expected;
    };
    const Case cases[] = {
        {&kFull, EnvelopeRecipient::Personal, 0, 0,
         Lines({"Zoé Côté", "12 rue Principale", "app. 3", "H2X 1Y4 Montréal QC", "Canada"})},
        {&kFull, EnvelopeRecipient::Personal, 1, 1,
         Lines({"Côté Zoé", "12 rue Principale", "app. 3", "Montréal, QC H2X 1Y4", "Canada"})},
        // The company name comes first; a missing street line leaves no gap, the country stays.
        {&kFull, EnvelopeRecipient::Company, 0, 1,
         Lines({"Acme", "Zoé Côté", "bureau 200", "Laval, QC H7A 1A1", ""})},
        {&noStreet2, EnvelopeRecipient::Personal, 0, 0, Lines({" Roy", "1 rue A", " Hull QC", ""})},
        {&noStreet2, EnvelopeRecipient::Personal, 1, 1, Lines({"Roy ", "1 rue A", "Hull, QC ", ""})},
        // Without town, province and postal code the separators still make a town line.
        {&noTown, EnvelopeRecipient::Personal, 0, 0, Lines({"Luc ", "C.P. 9", "  ", ""})},
        {&noTown, EnvelopeRecipient::Personal, 0, 1, Lines({"Luc ", "C.P. 9", ",  ", ""})},
        {&noTown, EnvelopeRecipient::Company, 1, 0, Lines({"", " Luc", "  ", ""})},
        {&kFull, EnvelopeRecipient::None, 0, 0, {}},
        {nullptr, EnvelopeRecipient::Personal, 0, 0, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EnvelopeRecipientLines(c.entry, c.recipient, Order(c.nameOrder, c.addressFormat)), c.expected)
            << int(c.recipient) << " order " << c.nameOrder << " format " << c.addressFormat;
}

TEST(EnvelopeTest, SenderLinesSkipEmptyLinesOfTheChosenReturnAddress)
{
    TBookOptions options;
    options.PersonalReturnAddress = {"Zoé Côté", "", "12 rue Principale", "", "", "Montréal", "", ""};
    for (auto& line : options.PersonalReturnAddress)
        line = ToCp1252(S(line.c_str())).value();
    options.CompanyReturnAddress = {"", "", "", "", "", "", "", "Acme"};
    EXPECT_EQ(EnvelopeSenderLines(options, EnvelopeSender::Personal),
              Lines({"Zoé Côté", "12 rue Principale", "Montréal"}));
    EXPECT_EQ(EnvelopeSenderLines(options, EnvelopeSender::Company), Lines({"Acme"}));
    EXPECT_TRUE(EnvelopeSenderLines(options, EnvelopeSender::None).isEmpty());

    // Filled in, the two boxes of either format hold those lines.
    for (int format : {1, 2}) {
        Envelope envelope(format);
        envelope.Fill({EnvelopeSender::Company, EnvelopeRecipient::Personal, format, 1}, &kFull, options, Order(0, 0));
        EXPECT_EQ(envelope.Template().find(QStringLiteral("sender"))->text, S("Acme"));
        EXPECT_EQ(envelope.Template().find(QStringLiteral("destination"))->text,
                  S("Zoé Côté\n12 rue Principale\napp. 3\nH2X 1Y4 Montréal QC\nCanada"));
    }
}

TEST(EnvelopeTest, CopiesArePagesOfOneDocumentAndNoneLeavesTheDeviceUntouched)
{
    const auto pages = [](int copies) {
        QBuffer pdf;
        pdf.open(QIODevice::WriteOnly);
        {
            QPdfWriter writer(&pdf);
            writer.setPageLayout(EnvelopePageLayout(1));
            Envelope envelope(1);
            envelope.SetRecipient(Lines({"Zoé Côté", "Montréal"}));
            EXPECT_TRUE(envelope.PrintCopies(writer, copies));
            if (copies > 0) {
                EXPECT_EQ(envelope.Engine().Caption, S("Enveloppe"));
            }
        }
        const QByteArray bytes = pdf.data();
        return std::pair(int(bytes.count("/Type /Page") - bytes.count("/Type /Pages")), bytes.size());
    };
    EXPECT_EQ(pages(3).first, 3);
    EXPECT_EQ(pages(1).first, 1);
    EXPECT_EQ(pages(0), std::pair(0, qsizetype(0)));
}

TEST(EnvelopeTest, TheCopiesBoxReadsItsDigits)
{
    const std::pair<const char*, int> cases[] = {{"2a", 2}, {"", 0}, {"x3y1", 31}, {"007", 7}, {"-4", 4}};
    for (const auto& [text, value] : cases)
        EXPECT_EQ(DigitsValue(S(text)), value) << text;
}

}  // namespace
