#pragma once

#include "book/Error.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace cardix {

// One font of the entry views as the preferences file keeps it. The window code turns it into a
// live font object; the file only holds these four values.
struct FontBlock final {
    std::string face;         // Windows-1252 bytes
    std::uint8_t style = 0;   // FontBold | FontItalic | FontUnderline | FontStrikeOut
    std::int32_t size = 0;    // points
    std::int32_t colour = 0;  // 0x00BBGGRR

    friend bool operator==(const FontBlock&, const FontBlock&) = default;
};
inline constexpr std::uint8_t FontBold = 1;
inline constexpr std::uint8_t FontItalic = 2;
inline constexpr std::uint8_t FontUnderline = 4;
inline constexpr std::uint8_t FontStrikeOut = 8;

inline constexpr std::size_t kTextSlotCount = 10;  // RecentFiles and DialPrefixes
inline constexpr std::size_t kFindChoiceCount = 29;

// The application preferences, held for the whole run and stored as one 6456-byte record in
// "Cardix 97.cfg". Texts are Windows-1252 bytes; a text longer than its slot is cut when written.
struct TAppPreferences final {
    std::string VersionTag;
    std::string DefFileOpen;
    std::array<std::string, kTextSlotCount> RecentFiles;
    std::uint8_t DefaultPrintLayout = 0;
    std::uint8_t LastPrintLayout = 0;
    std::uint8_t DefaultSort = 0;
    std::uint8_t LastSort = 0;
    std::uint8_t DefZoomType = 0;
    std::int32_t WindowLeft = 0;
    std::int32_t WindowTop = 0;
    std::int32_t WindowWidth = 0;
    std::int32_t WindowHeight = 0;
    bool WinSavePos = false;
    bool PagerActive = false;
    std::int32_t PagerDelay = 0;
    std::string PagerPhone;
    bool DialPrefixActive = false;
    std::string DialPrefix;
    bool StartMinimized = false;
    std::string WriteADocApp;
    bool ShowSplash = false;
    bool NoConvAccent = false;
    std::int32_t LabelColour = 0;
    std::int32_t EditColour = 0;
    std::uint8_t DefaultView = 0;
    std::array<bool, kFindChoiceCount> FindChoices{};
    bool cbSearchFromBeg = false;
    bool cbCloseDialer = false;
    std::string ebxPhoneDialerName;
    bool cbHidePhDialer = false;
    std::string ebxNetscapeAdrBook;
    std::string ebxNetscapeBookMark;
    std::string ebxEudoraLocation;
    std::string ebxExportFolderName;
    bool cbDontPrintBorders = false;
    bool cbShowDialPrefixes = false;
    std::array<std::string, kTextSlotCount> DialPrefixes;  // the dialog offers the first six
    bool cbBDayReminder = false;
    std::int32_t ebxBDayDaysBefore = 0;
    bool cbBDayToday = false;
    std::string ebxWWWBrowser;
    std::string ebxEMailClient;
    bool cbGoToFirstField = false;
    bool cbGotoPersTab = false;
    std::uint8_t NameOrder = 0;
    std::uint8_t AddressFormat = 0;
    std::string ebxCallLogFilename;
    std::string ebxGeneralLogFilename;
    bool cbCreateBackup = false;
    FontBlock LabelsFont;
    FontBlock DataFont;
    FontBlock HeaderFont;

    friend bool operator==(const TAppPreferences&, const TAppPreferences&) = default;
};

// How a field is stored. The order is that of the alternatives of PrefMember.
enum class PrefKind : std::uint8_t {
    Text,       // length byte, then up to the capacity in characters
    TextSlots,  // ten texts of the capacity, back to back
    Byte,
    Bool,       // one byte, 0 or 1
    Int32,      // little-endian
    Bools,      // the find dialog's 29 check boxes, one byte each
    Font,       // 272-byte font block
};

using PrefMember = std::variant<
    std::string TAppPreferences::*, std::array<std::string, kTextSlotCount> TAppPreferences::*,
    std::uint8_t TAppPreferences::*, bool TAppPreferences::*, std::int32_t TAppPreferences::*,
    std::array<bool, kFindChoiceCount> TAppPreferences::*, FontBlock TAppPreferences::*>;

