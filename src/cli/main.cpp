#include "cli/Tool.h"

#include <QGuiApplication>
#include <QFile>

#include <cstdio>
#include <memory>

int main(int argc, char** argv)
{
    // Read before Qt sees them: a GUI application takes "--style" for itself.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // Printing draws text, which needs a GUI application; no display is needed for that.
    std::unique_ptr<QCoreApplication> app;
    if (arguments.contains(QLatin1String("print")) || arguments.contains(QLatin1String("envelope"))) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("Cardix 97"));
    QCoreApplication::setOrganizationName(QStringLiteral("Varlo Software"));
    QFile out;
    QFile err;
    if (!out.open(stdout, QIODevice::WriteOnly) || !err.open(stderr, QIODevice::WriteOnly))
        return 2;
    return cardix::cli::RunTool(arguments, out, err);
}
