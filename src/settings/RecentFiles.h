#pragma once

#include "settings/AppPreferences.h"

#include <QString>

namespace cardix {

// The ten books opened most recently, slot 0 the most recent, kept in the preferences.

// Puts a path first: an equal slot (compared exactly) moves to the top, otherwise every slot moves
// down one and the tenth is lost.
void AddRecentFile(TAppPreferences& prefs, const QString& path);
// Removes a slot (0 to 9); the slots after it move up and the last becomes empty.
void RemoveQuickOpen(TAppPreferences& prefs, int slot);

// A path shown in at most 70 characters: whole when it fits, else the root, "…/", as many of the
// folders nearest the file as fit, and the file name; "…/" and the file name, or the name alone,
// when even that is too long.
QString ShortenedPath(const QString& path, int maxChars = 70);

// The caption of a slot's menu item: "&" + its digit + " " + the shortened path.
QString QuickOpenCaption(int slot, const QString& path);

inline const QString kQuickOpenHint = QStringLiteral("Ouvrir ce fichier");

}  // namespace cardix
