#include "book/Cp1252.h"
#include "book/PhoneBook.h"
#include "exchange/NetscapeExport.h"
#include "support/TestHost.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cardix {
namespace {

std::string W(const char* utf8) { return ToCp1252(QString::fromUtf8(utf8)).value(); }

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(absent)");
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QString SystemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

TEntryRecord Entry(std::initializer_list<std::pair<EntryField, const char*>> values)
{
    TEntryRecord e;
    for (const auto& [field, utf8] : values)
        e.SetText(field, W(utf8));
    return e;
}

TEST(NetscapeTexts, NicknamesDisplayNamesAndResidences)
{
    using F = EntryField;
    const TEntryRecord oneil = Entry({{F::FirstName, "Jean-Luc"}, {F::LastName, "O'Neil"}, {F::CieName, "Acme & Fils, inc."}});
    EXPECT_EQ(CardNickname(oneil, EntryBlock::Personal), "JeanLucONeil");
    EXPECT_EQ(CardNickname(oneil, EntryBlock::Company), "AcmeFilsincJeanLucONeil");
    EXPECT_EQ(CardNickname(Entry({{F::FirstName, "Zoé"}, {F::LastName, "Côté 2"}}), EntryBlock::Personal), "ZoCt2");
    EXPECT_EQ(CardDisplayName(oneil, EntryBlock::Personal), "Jean-Luc O'Neil");
    EXPECT_EQ(CardDisplayName(oneil, EntryBlock::Company), "Jean-Luc O'Neil , Travail: Acme & Fils, inc.");
    EXPECT_EQ(BookmarkDisplayName(oneil, EntryBlock::Company), "Jean-Luc O'Neil, Travail: Acme & Fils, inc.");
    EXPECT_EQ(CardDisplayName(Entry({{F::LastName, "Roy"}}), EntryBlock::Personal), " Roy");

    const struct {
        const char* town;
        const char* province;
        const char* country;
        const char* expected;
    } residences[] = {
        {"Québec", "QC", "Canada", "Demeure à Québec (QC, Canada)."},
        {"Québec", "QC", "", "Demeure à Québec (QC)."},
        {"Paris", "", "France", "Demeure à Paris (France)."},
        {"Paris", "", "", "Demeure à Paris."},
        {"", "QC", "Canada", ""},
    };
    for (const auto& r : residences)
        EXPECT_EQ(ResidenceText(W(r.town), W(r.province), W(r.country)), W(r.expected)) << r.expected;

    EXPECT_EQ(HtmlEscaped(std::string_view("a<b>&\"c\"'")), "a&lt;b&gt;&amp;&quot;c&quot;'");
    EXPECT_EQ(HtmlEscaped(QString::fromUtf8("Łukasz & Zoé")), "&#321;ukasz &amp; Zo\xE9");
}

TEST(NetscapeTexts, BackupNames)
{
    const std::pair<const char*, const char*> names[] = {
        {"/n/bookmark.htm", "/n/bookmark.bak"},
        {"/n/book.mark.html", "/n/book.mark.bak"},
        {"/n.d/bookmarks", "/n.d/bookmarks.bak"},
        {"/n/.bookmarks", "/n/.bookmarks.bak"},
        {"/n/vieux.bak", "/n/vieux.bak.bak"},
    };
    for (const auto& [file, backup] : names)
        EXPECT_EQ(BookmarkBackupName(QString::fromLatin1(file)), QString::fromLatin1(backup));
}

// Three entries: one with both blocks filled, one whose texts hold markup characters and no town,
// one with nothing to export (no e-mail address, a bare "http://" for a site).
class NetscapeExportTest : public ::testing::Test {
protected:
    NetscapeExportTest() : book(test::Context())
    {
        using F = EntryField;
        book.AppendEntry(std::make_unique<TEntryRecord>(Entry({{F::FirstName, "Marie"}, {F::LastName, "Tremblay"},
                                                               {F::Town, "Laval"}, {F::WebSite, "HTTP://"}})));
        book.AppendEntry(std::make_unique<TEntryRecord>(Entry({{F::FirstName, "Zoé \"Z\""}, {F::LastName, "Roy <&> fils"},
                                                               {F::EMail, "a&b@x.ca"}, {F::WebSite, "http://x.ca/?a=1&b=\"2\""},
                                                               {F::Province, "QC"}, {F::CieWebSite, "hTtP://"}})));
        book.AppendEntry(std::make_unique<TEntryRecord>(Entry(
            {{F::FirstName, "Jean-Luc"}, {F::LastName, "O'Neil"}, {F::EMail, "jl@oneil.ca"}, {F::WebSite, "www.oneil.ca"},
             {F::Town, "Québec"}, {F::Province, "QC"}, {F::Country, "Canada"}, {F::CieName, "Acme"},
             {F::CieEMail, "info@acme.com"}, {F::CieWebSite, "http://acme.com"}, {F::CieTown, "Montréal"},
             {F::CieCountry, "Canada"}})));
        book.SortEntries(SortByLastName);
    }
    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    // The folder a run with this name and time adds, with the fixture's bookmarks.
    static std::string Folder(const char* name, const char* time, const char* lineEnd = "\r\n")
    {
        std::string lines = std::string("<DT><H3 ADD_DATE=\"000000000\">") + name + " (05/03/2024, " + time + ")</H3>\n"
                            "<DD>Created by Varlo Cardix Pro 97 on 05/03/2024 \xE0 " + time + "\n"
                            "<DL><p>\n"
                            "<DT><A HREF=\"www.oneil.ca\" ADD_DATE=\"000000000\" LAST_VISIT=\"0\" LAST_MODIFIED=\"0\">Jean-Luc O'Neil</A>\n"
                            "<DD>Demeure \xE0 Qu\xE9" "bec (QC, Canada). Son E-Mail est jl@oneil.ca\n"
                            "<DT><A HREF=\"http://acme.com\" ADD_DATE=\"000000000\" LAST_VISIT=\"0\" LAST_MODIFIED=\"0\">Jean-Luc O'Neil, Travail: Acme</A>\n"
                            "<DD>Demeure \xE0 Montr\xE9" "al (Canada). Leur E-Mail est info@acme.com\n"
                            "<DT><A HREF=\"http://x.ca/?a=1&amp;b=&quot;2&quot;\" ADD_DATE=\"000000000\" LAST_VISIT=\"0\" LAST_MODIFIED=\"0\">"
                            "Zo\xE9 &quot;Z&quot; Roy &lt;&amp;&gt; fils</A>\n"
                            "<DD> Son E-Mail est a&amp;b@x.ca\n"
                            "</DL><p>\n";
        return QByteArray::fromStdString(lines).replace("\n", lineEnd).toStdString();
    }
    static BookmarkFolder Named(const char* name, const char* time)
    {
        return {QString::fromLatin1(name), QStringLiteral("05/03/2024"), QString::fromLatin1(time)};
    }

