#pragma once

#include "book/BookFile.h"
#include "settings/AppPreferences.h"

namespace cardix {

// The sort order of a book that is opened or created: the default sort, or the last one used when
// the default is "Dernier utilisé" (255). The chosen code becomes the last one used.
int OpeningSortOrder(TAppPreferences& prefs);

// What opening and saving books take from the preferences.
BookSettings BookSettingsFrom(TAppPreferences& prefs);

}  // namespace cardix
