// Feeds any bytes to the preferences reader; whatever it keeps must write out as a current record
// that reads back to the same bytes.
#include "settings/AppPreferences.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace cardix;
    TAppPreferences prefs;
    LoadPreferencesFromBytes(QByteArrayView(data, qsizetype(size)), prefs);
    prefs.VersionTag = "2.85";
    const QByteArray record = EncodePreferences(prefs);
    if (record.size() != qsizetype(kPreferencesRecordSize))
        std::abort();
    TAppPreferences again;
    if (LoadPreferencesFromBytes(record, again) || !(again == prefs)
        || EncodePreferences(again) != record)
        std::abort();
    if (PreferencesToJson(prefs).isEmpty())
        std::abort();
    return 0;
}
