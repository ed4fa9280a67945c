#include "settings/PreferenceRules.h"

namespace cardix {

int OpeningSortOrder(TAppPreferences& prefs)
{
    if (prefs.DefaultSort == 255)
        return prefs.LastSort;
    prefs.LastSort = prefs.DefaultSort;
    return prefs.DefaultSort;
}

BookSettings BookSettingsFrom(TAppPreferences& prefs)
{
    BookSettings settings;
    settings.sortOrder = OpeningSortOrder(prefs);
    settings.createBackup = prefs.cbCreateBackup;
    return settings;
}

}  // namespace cardix
