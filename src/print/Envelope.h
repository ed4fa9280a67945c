#pragma once

#include "book/BookOptions.h"
#include "book/EntryRecord.h"
#include "print/BookLayout.h"
#include "print/PrintPage.h"

#include <QPageLayout>
#include <QString>
#include <QStringList>

#include <array>

class QPagedPaintDevice;

namespace cardix {

// The two envelope sizes: the sender's box in the top left corner, the recipient's box further
// in, each template at its own position and font.
struct EnvelopeFormatDef {
    int number;
    const char* templateName;
    const char16_t* title;
    const char16_t* caption;  // the dialog's radio button
    int destinationLeft;
    int destinationTop;
    int destinationFontHeight;  // Arial, in design pixels
    double previewScale;
    double widthMm;   // the envelope lying on its long side
    double heightMm;
};

inline constexpr std::array<EnvelopeFormatDef, 2> kEnvelopeFormats{{
    {1, "TPrintEnvFormat1", u"Enveloppe, Format #1", u"Enveloppe #10 4 1/8 x 9 1/2 in  (103 x 240 mm)",
     323, 176, 19, 3.0, 240, 103},
    {2, "TPrintEnvFormat2", u"Enveloppe, Format #2", u"Enveloppe 3 5/8 x 6 3/8 in  (90 x 160 mm)",
     158, 131, 16, 1.0, 160, 90},
}};

// The format of a number; any number other than 2 is the first format.
const EnvelopeFormatDef& EnvelopeFormat(int number);

// Both boxes share their size; the sender's is always at the corner.
inline constexpr int kSenderLeft = 1;
inline constexpr int kSenderTop = 1;
inline constexpr int kSenderWidth = 307;
inline constexpr int kSenderHeight = 112;
inline constexpr int kSenderFontHeight = 11;
inline constexpr int kDestinationWidth = 490;
inline constexpr int kDestinationHeight = 187;

// The up-down of the copies box goes no further; the command line takes the same bound.
inline constexpr int kMaxEnvelopeCopies = 9999;

enum class EnvelopeSender { Personal, Company, None };
enum class EnvelopeRecipient { Personal, Company, None };

// What the envelope dialog chose.
struct EnvelopeChoice {
    EnvelopeSender sender = EnvelopeSender::Personal;
    EnvelopeRecipient recipient = EnvelopeRecipient::Personal;
    int format = 1;
    int copies = 1;

    friend bool operator==(const EnvelopeChoice&, const EnvelopeChoice&) = default;
};

// The non-empty lines of the book's personal or company return address; nothing for None.
QStringList EnvelopeSenderLines(const TBookOptions& options, EnvelopeSender sender);

// On an envelope both names are always written, blank between them even when one is missing:
// "Prénom Nom" (order 0) or "Nom Prénom" (order 1).
QString EnvelopeNameLine(const TEntryRecord& entry, int nameOrder);
// "Code Ville Prov" (format 0) or "Ville, Prov Code" (format 1), every separator kept.
QString EnvelopeTownLine(const QString& town, const QString& province, const QString& postalCode,
                         int addressFormat);
// The recipient block: the name, the street lines that are given, the town line and the country
// (with the company name first for Company). No entry, or None, gives no line.
QStringList EnvelopeRecipientLines(const TEntryRecord* entry, EnvelopeRecipient recipient,
                                   const LayoutSettings& settings);

// One envelope template of a format and the engine that prints it.
class Envelope final {
public:
    explicit Envelope(int format = 1);
    Envelope(const Envelope&) = delete;
    Envelope& operator=(const Envelope&) = delete;

    const EnvelopeFormatDef& Format() const { return m_format; }
    TPrintPage& Engine() { return m_engine; }
    PrintTemplate& Template() { return m_template; }

    void SetSender(const QStringList& lines);
    void SetRecipient(const QStringList& lines);
    // Both boxes as the choice asks, for an entry (null: no recipient lines).
    void Fill(const EnvelopeChoice& choice, const TEntryRecord* entry, const TBookOptions& options,
              const LayoutSettings& settings);

    // One copy, one print job named "Enveloppe". False when painting could not begin.
    bool Print(QPagedPaintDevice& device);
    // `copies` pages of one job, for a PDF; nothing at all (the device untouched) for 0.
    bool PrintCopies(QPagedPaintDevice& device, int copies);

private:
    const EnvelopeFormatDef& m_format;
    PrintTemplate m_template;
    TPrintPage m_engine;
};

// The envelope's own paper, lying on its long side, without margins: for a PDF of envelopes.
QPageLayout EnvelopePageLayout(int format);

}  // namespace cardix
