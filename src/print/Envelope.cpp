#include "print/Envelope.h"

#include "book/Cp1252.h"
#include "print/TemplateParts.h"

#include <QPageSize>
#include <QPagedPaintDevice>

namespace cardix {

namespace {

const QString kSenderBox = QStringLiteral("sender");
const QString kDestinationBox = QStringLiteral("destination");

QString Text(const TEntryRecord& entry, EntryField field) { return FromCp1252(entry.Text(field)); }

// A memo without border on white.
PageElement AddressBox(const QString& name, int left, int top, int width, int height, const PrintFont& font)
{
    PageElement box = Element(name, ElementKind::Memo, left, top, width, height);
    box.font = font;
    return box;
}

}  // namespace

const EnvelopeFormatDef& EnvelopeFormat(int number)
{
    return number == 2 ? kEnvelopeFormats[1] : kEnvelopeFormats[0];
}

QStringList EnvelopeSenderLines(const TBookOptions& options, EnvelopeSender sender)
{
    QStringList lines;
    if (sender == EnvelopeSender::None)
        return lines;
    const auto& address =
        sender == EnvelopeSender::Personal ? options.PersonalReturnAddress : options.CompanyReturnAddress;
    for (const std::string& line : address)
        if (!line.empty())
            lines << FromCp1252(line);
    return lines;
}

QString EnvelopeNameLine(const TEntryRecord& entry, int nameOrder)
{
    const QString last = Text(entry, EntryField::LastName);
    const QString first = Text(entry, EntryField::FirstName);
    return nameOrder == 1 ? last + u' ' + first : first + u' ' + last;
}

QString EnvelopeTownLine(const QString& town, const QString& province, const QString& postalCode,
                         int addressFormat)
{
    return addressFormat == 1 ? town + QStringLiteral(", ") + province + u' ' + postalCode
                              : postalCode + u' ' + town + u' ' + province;
}

QStringList EnvelopeRecipientLines(const TEntryRecord* entry, EnvelopeRecipient recipient,
                                   const LayoutSettings& settings)
{
    QStringList lines;
    if (!entry || recipient == EnvelopeRecipient::None)
        return lines;
    const bool company = recipient == EnvelopeRecipient::Company;
    const auto field = [company](EntryField personal, EntryField business) { return company ? business : personal; };
    if (company)
        lines << Text(*entry, EntryField::CieName);
    lines << EnvelopeNameLine(*entry, settings.nameOrder);
    for (EntryField street : {field(EntryField::Street1, EntryField::CieStreet1),
                              field(EntryField::Street2, EntryField::CieStreet2)}) {
        if (!entry->Text(street).empty())
            lines << Text(*entry, street);
    }
    lines << EnvelopeTownLine(Text(*entry, field(EntryField::Town, EntryField::CieTown)),
                              Text(*entry, field(EntryField::Province, EntryField::CieProvince)),
                              Text(*entry, field(EntryField::PostalCode, EntryField::CiePostalCode)),
                              settings.addressFormat);
    lines << Text(*entry, field(EntryField::Country, EntryField::CieCountry));
    return lines;
}

Envelope::Envelope(int format) : m_format(EnvelopeFormat(format))
{
    m_template.elements.push_back(AddressBox(kSenderBox, kSenderLeft, kSenderTop, kSenderWidth, kSenderHeight,
                                             Font(kSansSerif, kSenderFontHeight)));
    m_template.elements.push_back(AddressBox(kDestinationBox, m_format.destinationLeft, m_format.destinationTop,
                                             kDestinationWidth, kDestinationHeight,
                                             Font(kArial, m_format.destinationFontHeight)));
    m_engine.PageTemplate = &m_template;
    m_engine.SetPreviewScale(m_format.previewScale);
}

void Envelope::SetSender(const QStringList& lines) { m_template.find(kSenderBox)->text = lines.join(u'\n'); }

void Envelope::SetRecipient(const QStringList& lines)
{
    m_template.find(kDestinationBox)->text = lines.join(u'\n');
}

void Envelope::Fill(const EnvelopeChoice& choice, const TEntryRecord* entry, const TBookOptions& options,
                    const LayoutSettings& settings)
{
    SetSender(EnvelopeSenderLines(options, choice.sender));
    SetRecipient(EnvelopeRecipientLines(entry, choice.recipient, settings));
}

bool Envelope::Print(QPagedPaintDevice& device) { return PrintCopies(device, 1); }

bool Envelope::PrintCopies(QPagedPaintDevice& device, int copies)
{
    if (copies <= 0)
        return true;
    m_engine.Caption = QStringLiteral("Enveloppe");
    m_engine.PrintOffsetTop = 10;
    m_engine.PrintOffsetLeft = 10;
    m_engine.PageTemplate = &m_template;
    int printed = 1;
    m_engine.NoMorePages = false;
    m_engine.OnPrepareNextPage = [&printed, copies](TPrintPage& engine) {
        engine.NoMorePages = printed >= copies;
        if (!engine.NoMorePages)
            ++printed;
    };
    const bool ok = m_engine.Print(device);
    m_engine.OnPrepareNextPage = nullptr;
    return ok;
}

QPageLayout EnvelopePageLayout(int format)
{
    const EnvelopeFormatDef& def = EnvelopeFormat(format);
    const QPageSize size(QSizeF(def.heightMm, def.widthMm), QPageSize::Millimeter, QString::fromUtf16(def.title),
                         QPageSize::ExactMatch);
    return QPageLayout(size, QPageLayout::Landscape, QMarginsF(0, 0, 0, 0));
}

}  // namespace cardix
