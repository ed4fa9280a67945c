#include "settings/ProgramSettings.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace cardix {
namespace {

// The dialer command and the fax program live beside "Version" in the same INI file.
TEST(ProgramSettings, RoundTripKeepsTheVersion)
{
    QTemporaryDir dir;
    qputenv("CARDIX_CONFIG_DIR", dir.path().toLocal8Bit());
    const QString path = dir.filePath(QStringLiteral("Cardix 97.conf"));
    EXPECT_EQ(ProgramSettingsPath(), path);
    EXPECT_EQ(LoadProgramSettings(), ProgramSettings{});  // no file yet

    QSettings(path, QSettings::IniFormat).setValue(QStringLiteral("Version"), QStringLiteral("97.2.7"));
    const ProgramSettings saved{QStringLiteral("linphone-cli -c \"call %1\""), QStringLiteral("efax-gtk")};
    SaveProgramSettings(saved);
    EXPECT_EQ(LoadProgramSettings(), saved);
    EXPECT_EQ(QSettings(path, QSettings::IniFormat).value(QStringLiteral("Version")).toString(), QStringLiteral("97.2.7"));
    qunsetenv("CARDIX_CONFIG_DIR");
}

}  // namespace
}  // namespace cardix
