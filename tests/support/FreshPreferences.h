#pragma once

#include "settings/AppPreferences.h"

#include <QString>

namespace cardix::test {

// Points the configuration folder at `folder` and writes a new user's preferences there, without
// the splash screen, so that a window starts as it would on a fresh desktop. False when the
// preferences could not be written.
inline bool UseFreshPreferences(const QString& folder)
{
    qputenv("CARDIX_CONFIG_DIR", folder.toLocal8Bit());
    TAppPreferences prefs;
    SetDefaults(prefs);
    prefs.ShowSplash = false;
    return !SavePreferences(PreferencesFilePath(), prefs);
}

}  // namespace cardix::test
