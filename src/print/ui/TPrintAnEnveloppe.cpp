#include "print/ui/TPrintAnEnveloppe.h"

#include "app/CentredDialogs.h"
#include "print/PrintRun.h"
#include "print/ui/PrintCommands.h"
#include "print/ui/TPrintGauge.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace cardix {

namespace {

// The copies box takes any text while it is typed; left, it becomes the number its digits make.
class CopiesBox final : public QSpinBox {
public:
    CopiesBox()
    {
        setRange(0, kMaxEnvelopeCopies);
        setValue(1);
        setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    }

protected:
    QValidator::State validate(QString& text, int& pos) const override
    {
        Q_UNUSED(pos);
        return text == Cleaned(text) ? QValidator::Acceptable : QValidator::Intermediate;
    }
    void fixup(QString& text) const override { text = Cleaned(text); }
    int valueFromText(const QString& text) const override { return std::min(DigitsValue(text), maximum()); }

private:
    QString Cleaned(const QString& text) const { return QString::number(std::min(DigitsValue(text), maximum())); }
};

QRadioButton* Radio(const char* name, const QString& text, QButtonGroup* group, QLayout* column)
{
    auto* radio = new QRadioButton(text);
    radio->setObjectName(QString::fromLatin1(name));
    group->addButton(radio);
    column->addWidget(radio);
    return radio;
}

}  // namespace

