/*
 * Tests export of a phone book into a mail client's nickname file. AppendNicknameLines turns one
 * entry into "alias" and "note" lines. ExportNicknameFile writes those lines for the book's
 * entries in sort order into the file under the folder's "Nickname" subfolder, and reports a
 * missing or unwritable folder as an error with a message. HoldsMailClient,
 * EnsureTrailingSeparator and NicknameFilePath check a folder and build the path. Entry text comes
 * from UTF-8 literals converted by ToCp1252, and expected output is compared byte for byte in that
 * same form.
 */
#include "book/Cp1252.h"
#include "book/PhoneBook.h"
#include "exchange/EudoraExport.h"
#include "support/SmallDisk.h"
#include "support/TestHost.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <utility>

namespace cardix {
namespace {

// value() assumes the conversion succeeds, so every literal must be convertible.
std::string W(const char* utf8) { return ToCp1252(QString::fromUtf8(utf8)).value(); }
QString S(const char* utf8) { return QString::fromUtf8(utf8); }

// A file that cannot be opened reads as "(absent)", so a comparison fails with readable output
// instead of an empty array.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(absent)");
}

using Fields = std::initializer_list<std::pair<EntryField, const char*>>;

// Starts from TEntryRecord::Default() and sets only the listed fields, each converted by W.
std::unique_ptr<TEntryRecord> Entry(Fields fields)
{
    auto e = std::make_unique<TEntryRecord>(TEntryRecord::Default());
    for (const auto& [field, text] : fields)
        e->SetText(field, W(text));
    return e;
}

// The lines one entry adds to an empty string.
std::string Lines(const TEntryRecord& e)
{
    std::string out;
    AppendNicknameLines(out, e);
    return out;
}

using enum EntryField;

// The note line holds <fax:>, <phone:>, <address:> and <name:> parts, then the comment. Address
// lines are joined by code 3 as street1, street2, then "town, province, postal code", then
// country. Each CR and each LF becomes its own code 3. Commas and quotes are dropped from the
// alias name but kept in <name:>. Brackets and line breaks are dropped from fax and phone, and an
// address left empty is omitted. A company e-mail adds its own alias, with the company in
// parentheses, after the personal block.
TEST(NicknameLines, AliasAndNoteLinesOfEachBlock)
{
    const struct {
        const char* what;
        Fields fields;
        std::string expected;
    } cases[] = {
        {"phone, address and name",
         {{FirstName, "Jean"}, {LastName, "Roy"}, {EMail, "jroy@roy.ca"}, {Phone1, "418 555-1234"},
          {Street1, "12 rue Saint-Jean"}, {Street2, "app. 3"}, {Town, "Québec"}, {Province, "QC"},
          {PostalCode, "G1R 1N8"}, {Country, "Canada"}},
         "alias \"Jean Roy\" jroy@roy.ca,\r\n"
         "note \"Jean Roy\" <phone:418 555-1234><address:12 rue Saint-Jean\3app. 3\3" + W("Québec") + ", QC, G1R 1N8\3Canada>"
         "<name:Jean Roy>\r\n"},
        {"commas and quotes leave the alias only; a two-line comment is two code-3 characters",
         {{FirstName, "Jean-Luc \"JL\""}, {LastName, "O'Neil, fils"}, {EMail, "jl@oneil.ie"}, {Comment, "ligne 1\r\nligne 2"}},
         "alias \"Jean-Luc JL O'Neil fils\" jl@oneil.ie,\r\n"
         "note \"Jean-Luc JL O'Neil fils\" <name:Jean-Luc \"JL\" O'Neil, fils>ligne 1\3\3ligne 2\r\n"},
        {"e-mail and nothing else: the alias line alone, its alias empty",
         {{EMail, "x@y.fr"}}, "alias \"\" x@y.fr,\r\n"},
        {"the town alone is an address; spaces trimmed from the alias, kept in the name",
         {{LastName, "Roy "}, {EMail, "r@r.ca"}, {Town, "Laval"}},
         "alias \"Roy\" r@r.ca,\r\nnote \"Roy\" <address:\3\3Laval, , \3><name: Roy >\r\n"},
        {"line breaks and brackets leave the fax, phone and address",
         {{EMail, "f@f.ca"}, {Fax, "<555>\r\n1"}, {Phone1, "5>5"}, {Street1, "<>"}},
         "alias \"\" f@f.ca,\r\nnote \"\" <fax:5551><phone:55>\r\n"},
        {"no e-mail address: nothing", {{FirstName, "Jean"}, {Phone1, "555"}, {CieName, "Acme"}, {CiePhone, "1"}}, ""},
        {"company address only: the company alias with its name in brackets",
         {{FirstName, "Anne"}, {LastName, "Roy"}, {CieName, "Acme, \"la\" firme"}, {CieEMail, "anne@acme.com"},
          {CiePhone, "555-0000"}, {CieFax, "555-0001"}, {CieCountry, "France"}, {CieComment, "a\rb\nc"}, {Phone1, "1"}},
         "alias \"Anne Roy (Acme la firme)\" anne@acme.com,\r\n"
         "note \"Anne Roy (Acme la firme)\" <fax:555-0001><phone:555-0000><address:\3\3, , \3France>"
         "<name:Acme, \"la\" firme>a\3b\3c\r\n"},
        {"both addresses; the company note left out when it has nothing",
         {{FirstName, "Paul"}, {EMail, "p@p.ca"}, {CieEMail, "p@cie.ca"}},
         "alias \"Paul\" p@p.ca,\r\nnote \"Paul\" <name:Paul >\r\nalias \"Paul  ()\" p@cie.ca,\r\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Lines(*Entry(c.fields)), c.expected) << c.what;
}

// The entries are added unsorted and include one without an e-mail. After sorting, the file must
// hold Aubin's block, then Côté's, then one empty CR LF line, and nothing for the entry without an
// e-mail.
TEST(NicknameFile, WrittenIntoTheNicknameFolderInListOrderThenAnEmptyLine)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(S("Nickname")));
    PhoneBook book(test::Context());
    book.AppendEntry(Entry({{FirstName, "Zoé"}, {LastName, "Côté"}, {EMail, "zoe@cote.ca"}}));
    book.AppendEntry(Entry({{FirstName, "Abel"}, {LastName, "Aubin"}, {EMail, "abel@aubin.ca"}, {Phone1, "555"}}));
    book.AppendEntry(Entry({{FirstName, "Sans"}, {LastName, "Courriel"}}));
    book.SortEntries(SortByLastName);
    const QString path = dir.path() + S("/Nickname/Mes adresses (CX97).txt");
    // Longer old content proves the file is truncated, not overwritten in place.
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("ancien contenu plus long que le nouveau\r\n");
    old.close();

    // An empty result means success; here the folder is given with a trailing "/".
    ASSERT_FALSE(ExportNicknameFile(dir.path() + S("/"), W("Mes adresses (CX97)"), book));
    EXPECT_EQ(ReadAll(path), QByteArray::fromStdString("alias \"Abel Aubin\" abel@aubin.ca,\r\n"
                                                       "note \"Abel Aubin\" <phone:555><name:Abel Aubin>\r\n"
                                                       "alias \"" + W("Zoé Côté") + "\" zoe@cote.ca,\r\n"
                                                       "note \"" + W("Zoé Côté") + "\" <name:" + W("Zoé Côté") + ">\r\n"
                                                       "\r\n"));
}

TEST(NicknameFile, MissingNicknameFolderIsReportedAndNothingWritten)
{
    QTemporaryDir dir;
    PhoneBook book(test::Context());
    book.AppendEntry(Entry({{FirstName, "Jean"}, {EMail, "j@j.ca"}}));
    // No "Nickname" folder exists under the path, which is given without a trailing separator.
    const auto error = ExportNicknameFile(dir.path(), W("Mes adresses (CX97)"), book);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message, S("Impossible de trouver le chemin \"Nickname\"\r\nSoyez sûr d'avoir Eudora Pro\r\n"
                                "et vérifiez que ce chemin existe.\r\n"));
    // The export creates neither the folder nor the file when the folder is missing.
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

// A "Nickname" folder that is there but refuses the file is not "a path not found": the message
// gives the system's reason and names the folder.
TEST(NicknameFile, AFolderThatRefusesTheFileIsSaidAsSuch)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(S("Nickname"));
    ASSERT_TRUE(QDir().mkdir(folder));
    // Mount prepares the folder so that writing into it fails; where the platform cannot do that,
    // the test is skipped with the reason given.
    test::SmallDisk disk;
    if (std::string reason; !disk.Mount(folder, true, reason))
        GTEST_SKIP() << reason;
    PhoneBook book(test::Context());
    book.AppendEntry(Entry({{FirstName, "Jean"}, {EMail, "j@j.ca"}}));
    const auto error = ExportNicknameFile(dir.path(), W("Mes adresses (CX97)"), book);
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->message.startsWith(S("Impossible d'écrire le fichier ") + folder)) << error->message.toStdString();
    EXPECT_TRUE(error->message.contains(S("le dossier « ") + folder + S(" »"))) << error->message.toStdString();
}