struct PrefFieldDef {
    const char* name;
    std::uint16_t offset;
    PrefKind kind;
    std::uint16_t capacity;  // characters of a text slot; 0 for the other kinds
    PrefMember member;
};

inline constexpr std::size_t kPreferencesRecordSize = 6456;
inline constexpr std::size_t kFontBlockSize = 272;

// Bytes a field takes in the record.
constexpr std::size_t PrefFieldSize(const PrefFieldDef& def)
{
    switch (def.kind) {
    case PrefKind::Text: return std::size_t(def.capacity) + 1;
    case PrefKind::TextSlots: return kTextSlotCount * (std::size_t(def.capacity) + 1);
    case PrefKind::Byte:
    case PrefKind::Bool: return 1;
    case PrefKind::Int32: return 4;
    case PrefKind::Bools: return kFindChoiceCount;
    case PrefKind::Font: return kFontBlockSize;
    }
    return 0;
}

// The one table of the preferences record: it drives the reader, the writer and the JSON.
// Bytes not covered by a row are filler and are written as zeros.
constexpr std::array<PrefFieldDef, 52> MakePreferenceFields()
{
    using P = TAppPreferences;
    return {{
        {"VersionTag", 0, PrefKind::Text, 10, &P::VersionTag},
        {"DefFileOpen", 11, PrefKind::Text, 255, &P::DefFileOpen},
        {"RecentFiles", 267, PrefKind::TextSlots, 255, &P::RecentFiles},
        {"DefaultPrintLayout", 2827, PrefKind::Byte, 0, &P::DefaultPrintLayout},
        {"LastPrintLayout", 2828, PrefKind::Byte, 0, &P::LastPrintLayout},
        {"DefaultSort", 2829, PrefKind::Byte, 0, &P::DefaultSort},
        {"LastSort", 2830, PrefKind::Byte, 0, &P::LastSort},
        {"DefZoomType", 2831, PrefKind::Byte, 0, &P::DefZoomType},
        {"WindowLeft", 2832, PrefKind::Int32, 0, &P::WindowLeft},
        {"WindowTop", 2836, PrefKind::Int32, 0, &P::WindowTop},
        {"WindowWidth", 2840, PrefKind::Int32, 0, &P::WindowWidth},
        {"WindowHeight", 2844, PrefKind::Int32, 0, &P::WindowHeight},
        {"WinSavePos", 2848, PrefKind::Bool, 0, &P::WinSavePos},
        {"PagerActive", 2849, PrefKind::Bool, 0, &P::PagerActive},
        {"PagerDelay", 2852, PrefKind::Int32, 0, &P::PagerDelay},
        {"PagerPhone", 2856, PrefKind::Text, 50, &P::PagerPhone},
        {"DialPrefixActive", 2907, PrefKind::Bool, 0, &P::DialPrefixActive},
        {"DialPrefix", 2908, PrefKind::Text, 50, &P::DialPrefix},
        {"StartMinimized", 2959, PrefKind::Bool, 0, &P::StartMinimized},
        {"WriteADocApp", 2960, PrefKind::Text, 255, &P::WriteADocApp},
        {"ShowSplash", 3216, PrefKind::Bool, 0, &P::ShowSplash},
        {"NoConvAccent", 3219, PrefKind::Bool, 0, &P::NoConvAccent},
        {"LabelColour", 3220, PrefKind::Int32, 0, &P::LabelColour},
        {"EditColour", 3224, PrefKind::Int32, 0, &P::EditColour},
        {"DefaultView", 3228, PrefKind::Byte, 0, &P::DefaultView},
        {"FindChoices", 3229, PrefKind::Bools, 0, &P::FindChoices},
        {"cbSearchFromBeg", 3268, PrefKind::Bool, 0, &P::cbSearchFromBeg},
        {"cbCloseDialer", 3269, PrefKind::Bool, 0, &P::cbCloseDialer},
        {"ebxPhoneDialerName", 3270, PrefKind::Text, 50, &P::ebxPhoneDialerName},
        {"cbHidePhDialer", 3321, PrefKind::Bool, 0, &P::cbHidePhDialer},
        {"ebxNetscapeAdrBook", 3322, PrefKind::Text, 255, &P::ebxNetscapeAdrBook},
        {"ebxNetscapeBookMark", 3578, PrefKind::Text, 255, &P::ebxNetscapeBookMark},
        {"ebxEudoraLocation", 3834, PrefKind::Text, 255, &P::ebxEudoraLocation},
        {"ebxExportFolderName", 4090, PrefKind::Text, 100, &P::ebxExportFolderName},
        {"cbDontPrintBorders", 4191, PrefKind::Bool, 0, &P::cbDontPrintBorders},
        {"cbShowDialPrefixes", 4192, PrefKind::Bool, 0, &P::cbShowDialPrefixes},
        {"DialPrefixes", 4193, PrefKind::TextSlots, 40, &P::DialPrefixes},
        {"cbBDayReminder", 4603, PrefKind::Bool, 0, &P::cbBDayReminder},
        {"ebxBDayDaysBefore", 4604, PrefKind::Int32, 0, &P::ebxBDayDaysBefore},
        {"cbBDayToday", 4608, PrefKind::Bool, 0, &P::cbBDayToday},
        {"ebxWWWBrowser", 4609, PrefKind::Text, 255, &P::ebxWWWBrowser},
        {"ebxEMailClient", 4865, PrefKind::Text, 255, &P::ebxEMailClient},
        {"cbGoToFirstField", 5121, PrefKind::Bool, 0, &P::cbGoToFirstField},
        {"cbGotoPersTab", 5122, PrefKind::Bool, 0, &P::cbGotoPersTab},
        {"NameOrder", 5123, PrefKind::Byte, 0, &P::NameOrder},
        {"AddressFormat", 5124, PrefKind::Byte, 0, &P::AddressFormat},
        {"ebxCallLogFilename", 5125, PrefKind::Text, 255, &P::ebxCallLogFilename},
        {"ebxGeneralLogFilename", 5381, PrefKind::Text, 255, &P::ebxGeneralLogFilename},
        {"cbCreateBackup", 5637, PrefKind::Bool, 0, &P::cbCreateBackup},
        {"LabelsFont", 5640, PrefKind::Font, 0, &P::LabelsFont},
        {"DataFont", 5912, PrefKind::Font, 0, &P::DataFont},
        {"HeaderFont", 6184, PrefKind::Font, 0, &P::HeaderFont},
    }};
}
inline constexpr auto kPreferenceFields = MakePreferenceFields();