    QTemporaryDir dir;
    PhoneBook book;
};

// A bookmark file as the browser leaves it, one folder and two links in it.
const char kBookmarkLines[] = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
                              "<!-- This is an automatically generated file.\n"
                              "It will be read and overwritten.\n"
                              "Do Not Edit! -->\n"
                              "<TITLE>Bookmarks for Anne</TITLE>\n"
                              "<H1>Bookmarks for Anne</H1>\n"
                              "\n"
                              "<DL><p>\n"
                              "    <DT><A HREF=\"http://www.debian.org/\" ADD_DATE=\"1\">Debian</A>\n"
                              "    <DT><H3 ADD_DATE=\"2\">Perso</H3>\n"
                              "    <DL><p>\n"
                              "        <DT><A HREF=\"http://example.org/\">Exemple</A>\n"
                              "    </DL><p>\n"
                              "</DL><p>\n";
constexpr qsizetype kInsertionLine = 9;  // after the first "<DL>" line and the one after it

std::string CrLf(const char* lf) { return QByteArray(lf).replace("\n", "\r\n").toStdString(); }

TEST_F(NetscapeExportTest, AddressBookFile)
{
    ASSERT_FALSE(ExportNetscapeAddressBook(Path("address.htm"), book, QString::fromUtf8("Anne & Łukasz")));
    EXPECT_EQ(ReadAll(Path("address.htm")).toStdString(),
              CrLf("<!DOCTYPE NETSCAPE-Addressbook-file-1>\n"
                   "<!-- This is an automatically generated file.\n"
                   "It will be read and overwritten.\n"
                   "Do Not Edit! -->\n"
                   "<TITLE>Varlo Cardix Pro 97 Address book</TITLE>\n"
                   "<H1>Anne &amp; &#321;ukasz's Address book (created with Varlo Cardix Pro 97)</H1>\n"
                   "<DL><p>\n"
                   "<DT><A HREF=\"mailto:jl@oneil.ca\" NICKNAME=\"JeanLucONeil\">Jean-Luc O'Neil</A>\n"
                   "<DD>Demeure \xE0 Qu\xE9" "bec (QC, Canada). Son site web est www.oneil.ca\n"
                   "<DT><A HREF=\"mailto:info@acme.com\" NICKNAME=\"AcmeJeanLucONeil\">Jean-Luc O'Neil , Travail: Acme</A>\n"
                   "<DD>Le site web de la compagnie est http://acme.com\n"
                   "<DT><A HREF=\"mailto:a&amp;b@x.ca\" NICKNAME=\"ZoZRoyfils\">Zo\xE9 &quot;Z&quot; Roy &lt;&amp;&gt; fils</A>\n"
                   "<DD> Son site web est http://x.ca/?a=1&amp;b=&quot;2&quot;\n"
                   "</DL><p>\n"));

    // An earlier file of that name is replaced whole; a folder that does not exist is reported.
    ASSERT_FALSE(ExportNetscapeAddressBook(Path("address.htm"), book, QStringLiteral("A")));
    EXPECT_EQ(ReadAll(Path("address.htm")).count("<DT>"), 3);
    const QString bad = Path("absent/address.htm");
    const auto error = ExportNetscapeAddressBook(bad, book, QStringLiteral("A"));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message, QStringLiteral("Impossible d'écrire le fichier ") + bad + QStringLiteral("\r\n(")
                                  + SystemReason(ENOENT) + QLatin1Char(')'));
}