// A folder counts when it has a "Nickname" subfolder or an EUDORA.EXE file, with or without a
// trailing separator; empty, missing and empty-path folders do not.
TEST(NicknameFile, MailClientFolderAndItsSeparator)
{
    QTemporaryDir dir;
    const QDir root(dir.path());
    ASSERT_TRUE(root.mkpath(S("avec/Nickname")) && root.mkpath(S("programme")) && root.mkpath(S("vide")));
    QFile program(dir.path() + S("/programme/EUDORA.EXE"));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.close();
    const struct {
        QString folder;
        bool holds;
    } folders[] = {
        {dir.path() + S("/avec/"), true},
        {dir.path() + S("/programme"), true},
        {dir.path() + S("/vide/"), false},
        {dir.path() + S("/absent/"), false},
        {QString(), false},
    };
    for (const auto& c : folders)
        EXPECT_EQ(HoldsMailClient(c.folder), c.holds) << c.folder.toStdString();

    // A separator is added only to a non-empty path that lacks one; an empty path stays empty.
    for (const auto& [given, expected] : {std::pair{"", ""}, std::pair{"/home/u/Eudora", "/home/u/Eudora/"},
                                          std::pair{"/home/u/Eudora/", "/home/u/Eudora/"}}) {
        std::string location = given;
        EnsureTrailingSeparator(location);
        EXPECT_EQ(location, expected);
    }
    // The path joins the folder, "Nickname" and the name plus ".txt", adding a separator when the
    // folder lacks one; the converted name comes back as the original text.
    EXPECT_EQ(NicknameFilePath(S("/home/u/Eudora/"), W("Carnet É")), S("/home/u/Eudora/Nickname/Carnet É.txt"));
    EXPECT_EQ(NicknameFilePath(S("/home/u/Eudora"), "x"), S("/home/u/Eudora/Nickname/x.txt"));
}

}  // namespace
}  // namespace cardix
