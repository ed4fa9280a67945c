/*
 * Tests how a phone book's web sites are exported as Internet shortcut files. TIShortCut builds a
 * file name from a shell folder callback and file contents from its URL, working directory, icon,
 * hot key and window state. ExportFavorites writes one shortcut per web site into a named folder
 * under the given favorites folder. The fixture fills a PhoneBook through Add, sorts it by last
 * name and exports into a temporary directory, and the tests read the folder back byte for byte. A
 * failure comes back as an error whose message ends with the system's reason in parentheses.
 */
#include "book/Cp1252.h"
#include "book/PhoneBook.h"
#include "exchange/FavoritesExport.h"
#include "support/TestHost.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <map>

#include <unistd.h>

namespace cardix {
namespace {

// Entries hold Windows-1252 bytes, so test text is converted first. value() takes the conversion
// as given, so every literal passed here must exist in Windows-1252.
std::string W(const char* utf8) { return ToCp1252(QString::fromUtf8(utf8)).value(); }
QString S(const char* utf8) { return QString::fromUtf8(utf8); }
// Gives the same strerror text the export puts in parentheses, so expected messages follow the
// locale's wording.
QString SystemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    // A missing or unreadable file reads as "(absent)", so a failed comparison shows that instead
    // of an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(absent)");
}

// Every file of a folder with its bytes.
std::map<QString, QByteArray> FilesIn(const QString& folder)
{
    std::map<QString, QByteArray> files;
    // Hidden files are listed too, so a leftover dot file in the export folder would show up in
    // the comparison.
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        files[name] = ReadAll(folder + QLatin1Char('/') + name);
    return files;
}

// What the export writes for a web site: the address, icon index and hot key.
QByteArray Shortcut(const std::string& url)
{
    // Lines end in CRLF. This is exactly what a shortcut with only its URL set produces, as the
    // second test checks.
    return QByteArray("[InternetShortcut]\r\nURL=") + QByteArray::fromStdString(url) + "\r\nIconIndex=0\r\nHotKey=0\r\n";
}

// Worked cases: "J. Roy" has an extension other than .url and so still gets ".url". A name already
// ending in ".URL" is kept as is. ".Url", "" and a bare folder give an empty name.
TEST(IShortCut, FileNamesEndInUrlAndFollowTheShellFolder)
{
    const struct {
        const char* given;
        const char* expected;
    } cases[] = {
        {"/f/Jean Roy", "/f/Jean Roy.url"},
        {"/f/J. Roy", "/f/J. Roy.url"},      // the dot starts an extension other than .url
        {"/f/Jean Roy.URL", "/f/Jean Roy.URL"},
        {"/f/ ", "/f/ .url"},
        {"/f/.Url", ""},
        {"", ""},
        {"/f/", ""},                         // only the extension would remain
    };
    for (const auto& c : cases) {
        // A fresh shortcut for each case, with a callback returning an empty folder, so no earlier
        // name carries over.
        TIShortCut shortcut([](TShellFolder) { return QString(); });
        shortcut.SetFileName(S(c.given));
        EXPECT_EQ(shortcut.FileName(), S(c.expected)) << c.given;
    }

    // sfFavorites and every other folder map to two distinct paths, so the test can see which
    // folder the name follows.
    TIShortCut placed([](TShellFolder f) { return f == TShellFolder::sfFavorites ? S("/home/u/Favoris") : S("/home/u/Bureau"); });
    placed.SetShellFolder(TShellFolder::sfFavorites);
    EXPECT_EQ(placed.FileName(), S("/home/u/Favoris/"));  // no name yet: the folder and its separator
    // Only the base name is kept; "/ailleurs" is replaced by the shell folder's path.
    placed.SetFileName(S("/ailleurs/Jean Roy"));
    EXPECT_EQ(placed.FileName(), S("/home/u/Favoris/Jean Roy.url"));
    // Changing the shell folder after the name moves the same base name into the new folder.
    placed.SetShellFolder(TShellFolder::sfDesktop);
    EXPECT_EQ(placed.FileName(), S("/home/u/Bureau/Jean Roy.url"));
    // With sfNone the name has to be set again to get the given path back whole.
    placed.SetShellFolder(TShellFolder::sfNone);
    placed.SetFileName(S("/ailleurs/Jean Roy"));
    EXPECT_EQ(placed.FileName(), S("/ailleurs/Jean Roy.url"));
}

TEST(IShortCut, LinesInOrderWithEmptyValuesAndTheNormalWindowLeftOut)
{
    TIShortCut plain;
    plain.URL = S("www.acme.com");
    EXPECT_EQ(plain.Contents(), std::string(Shortcut("www.acme.com")));

    TIShortCut full;
    // The accented URL is written in Windows-1252, which is why the expected line goes through W.
    full.URL = S("http://café.ca/");
    full.WorkingDir = S("/tmp");
    full.FileIcon = {S("/usr/share/icons/web.png"), 2};
    // The hot key is written in decimal: 0x0741 is 7*256 + 4*16 + 1 = 1857.
    full.HotKey = 0x0741;
    // Maximized writes ShowCommand=3, minimized writes 7, and the normal state writes no line at
    // all.
    for (const auto& [state, line] : {std::pair{TWindowState::wsMaximized, "ShowCommand=3\r\n"},
                                      std::pair{TWindowState::wsMinimized, "ShowCommand=7\r\n"},
                                      std::pair{TWindowState::wsNormal, ""}}) {
        full.WindowState = state;
        EXPECT_EQ(full.Contents(), "[InternetShortcut]\r\nURL=" + W("http://café.ca/")
                                       + "\r\nWorkingDirectory=/tmp\r\nIconFile=/usr/share/icons/web.png\r\n"
                                         "IconIndex=2\r\nHotKey=1857\r\n" + line);
    }
}

class FavoritesExportTest : public ::testing::Test {
protected:
    FavoritesExportTest() : book(test::Context()) {}