TEST_F(NetscapeExportTest, TwoBookmarkRunsEachInsertAFolderAndKeepEveryLine)
{
    const QString file = Path("bookmark.htm");
    const std::string original = CrLf(kBookmarkLines);
    WriteFile(file, QByteArray::fromStdString(original));
    const QList<QByteArray> lines = QByteArray::fromStdString(original).split('\n');
    auto linesBefore = [&](qsizetype n) { return lines.mid(0, n).join('\n').toStdString() + '\n'; };
    const std::string head = linesBefore(kInsertionLine);
    const std::string tail = original.substr(head.size());

    ASSERT_FALSE(ExportNetscapeBookmarks(file, book, Named("Mes adresses (CX97)", "14:05:09")));
    const std::string first = head + Folder("Mes adresses (CX97)", "14:05:09") + tail;
    EXPECT_EQ(ReadAll(file).toStdString(), first);
    EXPECT_EQ(ReadAll(Path("bookmark.bak")).toStdString(), original);

    // The second folder goes above the first; the backup is the file after the first run.
    ASSERT_FALSE(ExportNetscapeBookmarks(file, book, Named("Mes <adresses> & co", "15:00:00")));
    EXPECT_EQ(ReadAll(file).toStdString(), head + Folder("Mes &lt;adresses&gt; &amp; co", "15:00:00")
                                               + Folder("Mes adresses (CX97)", "14:05:09") + tail);
    EXPECT_EQ(ReadAll(Path("bookmark.bak")).toStdString(), first);
}

TEST_F(NetscapeExportTest, BookmarkFilesOfOtherShapes)
{
    // Lines ended by LF alone get new lines ended the same way; a file declaring UTF-8 gets UTF-8.
    QByteArray utf8 = kBookmarkLines;
    utf8.insert(utf8.indexOf("<TITLE>"), "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n");
    WriteFile(Path("utf8.htm"), utf8);
    ASSERT_FALSE(ExportNetscapeBookmarks(Path("utf8.htm"), book, Named("Mes adresses (CX97)", "14:05:09")));
    const QByteArray written = ReadAll(Path("utf8.htm"));
    const qsizetype at = utf8.indexOf("Debian</A>\n") + 11;
    EXPECT_EQ(written.toStdString(), utf8.left(at).toStdString()
                                         + FromCp1252(Folder("Mes adresses (CX97)", "14:05:09", "\n")).toUtf8().toStdString()
                                         + utf8.mid(at).toStdString());

    // Without a "<DL>" line the folder goes at the end, after the last line is ended.
    const QByteArray flat = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\r\n<TITLE>Bookmarks</TITLE>";
    WriteFile(Path("flat.htm"), flat);
    ASSERT_FALSE(ExportNetscapeBookmarks(Path("flat.htm"), book, Named("Mes adresses (CX97)", "14:05:09")));
    EXPECT_EQ(ReadAll(Path("flat.htm")).toStdString(), flat.toStdString() + "\r\n" + Folder("Mes adresses (CX97)", "14:05:09"));

    // A "<DL>" on the last line: nothing more to copy before the folder.
    WriteFile(Path("short.htm"), "<H1>B</H1>\r\n<DL><p>");
    ASSERT_FALSE(ExportNetscapeBookmarks(Path("short.htm"), book, Named("F", "1:02:03")));
    EXPECT_EQ(ReadAll(Path("short.htm")).toStdString(), "<H1>B</H1>\r\n<DL><p>\r\n" + Folder("F", "1:02:03"));
}

