#include "app/TAboutBox.h"

#include "app/CardixIcon.h"
#include "app/CentredDialogs.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <QTimer>
#include <QVBoxLayout>

#include <array>

namespace cardix {

QString AboutVersionText(const QString& fileVersion)
{
    const QString noVersion = QStringLiteral("v2.93");
    const QStringList parts = fileVersion.trimmed().split(QLatin1Char('.'));
    if (fileVersion.trimmed().isEmpty() || parts.size() > 4)
        return noVersion;
    std::array<int, 4> numbers{};
    for (qsizetype i = 0; i < parts.size(); ++i) {
        bool ok = false;
        numbers[static_cast<std::size_t>(i)] = parts[i].toInt(&ok);
        if (!ok || numbers[static_cast<std::size_t>(i)] < 0)
            return noVersion;
    }
    QString text = QStringLiteral("v%1.%2").arg(numbers[0]).arg(numbers[1], 2, 10, QLatin1Char('0'));
    // Letters run a-z; a later release number has no letter of its own and is written as a number.
    if (numbers[2] >= 1 && numbers[2] <= 26)
        text += QChar(u'a' + numbers[2] - 1);
    else if (numbers[2] > 26)
        text += QString::number(numbers[2]);
    return text + QStringLiteral(" build ") + QString::number(numbers[3]);
}

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("A propos de Cardix Pro 97"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowIcon(CardixIcon());

    auto* picture = new QLabel(this);
    picture->setPixmap(CardixPicture(96));

    auto* name = new QLabel(QStringLiteral("Cardix Pro 97"), this);
    QFont nameFont = name->font();
    nameFont.setPointSizeF(nameFont.pointSizeF() * 1.8);
    nameFont.setBold(true);
    name->setFont(nameFont);
    auto* version = new QLabel(AboutVersionText(QCoreApplication::applicationVersion()), this);
    version->setObjectName(QStringLiteral("lblVersion"));

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* texts = new QVBoxLayout;
    texts->addStretch();
    texts->addWidget(name);
    texts->addWidget(version);
    texts->addStretch();

    auto* top = new QHBoxLayout;
    top->addWidget(picture);
    top->addSpacing(16);
    top->addLayout(texts);
    top->addSpacing(16);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 16);
    layout->addLayout(top);
    layout->addSpacing(12);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    CentreOver(this, parent);
}

void ShowSplash(QWidget* parent)
{
    const QSize client(344, 406);
    QDialog splash(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    splash.setObjectName(QStringLiteral("splash"));
    splash.setFixedSize(client);
    QPalette black = splash.palette();
    black.setColor(QPalette::Window, Qt::black);
    splash.setPalette(black);
    splash.setAutoFillBackground(true);

    const QPixmap programPicture = CardixProgramPicture(QSize(332, 330));
    auto* picture = new QLabel(&splash);
    picture->setPixmap(programPicture);
    picture->setGeometry((client.width() - programPicture.width()) / 2, 6, programPicture.width(),
                         programPicture.height());

    if (const QScreen* screen = parent != nullptr && parent->screen() != nullptr
                                    ? parent->screen()
                                    : QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        splash.move(area.left() + (area.width() - client.width()) / 2,
                    area.top() + (area.height() - client.height()) / 2);
    }
    QTimer::singleShot(1000, &splash, &QDialog::accept);
    splash.exec();
}

}  // namespace cardix