TPrintAnEnveloppe::TPrintAnEnveloppe(QPrinter& printer, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_printer(printer)
{
    setObjectName(QStringLiteral("TPrintAnEnveloppe"));
    setWindowTitle(QStringLiteral(" Imprimer une enveloppe"));

    auto* senderBox = new QGroupBox(QStringLiteral("Expéditeur"));
    senderBox->setObjectName(QStringLiteral("gbSender"));
    auto* senderColumn = new QVBoxLayout(senderBox);
    auto* senders = new QButtonGroup(this);
    m_senderPers = Radio("rbSenderPers", QStringLiteral("Utiliser votre adresse personnelle"), senders, senderColumn);
    m_senderBus = Radio("rbSenderBus", QStringLiteral("Utiliser votre adresse de compagnie"), senders, senderColumn);
    m_senderNone = Radio("rbSenderNone", QStringLiteral("Aucun"), senders, senderColumn);

    auto* destBox = new QGroupBox(QStringLiteral("Destinataire"));
    destBox->setObjectName(QStringLiteral("gbDest"));
    auto* destColumn = new QVBoxLayout(destBox);
    auto* dests = new QButtonGroup(this);
    m_destPers = Radio("rbDestPers", QStringLiteral("Uiliser l'adresse personnelle"), dests, destColumn);
    m_destBus = Radio("rbDestBus", QStringLiteral("Utiliser l'adresse d'affaire"), dests, destColumn);
    m_destNone = Radio("rbDestNone", QStringLiteral("Aucun"), dests, destColumn);

    auto* optionsBox = new QGroupBox(QStringLiteral("Options d'impression"));
    optionsBox->setObjectName(QStringLiteral("gbOptions"));
    auto* optionsColumn = new QVBoxLayout(optionsBox);
    auto* formats = new QButtonGroup(this);
    m_format1 = Radio("rbEnvFormat1", QString::fromUtf16(EnvelopeFormat(1).caption), formats, optionsColumn);
    m_format2 = Radio("rbEnvFormat2", QString::fromUtf16(EnvelopeFormat(2).caption), formats, optionsColumn);
    m_copies = new CopiesBox;
    m_copies->setObjectName(QStringLiteral("ebxNbCopies"));
    auto* copiesLabel = new QLabel(QStringLiteral("Nombre de copies:"));
    copiesLabel->setBuddy(m_copies);
    auto* copiesRow = new QHBoxLayout;
    copiesRow->addWidget(copiesLabel);
    copiesRow->addWidget(m_copies);
    copiesRow->addStretch();
    optionsColumn->addLayout(copiesRow);

    auto* setup = new QPushButton(QStringLiteral("Confi&g. Imprimante"));
    setup->setObjectName(QStringLiteral("btnPrinterSetup"));
    setup->setAutoDefault(false);
    connect(setup, &QPushButton::clicked, this, &TPrintAnEnveloppe::PrinterSetupRequested);
    auto* print = new QPushButton(QStringLiteral("&Imprimer"));
    print->setObjectName(QStringLiteral("PrintButton"));
    print->setDefault(true);
    connect(print, &QPushButton::clicked, this, [this] {
        PrintCopies();
        accept();
    });
    auto* cancel = new QPushButton(QStringLiteral("&Annuler"));
    cancel->setObjectName(QStringLiteral("CancelButton"));
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(setup);
    buttons->addStretch();
    buttons->addWidget(print);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(senderBox);
    layout->addWidget(destBox);
    layout->addWidget(optionsBox);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    SetChoice({});
}

void TPrintAnEnveloppe::SetSources(const TEntryRecord* entry, const TBookOptions& options,
                                   const LayoutSettings& settings)
{
    m_entry = entry;
    m_options = options;
    m_settings = settings;
}

EnvelopeChoice TPrintAnEnveloppe::Choice() const
{
    EnvelopeChoice choice;
    choice.sender = m_senderBus->isChecked()    ? EnvelopeSender::Company
                    : m_senderNone->isChecked() ? EnvelopeSender::None
                                                : EnvelopeSender::Personal;
    choice.recipient = m_destBus->isChecked()    ? EnvelopeRecipient::Company
                       : m_destNone->isChecked() ? EnvelopeRecipient::None
                                                 : EnvelopeRecipient::Personal;
    choice.format = m_format2->isChecked() ? 2 : 1;
    // The box's own digits, whether or not it was left since it was typed in.
    choice.copies = std::min(DigitsValue(m_copies->text()), kMaxEnvelopeCopies);
    return choice;
}

void TPrintAnEnveloppe::SetChoice(const EnvelopeChoice& choice)
{
    (choice.sender == EnvelopeSender::Company  ? m_senderBus
     : choice.sender == EnvelopeSender::None   ? m_senderNone
                                               : m_senderPers)->setChecked(true);
    (choice.recipient == EnvelopeRecipient::Company ? m_destBus
     : choice.recipient == EnvelopeRecipient::None  ? m_destNone
                                                    : m_destPers)->setChecked(true);
    (choice.format == 2 ? m_format2 : m_format1)->setChecked(true);
    m_copies->setValue(choice.copies);
}

void TPrintAnEnveloppe::PrintCopies()
{
    const EnvelopeChoice choice = Choice();
    if (choice.copies > 0 && !EnsurePrinterReady(this, m_printer))
        return;
    // The progress window opens and closes even when there is no copy to print.
    auto gauge = std::make_unique<TPrintGauge>(this);
    CentreOver(gauge.get(), this);
    gauge->show();
    gauge->repaint();

    Envelope envelope(choice.format);
    envelope.Fill(choice, m_entry, m_options, m_settings);
    m_printer.setDocName(QStringLiteral("Enveloppe"));
    for (int copy = 1; copy <= choice.copies; ++copy) {
        gauge->StartPage(QStringLiteral("Enveloppe%1 sur %2").arg(copy).arg(choice.copies));
        gauge->SetPercent((copy - 1) * 100 / choice.copies);  // the bar keeps what is done
        // A printer that cannot start a job takes no more of them.
        if (!PaintOnPrinter(m_printer, [&envelope](QPagedPaintDevice& device) { return envelope.Print(device); })) {
            ShowPrintFailure(this, m_printer);
            break;
        }
        gauge->SetPercent(copy * 100 / choice.copies);
        Q_EMIT CopyPrinted(copy, choice.copies);
    }
    gauge->SetPercent(100);
}

}  // namespace cardix
