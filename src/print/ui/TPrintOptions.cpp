#include "print/ui/TPrintOptions.h"

#include "app/Cp1252Input.h"
#include "book/Cp1252.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace cardix {

namespace {

QLineEdit* ReadOnlyBox(const char* name)
{
    auto* box = new QLineEdit;
    box->setObjectName(QString::fromLatin1(name));
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

}  // namespace

TPrintOptions::TPrintOptions(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("TPrintOptions"));
    setWindowTitle(QStringLiteral("Options d'impression"));

    auto* range = new QGroupBox(QStringLiteral("Étendue de l'impression"));
    auto* grid = new QGridLayout(range);
    m_allPages = new QRadioButton;
    m_allPages->setObjectName(QStringLiteral("PrintAllPages"));
    m_allPages->setChecked(true);
    m_somePages = new QRadioButton(QStringLiteral("Certaines pages:"));
    m_somePages->setObjectName(QStringLiteral("PrintSomePages"));
    m_pagesFrom = new QLineEdit;
    m_pagesFrom->setObjectName(QStringLiteral("PagesFrom"));
    m_pagesTo = new QLineEdit;
    m_pagesTo->setObjectName(QStringLiteral("PagesTo"));
    for (QLineEdit* box : {m_pagesFrom, m_pagesTo}) {
        box->setFixedWidth(50);
        box->installEventFilter(this);
    }
    auto* fromLabel = new QLabel(QStringLiteral("de:"));
    fromLabel->setBuddy(m_pagesFrom);
    auto* toLabel = new QLabel(QStringLiteral("à:"));
    toLabel->setBuddy(m_pagesTo);
    auto* pages = new QHBoxLayout;
    pages->addWidget(fromLabel);
    pages->addWidget(m_pagesFrom);
    pages->addWidget(toLabel);
    pages->addWidget(m_pagesTo);
    pages->addStretch();

    m_someLetters = new QRadioButton(QStringLiteral("Pages dont le nom commence par:"));
    m_someLetters->setObjectName(QStringLiteral("PrintSomeLetters"));
    m_letters = new QLineEdit(kLettersToPrintDesign);
    m_letters->setObjectName(QStringLiteral("LettersToPrint"));
    m_letters->setMaxLength(kLettersToPrintCapacity);
    m_letters->setValidator(new TCp1252Validator(m_letters));
    m_letters->installEventFilter(this);
    connect(m_letters, &QLineEdit::textEdited, this, &TPrintOptions::OnLettersEdited);

    grid->addWidget(m_allPages, 0, 0, 1, 2);
    grid->addWidget(m_somePages, 1, 0);
    grid->addLayout(pages, 1, 1);
    grid->addWidget(m_someLetters, 2, 0, 1, 2);
    grid->addWidget(m_letters, 3, 0, 1, 2);

    m_lastPrinted = ReadOnlyBox("ebxLastPrintedLetters");
    m_modified = ReadOnlyBox("ebxModifiedLetters");
    auto* letters = new QVBoxLayout;
    letters->addWidget(new QLabel(
        QStringLiteral("Les lettres que vous avez imprimé la dernière fois, sous ce format, sont:")));
    letters->addWidget(m_lastPrinted);
    letters->addWidget(new QLabel(
        QStringLiteral("Les lettres que vous avez modifié depuis la dernière impr. sous ce format sont:")));
    letters->addWidget(m_modified);

    auto* print = new QPushButton(QStringLiteral("&Imprimer"));
    print->setObjectName(QStringLiteral("PrintButton"));
    print->setDefault(true);
    connect(print, &QPushButton::clicked, this, &QDialog::accept);
    auto* cancel = new QPushButton(QStringLiteral("&Annuler"));
    cancel->setObjectName(QStringLiteral("CancelButton"));
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(print);
    buttons->addWidget(cancel);
    buttons->addStretch();

    auto* left = new QVBoxLayout;
    left->addWidget(range);
    left->addLayout(letters);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    SetTotal(0);
}

void TPrintOptions::SetTotal(int total) { m_allPages->setText(AllPagesCaption(total)); }

void TPrintOptions::SetLetters(const RangeLetters& letters)
{
    m_lastPrinted->setText(FromCp1252(letters.lastPrinted));
    m_modified->setText(FromCp1252(letters.modified));
    m_letters->setText(FromCp1252(LettersToPrint(letters.modified)));
}

PrintRange TPrintOptions::Range() const
{
    PrintRange range;
    if (m_somePages->isChecked())
        range.kind = PrintRangeKind::SomePages;
    else if (m_someLetters->isChecked())
        range.kind = PrintRangeKind::SomeLetters;
    range.pagesFrom = m_pagesFrom->text();
    range.pagesTo = m_pagesTo->text();
    range.letters = LettersToPrint(ToCp1252(m_letters->text()).value_or(std::string()));
    return range;
}

bool TPrintOptions::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        // Entering a box chooses the range it belongs to.
        if (watched == m_pagesFrom)
            m_somePages->setChecked(true);
        else if (watched == m_letters)
            m_someLetters->setChecked(true);
    } else if (event->type() == QEvent::FocusOut) {
        if (watched == m_pagesFrom)
            m_pagesFrom->setText(LeavePagesFrom(m_pagesFrom->text()));
        else if (watched == m_pagesTo)
            m_pagesTo->setText(LeavePagesTo(m_pagesTo->text(), TotalFromCaption(m_allPages->text()),
                                            m_pagesFrom->text()));
    }
    return QDialog::eventFilter(watched, event);
}

void TPrintOptions::OnLettersEdited(const QString& text)
{
    // The box holds upper case only, converted as the user types.
    const QString upper = FromCp1252(LettersToPrint(ToCp1252(text).value_or(std::string())));
    if (upper == text)
        return;
    const int cursor = m_letters->cursorPosition();
    m_letters->setText(upper);
    m_letters->setCursorPosition(cursor);
}

}  // namespace cardix