// Every link written comes back, once its references are read, as the entry holds it.
TEST_F(NetscapeExportTest, WrittenFilesParseBackToTheEntriesTexts)
{
    auto links = [](const QString& html) {
        static const QRegularExpression link(QStringLiteral("<A HREF=\"([^\"]*)\"[^>]*>([^<]*)</A>"));
        auto unescape = [](QString text) {
            static const QRegularExpression numeric(QStringLiteral("&#(\\d+);"));
            for (auto m = numeric.match(text); m.hasMatch(); m = numeric.match(text))
                text.replace(m.capturedStart(), m.capturedLength(), QChar::fromUcs4(char32_t(m.captured(1).toUInt())).operator QStringView().toString());
            return text.replace(QLatin1String("&lt;"), QLatin1String("<")).replace(QLatin1String("&gt;"), QLatin1String(">"))
                .replace(QLatin1String("&quot;"), QLatin1String("\"")).replace(QLatin1String("&amp;"), QLatin1String("&"));
        };
        std::vector<std::pair<QString, QString>> found;
        for (auto it = link.globalMatch(html); it.hasNext();) {
            const auto m = it.next();
            found.emplace_back(unescape(m.captured(1)), unescape(m.captured(2)));
        }
        return found;
    };
    using Links = std::vector<std::pair<QString, QString>>;
    auto U = [](const char* utf8) { return QString::fromUtf8(utf8); };

    ASSERT_FALSE(ExportNetscapeAddressBook(Path("a.htm"), book, QStringLiteral("A")));
    EXPECT_EQ(links(FromCp1252(ReadAll(Path("a.htm")).toStdString())),
              (Links{{U("mailto:jl@oneil.ca"), U("Jean-Luc O'Neil")},
                     {U("mailto:info@acme.com"), U("Jean-Luc O'Neil , Travail: Acme")},
                     {U("mailto:a&b@x.ca"), U("Zoé \"Z\" Roy <&> fils")}}));

    QByteArray utf8 = kBookmarkLines;
    utf8.insert(0, "<META CHARSET=\"utf-8\">\n");
    WriteFile(Path("b.htm"), utf8);
    const Links before = links(QString::fromUtf8(utf8));
    ASSERT_FALSE(ExportNetscapeBookmarks(Path("b.htm"), book, Named("Mes adresses (CX97)", "14:05:09")));
    Links expected = {before.front(),
                      {U("www.oneil.ca"), U("Jean-Luc O'Neil")},
                      {U("http://acme.com"), U("Jean-Luc O'Neil, Travail: Acme")},
                      {U("http://x.ca/?a=1&b=\"2\""), U("Zoé \"Z\" Roy <&> fils")}};
    expected.insert(expected.end(), before.begin() + 1, before.end());
    EXPECT_EQ(links(QString::fromUtf8(ReadAll(Path("b.htm")))), expected);
}

// Fails every write of the new file, as a full disk would.
struct FullDisk final : FileSystemOps {
    ssize_t Write(int, const void*, std::size_t) override
    {
        errno = ENOSPC;
        return -1;
    }
};

