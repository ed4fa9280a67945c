#include "settings/ProgramSettings.h"

#include <QSettings>

namespace cardix {
namespace {

const QString kDialerCommand = QStringLiteral("DialerCommand");
const QString kFaxProgram = QStringLiteral("FaxProgram");

}  // namespace

QString ProgramSettingsPath()
{
    const QString dir = qEnvironmentVariable("CARDIX_CONFIG_DIR");
    if (!dir.isEmpty())
        return dir + QStringLiteral("/Cardix 97.conf");
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Varlo Software"),
                     QStringLiteral("Cardix 97"))
        .fileName();
}

ProgramSettings LoadProgramSettings()
{
    const QSettings file(ProgramSettingsPath(), QSettings::IniFormat);
    return {file.value(kDialerCommand).toString(), file.value(kFaxProgram).toString()};
}

void SaveProgramSettings(const ProgramSettings& settings)
{
    QSettings file(ProgramSettingsPath(), QSettings::IniFormat);
    file.setValue(kDialerCommand, settings.dialerCommand);
    file.setValue(kFaxProgram, settings.faxProgram);
    file.sync();
}

QString LoadFavoritesFolder()
{
    return QSettings(ProgramSettingsPath(), QSettings::IniFormat).value(QStringLiteral("FavoritesFolder")).toString();
}

void SaveFavoritesFolder(const QString& folder)
{
    QSettings file(ProgramSettingsPath(), QSettings::IniFormat);
    file.setValue(QStringLiteral("FavoritesFolder"), folder);
    file.sync();
}

void WriteProgramVersion(const QString& version)
{
    QSettings file(ProgramSettingsPath(), QSettings::IniFormat);
    file.setValue(QStringLiteral("Version"), version);
}

}  // namespace cardix
