/*
 * Builds the modal password dialog and the shared star style for its edit box. The dialog lays out
 * a drawn padlock, an explanation, the password box and OK and Annuler buttons. OK starts
 * disabled, and EbxPasswordChange enables it on each text change only when the Windows-1252 form
 * of the text passes PasswordAccepted against the expected password. OK accepts and Annuler
 * rejects, so the dialog's result is the caller's only answer.
 */
#include "book/ui/TfrmPasswordCheck.h"

#include "app/CentredDialogs.h"
#include "book/Cp1252.h"
#include "book/VelmEncryption.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleFactory>
#include <QVBoxLayout>

#include <utility>

namespace cardix {

namespace {

class StarPasswordStyle final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    // Stars replace the platform's mask character, and a zero mask delay keeps the last typed
    // character from showing before it is masked.
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        if (hint == SH_LineEdit_PasswordMaskDelay)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// One style for every password box, owned by the application so it outlives them all.
QStyle* StarStyle()
{
    // QPointer goes null if the style is ever deleted, so the next call makes a new one instead of
    // returning a dangling pointer.
    static QPointer<QStyle> style;
    if (style.isNull()) {
        // The proxy wraps a fresh instance of the application's current style, looked up by name,
        // so every other hint comes from that style.
        style = new StarPasswordStyle(QStyleFactory::create(QApplication::style()->name()));
        // Parented to the application, it is deleted with qApp and not with any one edit box.
        style->setParent(qApp);
    }
    return style.data();
}

// A padlock, the dialog's picture.
QPixmap PadlockPicture()
{
    // 48 x 48 on a transparent background: a shackle arc over a gradient-filled rounded body with
    // a keyhole circle and slot.
    QPixmap pixmap(48, 48);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shackle;
    shackle.moveTo(14, 24);
    shackle.lineTo(14, 15);
    // The arc starts at the left side of the 20-wide square (180 degrees) and sweeps -180 degrees,
    // over the top, to its right side at x = 34.
    shackle.arcTo(QRectF(14, 5, 20, 20), 180, -180);
    shackle.lineTo(34, 24);
    painter.setPen(QPen(QColor(0x6E, 0x6E, 0x78), 5, Qt::SolidLine, Qt::FlatCap));
    painter.drawPath(shackle);
    QLinearGradient gold(QPointF(0, 22), QPointF(0, 46));
    gold.setColorAt(0, QColor(0xF6, 0xCE, 0x4C));
    gold.setColorAt(1, QColor(0xC0, 0x8A, 0x12));
    painter.setPen(QPen(QColor(0x7A, 0x55, 0x08), 1.5));
    painter.setBrush(gold);
    painter.drawRoundedRect(QRectF(7, 22, 34, 24), 4, 4);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x3A, 0x28, 0x04));
    painter.drawEllipse(QPointF(24, 31), 3.5, 3.5);
    painter.drawRect(QRectF(22.5, 32, 3, 8));
    return pixmap;
}

}  // namespace

void ShowPasswordAsStars(QLineEdit* edit)
{
    // The style is set per widget, so only the boxes passed here show stars.
    edit->setStyle(StarStyle());
    edit->setEchoMode(QLineEdit::Password);
}

TfrmPasswordCheck::TfrmPasswordCheck(std::string expectedPassword, QWidget* parent)
    : QDialog(parent), expected_(std::move(expectedPassword))
{
    setWindowTitle(QStringLiteral(" Protection par mot de passe"));
    // Removes the context help button from the title bar.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto* image = new QLabel(this);
    image->setPixmap(PadlockPicture());
    image->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    auto* text = new QLabel(
        QStringLiteral("Ce fichier est protégé par mot de passe. Veuillez entrer votre mot de passe "
                       "et appuyer sur OK. If you vous ne connaissez pas le mot de passe, appuyez "
                       "sur ANNULER pour arrêter l'ouverture du fichier."),
        this);
    text->setWordWrap(true);
    text->setFixedWidth(300);

    auto* label = new QLabel(QStringLiteral("Mot de passe:"), this);
    ebxPassword_ = new QLineEdit(this);
    ebxPassword_->setObjectName(QStringLiteral("ebxPassword"));
    // The box stops taking characters at kPasswordCapacity.
    ebxPassword_->setMaxLength(static_cast<int>(kPasswordCapacity));
    ShowPasswordAsStars(ebxPassword_);
    label->setBuddy(ebxPassword_);

    btnOk_ = new QPushButton(QStringLiteral("&Ok"), this);
    btnOk_->setObjectName(QStringLiteral("btnOk"));
    btnOk_->setDefault(true);
    // Stays disabled until EbxPasswordChange enables it after a change of the typed text.
    btnOk_->setEnabled(false);
    btnCancel_ = new QPushButton(QStringLiteral("&Annuler"), this);
    btnCancel_->setObjectName(QStringLiteral("btnCancel"));

    auto* top = new QHBoxLayout;
    top->addWidget(image);
    top->addSpacing(8);
    top->addWidget(text);

    auto* entry = new QHBoxLayout;
    entry->addStretch();
    entry->addWidget(label);
    entry->addWidget(ebxPassword_);
    entry->addStretch();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk_);
    buttons->addWidget(btnCancel_);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addSpacing(6);
    layout->addLayout(entry);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    // SetFixedSize pins the dialog to the layout's size hint, so it cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // textChanged also fires for changes made by the program, so OK follows whatever text the box
    // holds.
    connect(ebxPassword_, &QLineEdit::textChanged, this, &TfrmPasswordCheck::EbxPasswordChange);
    connect(btnOk_, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);

    ebxPassword_->setFocus();
    CentreOver(this, parent);
}

void TfrmPasswordCheck::EbxPasswordChange()
{
    // A character Windows-1252 cannot hold can be in no password, so OK stays disabled.
    const std::optional<std::string> typed = ToCp1252(ebxPassword_->text());
    btnOk_->setEnabled(typed.has_value() && PasswordAccepted(*typed, expected_));
}

}  // namespace cardix
