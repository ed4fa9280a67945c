/*
 * Reads and writes the preferences as one fixed record of bytes, placing each field by its offset,
 * capacity and member in kPreferenceFields. Reading first sets the defaults and picks a record
 * layout from the version text at the start of the data. It then reads only the fields that end
 * within both what that layout holds and the bytes present; data shorter than its layout still
 * loads what it can but returns an error. Writing always produces a zero-filled record of the
 * current size under the current tag, saved through SaveFileSafely, and the same field table also
 * drives a JSON dump.
 */
#include "settings/AppPreferences.h"


#include "book/Cp1252.h"
#include "book/RecordBytes.h"
#include "book/RegularFile.h"
#include "book/SafeSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <algorithm>
#include <string_view>
#include <type_traits>

namespace cardix {

namespace {

constexpr std::string_view kCurrentTag = "2.85";

// The font block: a slot for the live font object (meaningless in the file), then these.
constexpr std::size_t kFontFaceAt = 4;
// The face is a short text of one length byte and 255 characters, from 4 to 260; the style byte
// sits at 260, and the size and colour are 32-bit values at 264 and 268, so a block ends at 272.
constexpr std::size_t kFontFaceCapacity = 255;
constexpr std::size_t kFontStyleAt = 260;
constexpr std::size_t kFontSizeAt = 264;
constexpr std::size_t kFontColourAt = 268;
// Style bits outside these four are dropped both when reading and when writing.
constexpr std::uint8_t kFontStyleMask = FontBold | FontItalic | FontUnderline | FontStrikeOut;

// Finds a field definition by name, taking the first match in table order.
constexpr const PrefFieldDef& FieldNamed(std::string_view name)
{
    for (const PrefFieldDef& def : kPreferenceFields) {
        if (name == def.name)
            return def;
    }
    throw "no such preference field";  // a compile-time error where it is used in a constant
}

constexpr std::size_t FieldEnd(const PrefFieldDef& def) { return def.offset + PrefFieldSize(def); }

// The record layouts by the oldest tag that uses them, newest first.
struct Layout {
    std::string_view tag;
    std::size_t size;     // bytes of its record
    std::size_t heldEnd;  // the fields ending within this many bytes are read at their offsets
};
// LayoutOf takes the first layout whose tag is not greater than the file's version text, so the
// list must stay in descending tag order. For example, text 2.75 is below 2.80 but not below 2.70,
// so it gets the 2.70 layout.
constexpr std::array<Layout, 9> kLayouts = {{
    {kCurrentTag, kPreferencesRecordSize, kPreferencesRecordSize},
    {"2.80", 5640, 5640},
    {"2.70", 5128, 5128},
    {"2.10", 4612, 4612},
    // The 2.00 record ends before the birthday settings; its last byte is padding.
    {"2.00", 4604, FieldNamed("cbBDayReminder").offset},
    // The layouts before 2.00 have no field map here: recognised, they leave all at its default.
    {"1.33", 3952, 0},
    {"1.21", 4152, 0},
    {"1.13", 3624, 0},
    {"", 8728, 0},
}};
// The largest record size in the table, computed at compile time; LoadPreferences reads no more
// than this.
constexpr std::size_t kLongestRecord =
    std::max_element(kLayouts.begin(), kLayouts.end(), [](const Layout& a, const Layout& b) {
        return a.size < b.size;
    })->size;
// Where the labels and data font blocks end; a record that holds fewer bytes than these lacks that
// block.
constexpr std::size_t kLabelsFontEnd = FieldEnd(FieldNamed("LabelsFont"));
constexpr std::size_t kDataFontEnd = FieldEnd(FieldNamed("DataFont"));

// The tag is read as the first line of a text file, at most ten characters, less the length byte;
// so whatever follows the tag in its slot takes part in the comparison.
std::string_view VersionText(QByteArrayView data)
{
    // This looks at no more than the first ten bytes. The line ends at the first CR or LF, and its
    // first byte, the length byte, is dropped. Empty data or an immediate line break gives an
    // empty text, which only the last layout's empty tag matches.
    const std::string_view head(data.data(), std::size_t(std::min<qsizetype>(data.size(), 10)));
    const std::string_view line = head.substr(0, head.find_first_of("\r\n"));
    return line.empty() ? line : line.substr(1);
}

const Layout& LayoutOf(std::string_view versionText)
{
    // The last layout's empty tag matches every text.
    return *std::find_if(kLayouts.begin(), kLayouts.end(),
                         [&](const Layout& l) { return versionText >= l.tag; });
}

// Offsets are counted from the block's start at; its first four bytes are not read.
FontBlock ReadFont(ConstRecord rec, std::size_t at)
{
    FontBlock font;
    font.face = ReadShortText(rec, at + kFontFaceAt, kFontFaceCapacity);
    font.style = rec[at + kFontStyleAt] & kFontStyleMask;
    font.size = ReadInt32(rec, at + kFontSizeAt);
    font.colour = ReadInt32(rec, at + kFontColourAt);
    return font;
}

void WriteFont(MutableRecord rec, std::size_t at, const FontBlock& font)
{
    WriteShortText(rec, at + kFontFaceAt, kFontFaceCapacity, font.face);
    rec[at + kFontStyleAt] = font.style & kFontStyleMask;
    WriteInt32(rec, at + kFontSizeAt, font.size);
    WriteInt32(rec, at + kFontColourAt, font.colour);
}

// The type of the member that a pointer-to-member M names, with const and reference removed, used
// to pick a branch below.
template <typename M>
using MemberType =
    std::remove_cvref_t<decltype(std::declval<TAppPreferences&>().*std::declval<M>())>;

// A text slot array is stored as consecutive short texts of capacity + 1 bytes each, a length byte
// then the characters; with capacity 30, slot 2 starts at offset + 62. A member type with no
// branch fails the static_assert, so a new type needs a branch in each of the three visitors.
void ReadField(ConstRecord rec, const PrefFieldDef& def, TAppPreferences& prefs)
{
    const std::size_t at = def.offset;
    std::visit(
        [&](auto member) {
            auto& value = prefs.*member;
            using T = MemberType<decltype(member)>;
            if constexpr (std::is_same_v<T, std::string>) {
                value = ReadShortText(rec, at, def.capacity);
            } else if constexpr (std::is_same_v<T, std::array<std::string, kTextSlotCount>>) {
                for (std::size_t i = 0; i < value.size(); ++i)
                    value[i] = ReadShortText(rec, at + i * (def.capacity + 1u), def.capacity);
            } else if constexpr (std::is_same_v<T, std::uint8_t>) {
                value = rec[at];
            } else if constexpr (std::is_same_v<T, bool>) {
                // Any non-zero byte reads as true; WriteField stores 1.
                value = rec[at] != 0;
            } else if constexpr (std::is_same_v<T, std::int32_t>) {
                value = ReadInt32(rec, at);
            } else if constexpr (std::is_same_v<T, std::array<bool, kFindChoiceCount>>) {
                for (std::size_t i = 0; i < value.size(); ++i)
                    value[i] = rec[at + i] != 0;
            } else {
                static_assert(std::is_same_v<T, FontBlock>);
                value = ReadFont(rec, at);
            }
        },
        def.member);
}

// Must keep the same offsets and encodings as ReadField, branch for branch.
void WriteField(MutableRecord rec, const PrefFieldDef& def, const TAppPreferences& prefs)
{
    const std::size_t at = def.offset;
    std::visit(
        [&](auto member) {
            const auto& value = prefs.*member;
            using T = MemberType<decltype(member)>;
            if constexpr (std::is_same_v<T, std::string>) {
                WriteShortText(rec, at, def.capacity, value);
            } else if constexpr (std::is_same_v<T, std::array<std::string, kTextSlotCount>>) {
                for (std::size_t i = 0; i < value.size(); ++i)
                    WriteShortText(rec, at + i * (def.capacity + 1u), def.capacity, value[i]);
            } else if constexpr (std::is_same_v<T, std::uint8_t>) {
                rec[at] = value;
            } else if constexpr (std::is_same_v<T, bool>) {
                rec[at] = value ? 1 : 0;
            } else if constexpr (std::is_same_v<T, std::int32_t>) {
                WriteInt32(rec, at, value);
            } else if constexpr (std::is_same_v<T, std::array<bool, kFindChoiceCount>>) {
                for (std::size_t i = 0; i < value.size(); ++i)
                    rec[at + i] = value[i] ? 1 : 0;
            } else {
                static_assert(std::is_same_v<T, FontBlock>);
                WriteFont(rec, at, value);
            }
        },
        def.member);
}

// Texts are converted from Windows-1252, font styles are split into four booleans, and bytes and
// 32-bit values become plain numbers. bool is tested before the last branch so that it stays a
// JSON boolean.
QJsonValue FieldToJson(const PrefFieldDef& def, const TAppPreferences& prefs)
{
    return std::visit(
        [&](auto member) -> QJsonValue {
            const auto& value = prefs.*member;
            using T = MemberType<decltype(member)>;
            if constexpr (std::is_same_v<T, std::string>) {
                return FromCp1252(value);
            } else if constexpr (std::is_same_v<T, std::array<std::string, kTextSlotCount>>) {
                QJsonArray texts;
                for (const std::string& text : value)
                    texts.append(FromCp1252(text));
                return texts;
            } else if constexpr (std::is_same_v<T, std::array<bool, kFindChoiceCount>>) {
                QJsonArray flags;
                for (bool flag : value)
                    flags.append(flag);
                return flags;
            } else if constexpr (std::is_same_v<T, FontBlock>) {
                return QJsonObject{
                    {QStringLiteral("face"), FromCp1252(value.face)},
                    {QStringLiteral("size"), value.size},
                    {QStringLiteral("bold"), (value.style & FontBold) != 0},
                    {QStringLiteral("italic"), (value.style & FontItalic) != 0},
                    {QStringLiteral("underline"), (value.style & FontUnderline) != 0},
                    {QStringLiteral("strikeOut"), (value.style & FontStrikeOut) != 0},
                    {QStringLiteral("colour"), value.colour},
                };
            } else if constexpr (std::is_same_v<T, bool>) {
                return value;
            } else {
                return int(value);  // byte or int32
            }
        },
        def.member);
}

Error ReadError(ErrorCode code, const QString& fileName, const QString& why)
{
    return {code, QStringLiteral("Impossible de lire le fichier de préférences « %1 » :\n%2")
                .arg(QDir::toNativeSeparators(fileName), why)};
}

// The core of the reader; `fileName` only names the file in the message.
std::optional<Error> ReadPreferences(QByteArrayView data, TAppPreferences& prefs,
                                     const QString& fileName)
{
    // Defaults come first, so every field that is not read keeps its default value.
    SetDefaults(prefs);
    const Layout& layout = LayoutOf(VersionText(data));
    // The record view covers the smaller of the data size and the layout size; bytes past the
    // layout's size are ignored.
    const ConstRecord rec(reinterpret_cast<const unsigned char*>(data.data()),
                          std::min(std::size_t(data.size()), layout.size));
    // A field is read only when it ends within both limits. In the 2.00 layout, heldEnd is where
    // cbBDayReminder starts, so the birthday settings and every field ending after that keep their
    // defaults. In 3000 bytes of a 2.80 record, only the fields ending at byte 3000 or before are
    // read.
    const std::size_t heldEnd = std::min(layout.heldEnd, rec.size());
    for (const PrefFieldDef& def : kPreferenceFields) {
        if (FieldEnd(def) <= heldEnd)
            ReadField(rec, def, prefs);
    }
    // Prefs loaded from any record other than the current size carry the current tag.
    if (layout.size != kPreferencesRecordSize)
        prefs.VersionTag = kCurrentTag;
    // A record without its font blocks kept the colours of the labels and the data apart.
    if (kLabelsFontEnd > heldEnd)
        prefs.LabelsFont.colour = prefs.LabelColour;
    if (kDataFontEnd > heldEnd)
        prefs.DataFont.colour = prefs.EditColour;

    // A short record returns an error, yet the fields it held are already loaded and the rest keep
    // their defaults.
    if (rec.size() < layout.size) {
        const QString counts = QStringLiteral("%1 octets sur les %2 attendus")
                                   .arg(rec.size())
                                   .arg(layout.size);
        const QString rest = QStringLiteral(". Les réglages manquants gardent leur valeur par défaut.");
        // An empty name, as from LoadPreferencesFromBytes, gives a message that names no file.
        if (fileName.isEmpty())
            return Error{ErrorCode::ReadFailed,
                         QStringLiteral("Fichier de préférences incomplet : ") + counts + rest};
        return Error{ErrorCode::ReadFailed,
                     QStringLiteral("Le fichier de préférences « %1 » est incomplet : ")
                             .arg(QDir::toNativeSeparators(fileName))
                         + counts + rest};
    }
    return std::nullopt;
}

}  // namespace

namespace {

// A path below the user's home folder, written out in full so that whatever uses it needs no
// expansion; "~/" stays when the home folder cannot be written in Windows-1252.
std::string HomePath(std::string_view below)
{
    // With home /home/u, HomePath("Eudora/") gives /home/u/Eudora/.
    const auto home = ToCp1252(QDir::homePath());
    return (home ? *home : std::string("~")) + '/' + std::string(below);
}

}  // namespace

void SetDefaults(TAppPreferences& prefs)
{
    // Resets every member to its value-initialised state before the non-zero defaults are set.
    prefs = TAppPreferences{};
    prefs.VersionTag = kCurrentTag;
    prefs.DefaultPrintLayout = 255;  // "Dernier utilisé"
    prefs.LastPrintLayout = 1;
    prefs.DefaultSort = 255;  // "Dernier utilisé"
    prefs.LastSort = 1;
    // A new user's first Find searches every field from the first entry: with no box saved as
    // checked it would find nothing at all.
    prefs.FindChoices.fill(true);
    prefs.cbSearchFromBeg = true;
    prefs.DefZoomType = 14;  // "Fit whole page"
    prefs.PagerDelay = 6;
    prefs.PagerPhone = "VOTRE-#TEL";
    prefs.DialPrefix = "0,";
    prefs.WriteADocApp = "libreoffice --writer";
    prefs.ShowSplash = true;
    prefs.LabelColour = 0;
    prefs.EditColour = 0xFF0000;
    prefs.DefaultView = 1;
    prefs.ebxPhoneDialerName = "Num\xE9" "roteur d'Appel";
    prefs.ebxNetscapeAdrBook = HomePath("Netscape/address.htm");
    prefs.ebxNetscapeBookMark = HomePath("Netscape/bookmark.htm");
    prefs.ebxEudoraLocation = HomePath("Eudora/");
    prefs.ebxExportFolderName = "Mes adresses (CX97)";
    prefs.cbShowDialPrefixes = true;
    prefs.cbBDayReminder = true;
    prefs.ebxBDayDaysBefore = 1;
    prefs.cbBDayToday = true;
    prefs.NameOrder = 1;
    prefs.AddressFormat = 1;
    prefs.cbCreateBackup = true;
    // The font colours copy the LabelColour and EditColour set above, so those lines must come
    // first.
    prefs.LabelsFont = {"MS Sans Serif", 0, 8, prefs.LabelColour};
    prefs.DataFont = {"MS Sans Serif", 0, 8, prefs.EditColour};
    prefs.HeaderFont = {"Arial", FontItalic, 8, 0};
}

std::optional<Error> LoadPreferencesFromBytes(QByteArrayView data, TAppPreferences& prefs)
{
    return ReadPreferences(data, prefs, QString());
}

std::optional<Error> LoadPreferences(const QString& fileName, TAppPreferences& prefs)
{
    // Defaults are set before opening, so prefs hold them even when the open or the read fails.
    SetDefaults(prefs);
    QFile file(fileName);
    if (const auto failure = OpenRegularFile(file, fileName))
        return ReadError(ErrorCode::CannotOpen, fileName, failure->reason);
    // No layout is longer than this; what follows its record is never looked at.
    const QByteArray data = file.read(qint64(kLongestRecord));
    // A read error returns here, with prefs still at their defaults.
    if (file.error() != QFileDevice::NoError)
        return ReadError(ErrorCode::ReadFailed, fileName, file.errorString());
    return ReadPreferences(data, prefs, fileName);
}

QByteArray EncodePreferences(const TAppPreferences& prefs)
{
    // The buffer is zero-filled, so bytes that no field covers are written as zeros.
    QByteArray bytes(qsizetype(kPreferencesRecordSize), '\0');
    const MutableRecord rec(reinterpret_cast<unsigned char*>(bytes.data()), kPreferencesRecordSize);
    for (const PrefFieldDef& def : kPreferenceFields)
        WriteField(rec, def, prefs);
    return bytes;
}

std::optional<Error> SavePreferences(const QString& fileName, TAppPreferences& prefs)
{
    // The caller's prefs are stamped with the current tag, matching the record written.
    prefs.VersionTag = kCurrentTag;
    // When the folder cannot be made, creating the file in it says why.
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    // The save error keeps its code, and its message is prefixed with the file name.
    if (auto error = SaveFileSafely(fileName, EncodePreferences(prefs))) {
        error->message = QStringLiteral("Impossible d'enregistrer les préférences dans « %1 » :\n%2")
                             .arg(QDir::toNativeSeparators(fileName), error->message);
        return error;
    }
    return std::nullopt;
}

QString PreferencesFilePath()
{
    // A non-empty CARDIX_CONFIG_DIR overrides Qt's per-application configuration folder.
    QString folder = qEnvironmentVariable("CARDIX_CONFIG_DIR");
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    return QDir(folder).filePath(QStringLiteral("Cardix 97.cfg"));
}

// Keys are the field names. QJsonObject keeps its keys sorted, so the output follows name order
// rather than record order, and a repeated name would keep only its last value.
QByteArray PreferencesToJson(const TAppPreferences& prefs)
{
    QJsonObject object;
    for (const PrefFieldDef& def : kPreferenceFields)
        object.insert(QString::fromLatin1(def.name), FieldToJson(def, prefs));
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

}  // namespace cardix