TEST_F(NetscapeExportTest, ABookmarkFileThatCannotTakeTheFolderIsLeftAsItWas)
{
    const QByteArray bookmarks = QByteArray(kBookmarkLines);
    const QString missing = Path("absent.htm");
    const QString folder = Path("dossier.htm");
    ASSERT_TRUE(QDir().mkdir(folder));
    WriteFile(Path("texte.htm"), "Rien que du texte\n");
    WriteFile(Path("image.htm"), QByteArray("\x89PNG\r\n\x1A\n\0\0<DL>", 14));
    WriteFile(Path("plein.htm"), bookmarks);
    FullDisk fullDisk;

    const struct {
        QString file;
        FileSystemOps* ops;
        QString message;
    } cases[] = {
        {missing, nullptr, QStringLiteral("Impossible de trouver: \r\n") + missing + QStringLiteral("\r\n\r\nExportation annulée.")},
        {folder, nullptr, QStringLiteral("Impossible de lire le fichier ") + folder + QStringLiteral("\r\n(") + SystemReason(EISDIR) + QLatin1Char(')')},
        {Path("texte.htm"), nullptr, QStringLiteral("Le fichier ") + Path("texte.htm")
                                          + QStringLiteral(" n'est pas un fichier de bookmarks Netscape.\r\n\r\nExportation annulée.")},
        {Path("image.htm"), nullptr, QStringLiteral("Le fichier ") + Path("image.htm")
                                          + QStringLiteral(" n'est pas un fichier de bookmarks Netscape.\r\n\r\nExportation annulée.")},
        {Path("plein.htm"), &fullDisk, QStringLiteral("Impossible d'écrire le fichier ") + Path("plein.htm") + QStringLiteral("\r\n(")
                                           + SystemReason(ENOSPC) + QLatin1Char(')')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        const QByteArray before = ReadAll(c.file);
        const auto error = ExportNetscapeBookmarks(c.file, book, Named("F", "1:02:03"), c.ops);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->message, c.message);
        EXPECT_EQ(ReadAll(c.file), before);
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              (QStringList{QStringLiteral("dossier.htm"), QStringLiteral("image.htm"), QStringLiteral("plein.htm"),
                           QStringLiteral("texte.htm")}));
}

TEST_F(NetscapeExportTest, AReadOnlyBookmarkFileIsLeftAsItWas)
{
    // The administrator writes read-only files: a read-only file system stops everyone.
    const QString at = Path("ro");
    ASSERT_TRUE(QDir().mkdir(at));
    const QString file = QDir(at).filePath(QStringLiteral("bookmark.htm"));
    int reason = EACCES;
    struct Unmount {
        QByteArray at;
        ~Unmount()
        {
            if (!at.isEmpty())
                ::umount2(at.constData(), MNT_DETACH);
        }
    } unmount;
    if (::geteuid() == 0) {
        const QByteArray point = QFile::encodeName(at);
        if (::mount("tmpfs", point.constData(), "tmpfs", 0, "size=64k") != 0)
            GTEST_SKIP() << "a tmpfs cannot be mounted here: " << std::strerror(errno);
        unmount.at = point;
        WriteFile(file, kBookmarkLines);
        ASSERT_EQ(::mount("tmpfs", point.constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr), 0) << std::strerror(errno);
        reason = EROFS;
    } else {
        WriteFile(file, kBookmarkLines);
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0444), 0);
    }
    const auto error = ExportNetscapeBookmarks(file, book, Named("F", "1:02:03"));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message, QStringLiteral("Impossible d'écrire le fichier ") + file + QStringLiteral("\r\n(")
                                  + SystemReason(reason) + QLatin1Char(')'));
    EXPECT_EQ(ReadAll(file), QByteArray(kBookmarkLines));
    EXPECT_FALSE(QFileInfo::exists(QDir(at).filePath(QStringLiteral("bookmark.bak"))));
}

// Only web and mail addresses become links a browser follows; another scheme is written as text
// beside the name, and said.
TEST(NetscapeLinks, OnlyWebAndMailAddressesAreLinks)
{
    const struct {
        const char* site;
        bool link;
    } cases[] = {
        {"http://a.ca", true}, {"HTTPS://a.ca", true}, {"ftp://a.ca", true}, {"mailto:a@b.ca", true},
        {"www.a.ca", true},    {"javascript:alert(1)", false}, {"JavaScript:void(0)", false},
        {"data:text/html,x", false}, {"file:///etc/passwd", false}, {"vbscript:x", false},
    };
    for (const auto& c : cases) {
        TEntryRecord e = TEntryRecord::Default();
        e.SetText(EntryField::LastName, "Roy");
        e.SetText(EntryField::WebSite, c.site);
        std::string out;
        QStringList notices;
        AppendBookmarks(out, e, "\n", &notices);
        EXPECT_EQ(out.find("HREF=") != std::string::npos, c.link) << c.site << "\n" << out;
        EXPECT_EQ(notices.size(), c.link ? 0 : 1) << c.site;
        if (!c.link) {
            EXPECT_TRUE(out.starts_with("<DT> Roy (")) << out;
        }
    }
}

}  // namespace
}  // namespace cardix
