#pragma once

#include "book/BookOptions.h"
#include "book/EntryRecord.h"
#include "print/BookLayout.h"
#include "print/Envelope.h"

#include <QDialog>

class QPrinter;
class QRadioButton;
class QSpinBox;

namespace cardix {

// The envelope dialog: sender, recipient, format and copies. "&Imprimer" prints the copies on the
// program's printer, one job each, before the dialog closes; the dialog keeps its choices between
// showings and hands them back.
class TPrintAnEnveloppe final : public QDialog {
    Q_OBJECT
public:
    TPrintAnEnveloppe(QPrinter& printer, QWidget* parent);

    // The entry (null: none), the book's return addresses and the name order and address format
    // the next print uses. The entry must outlive the dialog's showing.
    void SetSources(const TEntryRecord* entry, const TBookOptions& options, const LayoutSettings& settings);

    EnvelopeChoice Choice() const;
    void SetChoice(const EnvelopeChoice& choice);

Q_SIGNALS:
    // "Confi&g. Imprimante": the command opens the printer setup.
    void PrinterSetupRequested();
    // Told after each copy's job, 1 to `copies`.
    void CopyPrinted(int copy, int copies);

private:
    void PrintCopies();

    QPrinter& m_printer;
    const TEntryRecord* m_entry = nullptr;
    TBookOptions m_options;
    LayoutSettings m_settings;
    QRadioButton* m_senderPers = nullptr;
    QRadioButton* m_senderBus = nullptr;
    QRadioButton* m_senderNone = nullptr;
    QRadioButton* m_destPers = nullptr;
    QRadioButton* m_destBus = nullptr;
    QRadioButton* m_destNone = nullptr;
    QRadioButton* m_format1 = nullptr;
    QRadioButton* m_format2 = nullptr;
    QSpinBox* m_copies = nullptr;
};

}  // namespace cardix