    void Add(const char* first, const char* last, const char* site, const char* company = "", const char* cieSite = "http://")
    {
        // Starts from the default record, so fields not set here keep their defaults.
        auto e = std::make_unique<TEntryRecord>(TEntryRecord::Default());
        e->SetText(EntryField::FirstName, W(first));
        e->SetText(EntryField::LastName, W(last));
        e->SetText(EntryField::WebSite, W(site));
        e->SetText(EntryField::CieName, W(company));
        e->SetText(EntryField::CieWebSite, W(cieSite));
        book.AppendEntry(std::move(e));
    }
    QString Folder() const { return dir.path() + S("/Mes adresses (CX97)"); }

    QTemporaryDir dir;
    PhoneBook book;
};

TEST_F(FavoritesExportTest, OneShortcutPerWebSiteNamedAfterTheEntry)
{
    // Traces: "Ann/ie O'Neil? \"Jr\"" loses its slash, question mark and quotes and becomes "Annie
    // O'Neil Jr". Empty names still give a space, hence " .url". A company shortcut appends ",
    // Travail, " and a space before the company, even when the company is empty.
    Add("Jean", "Roy", "www.roy.ca", "Acme", "http://www.acme.com");
    Add("Ann/ie", "O'Neil? \"Jr\"", "https://oneil.ie/?q=1");
    Add("", "", "ftp://anonyme.org");
    Add("Zoé", "Côté", "HTTP://", "Côté Inc.", "hTtP://");           // bare schemes: nothing
    Add("Luc", "A:B*C<D>E|F\\G", "", "", "www.luc.fr");
    book.SortEntries(SortByLastName);

    // Starts at -1 so the test can tell the count was set.
    int written = -1;
    ASSERT_FALSE(ExportFavorites(dir.path(), W("Mes adresses (CX97)"), book, &written));
    // 5 = Jean Roy's two sites, plus one each for Annie, the entry with empty names and Luc's
    // company site; Zoé's bare schemes give none.
    EXPECT_EQ(written, 5);
    const std::map<QString, QByteArray> expected = {
        {S("Jean Roy.url"), Shortcut("www.roy.ca")},
        {S("Jean Roy, Travail,  Acme.url"), Shortcut("http://www.acme.com")},
        {S("Annie O'Neil Jr.url"), Shortcut("https://oneil.ie/?q=1")},
        {S(" .url"), Shortcut("ftp://anonyme.org")},
        {S("Luc ABCDEFG, Travail,  .url"), Shortcut("www.luc.fr")},
    };
    EXPECT_EQ(FilesIn(Folder()), expected);

    // A second run overwrites the same files without a question; the others stay.
    for (TEntryRecord* e : book.SortView().Entries())
        if (e->Text(EntryField::LastName) == "Roy")
            e->SetText(EntryField::WebSite, "www.roy.qc.ca");
    // No count pointer is passed this time; the call works without one.
    ASSERT_FALSE(ExportFavorites(dir.path(), W("Mes adresses (CX97)"), book));
    EXPECT_EQ(ReadAll(Folder() + S("/Jean Roy.url")), Shortcut("www.roy.qc.ca"));
    // The count is unchanged, so the rewrite replaced "Jean Roy.url" and added no second name.
    EXPECT_EQ(FilesIn(Folder()).size(), expected.size());
}

TEST_F(FavoritesExportTest, AccentedNamesAndTheFolderNameOfThePreferences)
{
    Add("Zoé", "Côté", "www.zoé.ca");
    book.SortEntries(SortByLastName);
    // The folder name is given in Windows-1252, but it is created in the system's encoding.
    ASSERT_FALSE(ExportFavorites(dir.path(), W("Carnet É"), book));
    // The file's name in the system's encoding, its contents in Windows-1252.
    EXPECT_EQ(ReadAll(dir.path() + S("/Carnet É/Zoé Côté.url")), Shortcut(W("www.zoé.ca")));
}

TEST_F(FavoritesExportTest, FolderThatCannotBeCreatedOrFileThatCannotBeWrittenGivesTheSystemsReason)
{
    Add("Abel", "Aa", "www.a.ca");
    Add("Jean", "Roy", "www.roy.ca");
    book.SortEntries(SortByLastName);
    // A plain file used as the favorites folder makes the folder creation fail with ENOTDIR.
    QFile plain(dir.path() + S("/fichier"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const struct {
        const char* what;
        QString favorites;
        int reason;
    } folders[] = {
        {"missing favorites folder", dir.path() + S("/absent"), ENOENT},
        {"favorites is a file", plain.fileName(), ENOTDIR},
    };
    for (const auto& c : folders) {
        const auto error = ExportFavorites(c.favorites, W("Mes adresses (CX97)"), book);
        ASSERT_TRUE(error) << c.what;
        EXPECT_EQ(error->message, S("Impossible de créer le dossier ") + c.favorites + S("/Mes adresses (CX97)\r\n(")
                                      + SystemReason(c.reason) + S(")")) << c.what;
    }

    // A shortcut's name held by a folder: the export stops there, the shortcut before it stays.
    ASSERT_TRUE(QDir().mkpath(Folder() + S("/Jean Roy.url")));
    int written = -1;
    // Sorted by last name, "Aa" is written first and then "Roy" hits the directory of that name
    // and fails with EISDIR.
    const auto error = ExportFavorites(dir.path(), W("Mes adresses (CX97)"), book, &written);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message, S("Impossible d'écrire le fichier ") + Folder() + S("/Jean Roy.url\r\n(")
                                  + SystemReason(EISDIR) + S(")"));
    // Only the shortcut written before the failure is counted.
    EXPECT_EQ(written, 1);
    EXPECT_EQ(ReadAll(Folder() + S("/Abel Aa.url")), Shortcut("www.a.ca"));
    // Each shortcut is written aside and renamed once whole; nothing is left aside after a failure.
    EXPECT_EQ(QDir(Folder()).entryList(QDir::Files | QDir::Hidden), QStringList{S("Abel Aa.url")});
}

// Names as the file system takes them: no control characters, cut to fit 255 bytes on a character
// boundary, and " (2)" after a name already written, so that every web site gets its shortcut.
TEST_F(FavoritesExportTest, ShortcutNamesFitTheFileSystemAndNeverCollide)
{
    Add("Jean", "Roy", "www.roy.ca");
    Add("Jean", "Roy", "www.autre-roy.ca");
    // The line break and the escape character are dropped from the name, giving "Lignecassée
    // [31mRouge".
    Add("Ligne\ncass\xC3\xA9" "e", "\x1B[31mRouge", "www.rouge.ca");
    const std::string longName(70, 'x');
    Add("\xC3\xA9", (std::string(40, 'e') + "\xC3\xA9" + std::string(40, 'e')).c_str(), "www.long.ca", longName.c_str(),
        "www.long-cie.ca");
    book.SortEntries(SortByLastName);
    int written = -1;
    ASSERT_FALSE(ExportFavorites(dir.path(), W("Mes adresses (CX97)"), book, &written));
    const std::map<QString, QByteArray> files = FilesIn(Folder());
    // Equal counts show that no shortcut overwrote another.
    EXPECT_EQ(written, int(files.size()));
    EXPECT_EQ(written, 5);
    EXPECT_EQ(files.at(S("Jean Roy.url")), Shortcut("www.roy.ca"));
    EXPECT_EQ(files.at(S("Jean Roy (2).url")), Shortcut("www.autre-roy.ca"));
    EXPECT_TRUE(files.count(S("Lignecassée [31mRouge.url")));
    for (const auto& [name, bytes] : files) {
        // encodeName gives the bytes the file system stores, which is what the 255-byte limit
        // applies to.
        EXPECT_LE(QFile::encodeName(name).size(), 255) << name.toStdString();
        EXPECT_FALSE(name.contains(QChar::ReplacementCharacter)) << name.toStdString();
    }
}

// An export folder already there that another user owns is not written into.
TEST_F(FavoritesExportTest, AFolderOfAnotherUserIsNotWrittenInto)
{
    Add("Jean", "Roy", "www.roy.ca");
    book.SortEntries(SortByLastName);
    ASSERT_TRUE(QDir().mkpath(Folder()));
    // Giving the folder to another user id needs root; otherwise the test is skipped rather than
    // failed.
    if (::geteuid() != 0 || ::chown(QFile::encodeName(Folder()).constData(), 65534, 65534) != 0)
        GTEST_SKIP() << "giving the folder to another user needs root";
    const auto error = ExportFavorites(dir.path(), W("Mes adresses (CX97)"), book);
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->message.endsWith(S("(ce dossier existe déjà et appartient à un autre utilisateur)")))
        << error->message.toStdString();
    // The refusal happens before any shortcut is written into the folder.
    EXPECT_TRUE(FilesIn(Folder()).empty());
}

}  // namespace
}  // namespace cardix
