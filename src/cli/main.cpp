#include "cli/Tool.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Cardix 97"));
    QCoreApplication::setOrganizationName(QStringLiteral("Varlo Software"));
    QFile out;
    QFile err;
    if (!out.open(stdout, QIODevice::WriteOnly) || !err.open(stderr, QIODevice::WriteOnly))
        return 2;
    return cardix::cli::RunTool(QCoreApplication::arguments().mid(1), out, err);
}