// A row's kind must be that of its member, and rows must follow one another without overlap.
constexpr bool PreferenceFieldsAreConsistent()
{
    std::size_t end = 0;
    for (const PrefFieldDef& def : kPreferenceFields) {
        if (def.member.index() != std::size_t(def.kind) || def.offset < end)
            return false;
        if ((def.kind == PrefKind::Text || def.kind == PrefKind::TextSlots) != (def.capacity > 0))
            return false;
        end = def.offset + PrefFieldSize(def);
    }
    return end == kPreferencesRecordSize;
}
static_assert(PreferenceFieldsAreConsistent());

void SetDefaults(TAppPreferences& prefs);

inline bool ConvertAccents(const TAppPreferences& prefs) { return !prefs.NoConvAccent; }

// Reads a preferences file of any version; starts from the defaults, so whatever the data does not
// hold keeps its default. Never reads past the data. On an error, what could be read is in the
// record all the same; the message is the one shown to the user.
std::optional<Error> LoadPreferencesFromBytes(QByteArrayView data, TAppPreferences& prefs);
std::optional<Error> LoadPreferences(const QString& fileName, TAppPreferences& prefs);

// The 6456-byte record of the current version; filler bytes and the live-font slots are zeros.
QByteArray EncodePreferences(const TAppPreferences& prefs);

// Tags the record as the current version and replaces the file only once the new one is complete,
// creating its folder when needed. A failed save leaves the old file as it was.
std::optional<Error> SavePreferences(const QString& fileName, TAppPreferences& prefs);

// "Cardix 97.cfg" in $CARDIX_CONFIG_DIR when set, otherwise in the user's configuration folder.
QString PreferencesFilePath();

// The preferences as an indented UTF-8 JSON object keyed by the field names of the record.
QByteArray PreferencesToJson(const TAppPreferences& prefs);

}  // namespace cardix
