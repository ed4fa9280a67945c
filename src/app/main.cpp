#include "app/FrenchTranslations.h"
#include "app/TAboutBox.h"
#include "app/TMainWindow.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QLocale>

#include <cstdio>
#include <cstring>

namespace {

void SetIdentity()
{
    QCoreApplication::setApplicationName(QStringLiteral("Cardix 97"));
    QCoreApplication::setOrganizationName(QStringLiteral("Varlo Software"));
    QCoreApplication::setApplicationVersion(cardix::kCardixFileVersion);
}

// --version and --help are looked for by hand: they must answer before the QApplication exists,
// since it cannot start without a display. Qt's own options (-style, -platform) pass through.
bool AsksForInformation(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0)
            return false;
        for (const char* option : {"--version", "-v", "--help", "-h"}) {
            if (std::strcmp(argv[i], option) == 0)
                return true;
        }
    }
    return false;
}

int ShowInformation(int argc, char** argv)
{
    QCoreApplication core(argc, argv);
    SetIdentity();
    cardix::InstallFrenchTranslations();  // the parser's own headings ("Options :")

    // Our own options: the parser's built-in ones describe themselves in English.
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Cardix Pro 97 : vos contacts dans des livrets d'adresses et de téléphones."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Affiche cette aide et quitte."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Affiche la version du programme et quitte."));
    parser.addOption(help);
    parser.addOption(version);
    parser.addPositionalArgument(
        QStringLiteral("LIVRET"),
        QStringLiteral("Le livret (.cxd) à ouvrir. Sans lui, Cardix ouvre le livret à ouvrir au "
                       "lancement choisi dans ses options."),
        QStringLiteral("[LIVRET]"));
    parser.parse(QCoreApplication::arguments());  // other options are the window's business

    const QString text = parser.isSet(help)
                             ? parser.helpText()
                             : QStringLiteral("Cardix Pro 97 ")
                                   + cardix::AboutVersionText(QCoreApplication::applicationVersion())
                                   + QLatin1Char('\n');
    std::fputs(text.toUtf8().constData(), stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // The program speaks French everywhere; the dates follow the system's own short date format,
    // which is read from the system locale, not from this default.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::Canada));
    if (AsksForInformation(argc, argv))
        return ShowInformation(argc, argv);

    QApplication app(argc, argv);
    SetIdentity();
    QGuiApplication::setDesktopFileName(QStringLiteral("cardix"));
    QApplication::setQuitOnLastWindowClosed(true);
    cardix::InstallFrenchTranslations();
    cardix::TMainWindow window;
    window.Start(QApplication::arguments().mid(1));
    return QApplication::exec();
}
