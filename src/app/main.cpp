#include "app/TAboutBox.h"
#include "app/TMainWindow.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Cardix 97"));
    QApplication::setOrganizationName(QStringLiteral("Varlo Software"));
    QApplication::setApplicationVersion(cardix::kCardixFileVersion);
    QApplication::setQuitOnLastWindowClosed(true);
    cardix::TMainWindow window;
    window.Start(QApplication::arguments().mid(1));
    return QApplication::exec();
}
