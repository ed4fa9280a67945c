#include "settings/InstalledFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace cardix {

QString InstalledDataPath(const QString& relative, const QString& programDir)
{
    const QDir program(programDir.isEmpty() ? QCoreApplication::applicationDirPath() : programDir);
    QStringList folders{QDir::cleanPath(program.filePath(QStringLiteral("../share/cardix")))};
#ifdef CARDIX_SOURCE_DIR
    // A program run from its build tree reads the files where they are kept in the sources.
    const QDir source(QStringLiteral(CARDIX_SOURCE_DIR));
    folders << source.filePath(QStringLiteral("packaging")) << source.path();
#endif
    for (const QString& folder : folders) {
        const QFileInfo file(QDir(folder).filePath(relative));
        if (file.isFile())
            return QDir::cleanPath(file.absoluteFilePath());
    }
    return QString();
}

std::optional<UpdateLaunch> UpdateLauncherCommand(const QString& programDir)
{
    const QDir folder(programDir);
    const QFileInfo launcher(folder.filePath(QStringLiteral("cardix-update")));
    if (!launcher.isFile() || !launcher.isExecutable())
        return std::nullopt;
    // The path is one element of the argument list, which reaches the launcher as one argument
    // however many spaces it holds: no quote characters are added around it.
    return UpdateLaunch{launcher.absoluteFilePath(),
                        {QDir::cleanPath(folder.absoluteFilePath(QStringLiteral("cardix.duf")))}};
}

}  // namespace cardix
