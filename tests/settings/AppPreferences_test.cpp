/*
 * Checks the binary preferences record: where each field lands in the encoded bytes, reading back
 * the current layout and older ones, files that are cut short or padded, the JSON form, and saving
 * to and loading from the config folder. Distinct builds a record in which every entry of
 * kPreferenceFields differs from its default and from the other entries. HeldUpTo predicts what a
 * reader of a given layout keeps, and ExpectSameRecord compares two records one field slice at a
 * time before comparing them whole. Some tests set HOME or CARDIX_CONFIG_DIR around a call,
 * because defaults and paths are computed from them when the call runs.
 */
#include "settings/AppPreferences.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <type_traits>

namespace cardix {
namespace {

using namespace std::string_view_literals;

// Each call builds a fresh record through SetDefaults, so a test that changes its copy never
// touches another test's starting point.
TAppPreferences Defaults()
{
    TAppPreferences p;
    SetDefaults(p);
    return p;
}

// Searches the layout table by name in order. An unknown name records a non-fatal failure and
// returns 0, so the test goes on but is marked failed; only the message tells that case apart from
// a real first entry.
std::size_t IndexOf(std::string_view name)
{
    for (std::size_t i = 0; i < kPreferenceFields.size(); ++i) {
        if (name == kPreferenceFields[i].name)
            return i;
    }
    ADD_FAILURE() << "no field " << name;
    return 0;
}

// QByteArray::mid stops at the end of the array, so a slice that runs past a short record gives a
// shorter or empty string rather than reading out of range.
std::string Slice(const QByteArray& record, std::size_t offset, std::size_t size)
{
    return record.mid(qsizetype(offset), qsizetype(size)).toStdString();
}

// Every field unlike its default and unlike the other fields, so a field read from or written to
// the wrong place shows. Texts carry an é to cross the code page.
TAppPreferences Distinct()
{
    // Starting from the defaults matters because the numeric changes below are made relative to
    // each default value.
    TAppPreferences p = Defaults();
    // n is the 1-based position in table order, so two fields of the same type move away from
    // their defaults by different amounts.
    int n = 0;
    for (const PrefFieldDef& def : kPreferenceFields) {
        ++n;
        // The name taken to the field's capacity keeps the text inside its room, so the text read
        // back equals the text written; with a capacity of 5 only the first five bytes survive.
        const std::string name = std::string(def.name) + "\xE9";
        // def.member holds a pointer to member; each instantiation of the lambda picks its branch
        // at compile time from the type of the field it points at.
        std::visit(
            [&](auto member) {
                auto& v = p.*member;
                using T = std::remove_cvref_t<decltype(v)>;
                if constexpr (std::is_same_v<T, std::string>) {
                    v = name.substr(0, def.capacity);
                } else if constexpr (std::is_same_v<T, std::array<std::string, kTextSlotCount>>) {
                    // Two bytes are held back for the "#" and the index, so slot 3 ends in "#3"
                    // and no two slots of the array are equal.
                    for (std::size_t i = 0; i < v.size(); ++i)
                        v[i] = name.substr(0, def.capacity - 2) + "#" + std::to_string(i);
                } else if constexpr (std::is_same_v<T, std::uint8_t>) {
                    // The cast wraps modulo 256: a default of 255 at position n = 3 becomes 2.
                    v = std::uint8_t(v + n);
                } else if constexpr (std::is_same_v<T, bool>) {
                    v = !v;
                } else if constexpr (std::is_same_v<T, std::int32_t>) {
                    // For example, the fifth field in the table gains 5000 over its default.
                    v = v + 1000 * n;
                } else if constexpr (std::is_same_v<T, std::array<bool, kFindChoiceCount>>) {
                    // Boxes 0, 3, 6 and so on are set and the rest cleared, so a shifted read of
                    // the array shows.
                    for (std::size_t i = 0; i < v.size(); ++i)
                        v[i] = i % 3 == 0;
                } else {
                    // The remaining type is the font block, in the order face, style, size,
                    // colour. The style byte stays within 1 to 15. At n = 2 the block gets size 12
                    // and colour 0x020406.
                    v = {"Courier " + name, std::uint8_t(n % 15 + 1), 10 + n, 0x010203 * n};
                }
            },
            def.member);
    }
    return p;
}

// The defaults with the fields of `source` up to `lastHeld` in table order, as a reader that holds
// just those fields should leave them.
TAppPreferences HeldUpTo(const TAppPreferences& source, const char* lastHeld)
{
    TAppPreferences p = Defaults();
    // A null lastHeld copies nothing; naming the third table entry copies the first three fields.
    const std::size_t count = lastHeld ? IndexOf(lastHeld) + 1 : 0;
    for (std::size_t i = 0; i < count; ++i)
        std::visit([&](auto member) { p.*member = source.*member; }, kPreferenceFields[i].member);
    // A layout that ends before a font leaves that font at its default face and size, but with its
    // colour taken from LabelColour (and from EditColour for DataFont below). That colour field is
    // the one copied above when it was held, and the default otherwise.
    if (count <= IndexOf("LabelsFont"))
        p.LabelsFont.colour = p.LabelColour;
    if (count <= IndexOf("DataFont"))
        p.DataFont.colour = p.EditColour;
    return p;
}

void ExpectSameRecord(const TAppPreferences& actual, const TAppPreferences& expected)
{
    // Both records are compared in encoded form, so text is judged by the bytes the file would
    // hold.
    const QByteArray a = EncodePreferences(actual);
    const QByteArray e = EncodePreferences(expected);
    // Field slices are checked first, so a difference is reported under the field's name rather
    // than as one long byte mismatch.
    for (const PrefFieldDef& def : kPreferenceFields) {
        const std::size_t size = PrefFieldSize(def);
        EXPECT_EQ(Slice(a, def.offset, size), Slice(e, def.offset, size)) << def.name;
    }
    // Once every field slice agrees, a remaining difference can only sit in bytes that no field
    // covers.
    EXPECT_EQ(a, e) << "filler bytes differ";
    // The struct comparison catches what encoding hides, such as a text longer than its field's
    // capacity, which encodes the same as its cut form.
    EXPECT_TRUE(actual == expected);
}

// Offsets and values written out by hand, independently of the layout table.
TEST(AppPreferences, DefaultsSitAtTheirOffsets)
{
    // The home-relative defaults are made from the home folder when the defaults are set.
    const QByteArray home = qgetenv("HOME");
    // A fixed home folder gives the home-relative defaults known text. The old value is put back
    // on the next line, or HOME is unset if it was unset before, so later tests see the original
    // environment.
    qputenv("HOME", "/home/marie");
    const TAppPreferences p = Defaults();
    home.isNull() ? qunsetenv("HOME") : qputenv("HOME", home);
    EXPECT_TRUE(ConvertAccents(p));
    const QByteArray record = EncodePreferences(p);
    // A fatal assertion here keeps the slices below from being taken from a record of the wrong
    // size.
    ASSERT_EQ(record.size(), 6456);

    // The expected bytes use the sv suffix so that embedded zero bytes count toward the length.
    // Adjacent literals such as "\x0A" "VOTRE" stop a hex escape from swallowing the letters that
    // follow it.
    const struct {
        std::size_t offset;
        std::string_view bytes;
    } cases[] = {
        {0, "\x04" "2.85\0"sv},
        {2827, "\xFF\x01\xFF\x01\x0E"sv},  // print layout, sort, zoom
        {2852, "\x06\0\0\0\x0A" "VOTRE-#TEL"sv},
        {2907, "\0\x02" "0,"sv},
        {2960, "\x14" "libreoffice --writer"sv},
        {3216, "\x01\0\0\0"sv},
        {3220, "\0\0\0\0\0\0\xFF\0\x01"sv},  // LabelColour, EditColour, DefaultView
        {3229, "\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01"
               "\x01\x01\x01\x01\0\0\0\0\0\0\0\0\0\0"sv},  // every find box, the unused bytes
        {3268, "\x01\0\x12Num\xE9" "roteur d'Appel"sv},  // from the first entry
        {3322, "\x20" "/home/marie/Netscape/address.htm"sv},
        {3578, "\x21" "/home/marie/Netscape/bookmark.htm"sv},
        {3834, "\x13" "/home/marie/Eudora/"sv},
        {4090, "\x13" "Mes adresses (CX97)"sv},
        {4191, "\0\x01\0"sv},
        {4603, "\x01\x01\0\0\0\x01\0"sv},  // birthday settings
        {5121, "\0\0\x01\x01\0"sv},
        {5637, "\x01\0\0\0\0\0\0\x0DMS Sans Serif"sv},
        {5900, "\0\0\0\0\x08\0\0\0\0\0\0\0"sv},
        {6172, "\0\0\0\0\x08\0\0\0\0\0\xFF\0"sv},
        {6184, "\0\0\0\0\x05" "Arial"sv},
        {6444, "\x02\0\0\0\x08\0\0\0\0\0\0\0"sv},
    };
    // The slice length comes from each expected string, so only the bytes written out by hand are
    // checked at each offset.
    for (const auto& c : cases)
        EXPECT_EQ(Slice(record, c.offset, c.bytes.size()), c.bytes) << "at " << c.offset;
}

TEST(AppPreferences, CurrentRecordReadsBackIdentical)
{
    // Forcing the tag to 2.85 makes the reader take the layout that the encoder has just written.
    TAppPreferences written = Distinct();
    written.VersionTag = "2.85";
    // 80 characters is more than the field holds; the line below trims the expectation to the 50
    // that are read back.
    written.PagerPhone = std::string(80, 'x');
    const QByteArray record = EncodePreferences(written);

    TAppPreferences read;
    // The load returns an error object that is empty on success, so EXPECT_FALSE means the record
    // was read completely.
    EXPECT_FALSE(LoadPreferencesFromBytes(record, read));
    written.PagerPhone.resize(50);  // cut at its capacity
    ExpectSameRecord(read, written);
    // The é byte carried in the face name shows that font texts come back byte for byte.
    EXPECT_EQ(read.HeaderFont.face, "Courier HeaderFont\xE9");
}

// Each file is the distinct record under a tag, cut or padded with zeros to a size.
TEST(AppPreferences, ReadsEveryLayoutAndSurvivesHostileFiles)
{
    // Each case gives the tag to write, the file size after cutting or zero-padding, the last
    // table field the reader should keep, whether the read must succeed, and the tag expected
    // afterwards. For example, "2.10" at 4612 bytes keeps fields through cbBDayToday and is
    // re-tagged 2.85.
    const struct {
        const char* what;
        std::string_view tag;
        qsizetype size;
        const char* lastHeld;  // nothing read when null
        bool complete;
        std::string_view tagAfter;
    } cases[] = {
        {"2.80", "2.80", 5640, "cbCreateBackup", true, "2.85"},
        {"2.75 is read as 2.70", "2.75", 5128, "AddressFormat", true, "2.85"},
        {"2.70", "2.70", 5128, "AddressFormat", true, "2.85"},
        {"2.10", "2.10", 4612, "cbBDayToday", true, "2.85"},
        {"2.00 without birthdays", "2.00", 4604, "DialPrefixes", true, "2.85"},
        {"1.50 keeps the defaults", "1.50", 3952, nullptr, true, "2.85"},
        {"0.5 before 1.13", "0.5", 8728, nullptr, true, "2.85"},
        {"9.99 compares after 2.85", "9.99", 6456, "HeaderFont", true, "9.99"},
        // A ten-character tag's length byte is a line end: the first line is empty.
        {"ten-character tag", "2.85-beta1", 6456, nullptr, false, "2.85"},
        {"empty", "", 0, nullptr, false, "2.85"},
        {"three bytes", "2.85", 3, nullptr, false, "2.85"},
        {"current cut short", "2.85", 3000, "StartMinimized", false, "2.85"},
        {"current cut inside a font", "2.85", 6000, "LabelsFont", false, "2.85"},
        {"2.80 cut short", "2.80", 5000, "ebxWWWBrowser", false, "2.85"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TAppPreferences source = Distinct();
        source.VersionTag = c.tag;
        QByteArray file = EncodePreferences(source);
        // resize pads with zero bytes when the case is larger than the record (the 8728-byte "0.5"
        // file) and cuts the record when it is smaller.
        file.resize(c.size, '\0');

        // The target starts distinct rather than at defaults, so every field the file does not
        // hold must be reset by the reader to match the expectation.
        TAppPreferences read = Distinct();
        const auto error = LoadPreferencesFromBytes(file, read);
        EXPECT_EQ(!error, c.complete);
        if (error) {
            // A short or unreadable file must report an error whose text contains "incomplet".
            EXPECT_TRUE(error->message.contains(QStringLiteral("incomplet")))
                << error->message.toStdString();
        }

        // The expectation is built from the source record before the tag is replaced, so held
        // fields carry the distinct values.
        TAppPreferences expected = HeldUpTo(source, c.lastHeld);
        expected.VersionTag = c.tagAfter;
        ExpectSameRecord(read, expected);
    }
}

// The Windows paths of files written on Windows are read as they stand, never replaced.
TEST(AppPreferences, StoredWindowsPathsKeepTheirText)
{
    // Paths with backslashes and a program name in mixed case must survive a load unchanged, not
    // be replaced by home-relative defaults.
    TAppPreferences stored = Defaults();
    stored.WriteADocApp = "WordPad.Exe";
    stored.ebxNetscapeAdrBook = "C:\\Netscape\\address.htm";
    stored.ebxEudoraLocation = "C:\\Eudora\\";
    TAppPreferences read;
    ASSERT_FALSE(LoadPreferencesFromBytes(EncodePreferences(stored), read));
    ExpectSameRecord(read, stored);
}

TEST(AppPreferences, OlderLayoutsKeepWhatTheyHeld)
{
    TAppPreferences source = Distinct();
    source.VersionTag = "2.80";
    TAppPreferences read;
    // Keeping only the first 5640 bytes leaves exactly what a 2.80 record holds.
    ASSERT_FALSE(LoadPreferencesFromBytes(EncodePreferences(source).left(5640), read));
    const TAppPreferences defaults = Defaults();
    EXPECT_EQ(read.VersionTag, "2.85");
    EXPECT_EQ(read.DefFileOpen, source.DefFileOpen);
    EXPECT_EQ(read.LastPrintLayout, source.LastPrintLayout);
    EXPECT_EQ(read.DialPrefixes, source.DialPrefixes);
    EXPECT_EQ(read.ebxEudoraLocation, source.ebxEudoraLocation);
    EXPECT_EQ(read.ebxGeneralLogFilename, source.ebxGeneralLogFilename);
    EXPECT_EQ(read.cbCreateBackup, source.cbCreateBackup);
    // The fonts lie beyond the 2.80 layout, so they come back with the default face and size and
    // the colours read from LabelColour and EditColour.
    EXPECT_EQ(read.LabelsFont, (FontBlock{"MS Sans Serif", 0, 8, source.LabelColour}));
    EXPECT_EQ(read.DataFont, (FontBlock{"MS Sans Serif", 0, 8, source.EditColour}));
    EXPECT_EQ(read.HeaderFont, defaults.HeaderFont);

    // The same target is read again from a shorter 2.10 file. The log names it held from the 2.80
    // read must fall back to their defaults, which shows that the reader resets fields its layout
    // lacks.
    source.VersionTag = "2.10";
    ASSERT_FALSE(LoadPreferencesFromBytes(EncodePreferences(source).left(4612), read));
    EXPECT_EQ(read.ebxBDayDaysBefore, source.ebxBDayDaysBefore);
    EXPECT_EQ(read.cbBDayToday, source.cbBDayToday);
    EXPECT_EQ(read.ebxCallLogFilename, defaults.ebxCallLogFilename);
    EXPECT_EQ(read.ebxGeneralLogFilename, defaults.ebxGeneralLogFilename);
}

TEST(AppPreferences, JsonNamesTheFields)
{
    // Clearing the last find box makes it differ from the first, so an off-by-one in the array
    // would show.
    TAppPreferences p = Defaults();
    p.FindChoices[28] = false;
    const QJsonObject o = QJsonDocument::fromJson(PreferencesToJson(p)).object();
    // The JSON object has exactly one key per layout table entry.
    EXPECT_EQ(o.size(), qsizetype(kPreferenceFields.size()));
    EXPECT_EQ(o[QStringLiteral("ebxPhoneDialerName")].toString(), QStringLiteral("Numéroteur d'Appel"));
    // The expected path uses QDir::homePath as it stands when the defaults are set, since this
    // test leaves HOME alone.
    EXPECT_EQ(o[QStringLiteral("ebxEudoraLocation")].toString(), QDir::homePath() + QStringLiteral("/Eudora/"));
    EXPECT_EQ(o[QStringLiteral("DefaultSort")].toInt(), 255);
    EXPECT_EQ(o[QStringLiteral("RecentFiles")].toArray().size(), 10);
    const QJsonArray choices = o[QStringLiteral("FindChoices")].toArray();
    ASSERT_EQ(choices.size(), 29);
    EXPECT_TRUE(choices[0].toBool());  // new preferences search every field from the first entry
    // Passing true as the fallback means a missing or non-boolean value fails the check instead of
    // passing as false.
    EXPECT_FALSE(choices[28].toBool(true));
    EXPECT_TRUE(o[QStringLiteral("cbSearchFromBeg")].toBool());
    const QJsonObject header = o[QStringLiteral("HeaderFont")].toObject();
    EXPECT_EQ(header[QStringLiteral("face")].toString(), QStringLiteral("Arial"));
    EXPECT_TRUE(header[QStringLiteral("italic")].toBool());
    EXPECT_FALSE(header[QStringLiteral("bold")].toBool(true));
    EXPECT_EQ(header[QStringLiteral("size")].toInt(), 8);
    EXPECT_EQ(o[QStringLiteral("DataFont")].toObject()[QStringLiteral("colour")].toInt(), 0xFF0000);
}

TEST(AppPreferences, SavesAndLoadsInTheConfigFolder)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString folder = tmp.filePath(QStringLiteral("nouveau dossier"));
    // The variable points PreferencesFilePath at a folder that does not exist yet. It is unset
    // straight after, so it affects only this path.
    qputenv("CARDIX_CONFIG_DIR", QFile::encodeName(folder));
    const QString path = PreferencesFilePath();
    qunsetenv("CARDIX_CONFIG_DIR");
    EXPECT_EQ(path, folder + QStringLiteral("/Cardix 97.cfg"));

    TAppPreferences read;
    // With no file, the load reports an error and leaves the target at its defaults.
    EXPECT_TRUE(LoadPreferences(path, read));  // no file yet
    EXPECT_TRUE(read == Defaults());

    TAppPreferences written = Distinct();
    // Saving creates the missing folder and stamps the current tag into the record it was given.
    ASSERT_FALSE(SavePreferences(path, written));
    EXPECT_EQ(written.VersionTag, "2.85");
    EXPECT_EQ(QFileInfo(path).size(), 6456);
    ASSERT_FALSE(LoadPreferences(path, read));
    ExpectSameRecord(read, written);
}

TEST(AppPreferences, FailedSaveReportsAndKeepsTheOldFile)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    // A plain file with known content stands both as a parent that cannot hold a folder and as
    // proof that nothing is overwritten.
    const QString plainFile = tmp.filePath(QStringLiteral("fichier"));
    {
        QFile f(plainFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("ancien");
    }
    const QString cases[] = {
        tmp.path(),                                             // a folder
        plainFile + QStringLiteral("/dossier/Cardix 97.cfg"),  // its folder cannot be made
    };
    for (const QString& path : cases) {
        SCOPED_TRACE(path.toStdString());
        TAppPreferences prefs = Defaults();
        const auto error = SavePreferences(path, prefs);
        ASSERT_TRUE(error);
        EXPECT_TRUE(error->message.startsWith(QStringLiteral("Impossible d'enregistrer les préférences")));
        EXPECT_TRUE(error->message.contains(QDir::toNativeSeparators(path)));
    }
    QFile f(plainFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The old content is intact and the folder holds only that file, hidden entries included, so a
    // failed save leaves no temporary or partial file behind.
    EXPECT_EQ(f.readAll(), "ancien");
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("fichier")});

    // A name as long as the file system allows still leaves room for the temporary file's.
    const QString longName = tmp.filePath(QString(255, QLatin1Char('a')));
    // A 255-character name still saves in full, although the temporary file used during the save
    // needs a name of its own.
    TAppPreferences prefs = Defaults();
    ASSERT_FALSE(SavePreferences(longName, prefs));
    EXPECT_EQ(QFileInfo(longName).size(), 6456);
}

}  // namespace
}  // namespace cardix
