/*
 * Runs the command-line tool in process through RunTool, capturing standard output and error in
 * memory. Each test checks the exit status (Success, UsageError or DataError), the JSON or text
 * output, and the files written in a per-test temporary folder. Most tests first build a book with
 * the load command from JSON entries. They then drive another command on it (info, dump, find,
 * replace, merge, export, import, print, birthdays, address, dial or envelope) and often read the
 * result back with dump. Preferences files made with SetDefaults and SavePreferences steer
 * sorting, backups, reminders and dialing, and refused runs are checked to leave no output file.
 */
#include "cli/Tool.h"
#include "exchange/WorkbookReader.h"
#include "settings/AppPreferences.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace cardix::cli {
namespace {

// Result of one run: the exit status, standard output as raw bytes (compared byte for byte or
// parsed as JSON), and standard error decoded from UTF-8 for message checks.
struct ToolRun {
    int status;
    QByteArray out;
    QString err;
};

class ToolTest : public ::testing::Test {
protected:
    // Runs the tool with fresh memory buffers, so each call's output starts empty and nothing
    // reaches the console.
    ToolRun Invoke(QStringList args)
    {
        QBuffer out, err;
        out.open(QIODevice::WriteOnly);
        err.open(QIODevice::WriteOnly);
        const int status = RunTool(args, out, err);
        return {status, out.data(), QString::fromUtf8(err.data())};
    }
    // Writes bytes to a file in the test folder and returns its full path. The QFile closes when
    // it leaves scope, after its name is taken, so the bytes are on disk by the time the caller
    // uses the path.
    QString Write(const char* name, const QByteArray& bytes)
    {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }
    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    // The header record of a book, without any entry.
    QByteArray Header()
    {
        // Builds a one-entry book with the tool itself and keeps its first 9832 bytes. If the load
        // or the read fails, the result is empty, and the header cases below then write an empty
        // file instead.
        if (Invoke({QStringLiteral("load"), Write("one.json", R"([{"LastName": "Un"}])"), Path("one.cxd")}).status != Success)
            return {};
        QFile f(Path("one.cxd"));
        return f.open(QIODevice::ReadOnly) ? f.read(9832) : QByteArray();
    }

    // Per-test folder, removed with the fixture, so file names can repeat across tests.
    QTemporaryDir dir;
};

// Three entries: a full record (birthday, two-line comment, twelve flags, Sex 2), a partial one,
// and one with no last name, all with non-ASCII names.
const QByteArray kEntries = R"([
  {"LastName": "Émond", "FirstName": "Zoé", "Birthday": "25/12/1960", "Comment": "ligne 1\r\nligne 2",
   "Flags": [true, false, true, false, false, false, false, false, false, false, false, false], "Sex": 2},
  {"LastName": "Bélanger", "Town": "Montréal"},
  {"FirstName": "Œuvre", "EMail": "a@exemple.ca"}
])";

TEST_F(ToolTest, LoadInfoDumpRoundTrip)
{
    const QString json = Write("in.json", kEntries);
    // --date-format tells load how to read Birthday, here day first.
    ASSERT_EQ(Invoke({QStringLiteral("load"), json, Path("b.cxd"), QStringLiteral("--date-format"), QStringLiteral("dd/MM/yyyy")}).status, Success);

    const ToolRun info = Invoke({QStringLiteral("info"), Path("b.cxd")});
    ASSERT_EQ(info.status, Success) << info.err.toStdString();
    const QJsonObject object = QJsonDocument::fromJson(info.out).object();
    EXPECT_EQ(object.value(QStringLiteral("version")).toString(), QStringLiteral("VarloCX97270"));
    EXPECT_EQ(object.value(QStringLiteral("entries")).toInt(), 3);
    EXPECT_FALSE(object.value(QStringLiteral("protected")).toBool());
    // info reports the date format with a leading slash before the pattern given to load.
    EXPECT_EQ(object.value(QStringLiteral("dateFormat")).toString(), QStringLiteral("/dd/MM/yyyy"));

    // dump writes dates in its own --date-format, so 25/12/1960 comes back as 12/25/1960.
    const ToolRun dump = Invoke({QStringLiteral("dump"), Path("b.cxd"), QStringLiteral("--date-format"), QStringLiteral("MM/dd/yyyy")});
    ASSERT_EQ(dump.status, Success);
    const QJsonArray entries = QJsonDocument::fromJson(dump.out).array();
    ASSERT_EQ(entries.size(), 3);
    const QJsonObject first = entries.at(0).toObject();
    EXPECT_EQ(first.value(QStringLiteral("LastName")).toString(), QStringLiteral("Émond"));
    EXPECT_EQ(first.value(QStringLiteral("Birthday")).toString(), QStringLiteral("12/25/1960"));
    EXPECT_EQ(first.value(QStringLiteral("Comment")).toString(), QStringLiteral("ligne 1\r\nligne 2"));
    EXPECT_EQ(first.value(QStringLiteral("Flags")).toArray().size(), 12);
    EXPECT_TRUE(first.value(QStringLiteral("Flags")).toArray().at(2).toBool());
    EXPECT_EQ(first.value(QStringLiteral("Sex")).toInt(), 2);
    EXPECT_EQ(first.value(QStringLiteral("WebSite")).toString(), QStringLiteral("http://"));  // from the default entry
    EXPECT_EQ(entries.at(2).toObject().value(QStringLiteral("FirstName")).toString(), QStringLiteral("Œuvre"));

    const ToolRun sorted = Invoke({QStringLiteral("dump"), Path("b.cxd"), QStringLiteral("--sort"), QStringLiteral("1")});
    const QJsonArray byName = QJsonDocument::fromJson(sorted.out).array();
    // Bélanger, then Émond folded to E, then the entry known by its first name only.
    EXPECT_EQ(byName.at(0).toObject().value(QStringLiteral("LastName")).toString(), QStringLiteral("Bélanger"));
    EXPECT_EQ(byName.at(1).toObject().value(QStringLiteral("LastName")).toString(), QStringLiteral("Émond"));
    EXPECT_EQ(byName.at(2).toObject().value(QStringLiteral("FirstName")).toString(), QStringLiteral("Œuvre"));

    // save copies the book to another file; matching dumps show that nothing was lost or altered
    // on the way.
    ASSERT_EQ(Invoke({QStringLiteral("save"), Path("b.cxd"), Path("c.cxd")}).status, Success);
    EXPECT_EQ(Invoke({QStringLiteral("dump"), Path("c.cxd")}).out,
              Invoke({QStringLiteral("dump"), Path("b.cxd")}).out);
}

TEST_F(ToolTest, ProtectedBooks)
{
    const QString json = Write("in.json", kEntries);
    ASSERT_EQ(Invoke({QStringLiteral("load"), json, Path("p.cxd"), QStringLiteral("--password"), QStringLiteral("Secret")}).status, Success);
    // Without --password a protected book is refused with no output, and a wrong password missing
    // its last letter is refused likewise.
    const ToolRun refused = Invoke({QStringLiteral("dump"), Path("p.cxd")});
    EXPECT_EQ(refused.status, DataError);
    EXPECT_TRUE(refused.out.isEmpty());
    EXPECT_EQ(Invoke({QStringLiteral("dump"), Path("p.cxd"), QStringLiteral("--password"), QStringLiteral("Secre")}).status, DataError);
    // The password matches whatever its case.
    const ToolRun info = Invoke({QStringLiteral("info"), Path("p.cxd"), QStringLiteral("--password"), QStringLiteral("SECRET")});
    ASSERT_EQ(info.status, Success);
    EXPECT_TRUE(QJsonDocument::fromJson(info.out).object().value(QStringLiteral("protected")).toBool());
}

TEST_F(ToolTest, MergeOptionsAndPrefs)
{
    const QString json = Write("in.json", kEntries);
    ASSERT_EQ(Invoke({QStringLiteral("load"), json, Path("a.cxd")}).status, Success);
    ASSERT_EQ(Invoke({QStringLiteral("load"), Write("two.json", R"([{"LastName": "Zola"}, {"LastName": "Abel"}])"), Path("b.cxd")}).status, Success);
    // merge writes a's three entries and then b's two, each in its own order, so Zola, first in b,
    // lands at index 3.
    const ToolRun merged = Invoke({QStringLiteral("merge"), Path("a.cxd"), Path("b.cxd"), Path("c.cxd")});
    ASSERT_EQ(merged.status, Success) << merged.err.toStdString();
    const QJsonArray entries = QJsonDocument::fromJson(Invoke({QStringLiteral("dump"), Path("c.cxd")}).out).array();
    ASSERT_EQ(entries.size(), 5);
    EXPECT_EQ(entries.at(3).toObject().value(QStringLiteral("LastName")).toString(), QStringLiteral("Zola"));

    // options prints the book's option record as JSON; the defaults give the booklet title and
    // École as the sixth flag name.
    const ToolRun options = Invoke({QStringLiteral("options"), Path("c.cxd")});
    ASSERT_EQ(options.status, Success) << options.err.toStdString();
    const QJsonObject object = QJsonDocument::fromJson(options.out).object();
    EXPECT_EQ(object.value(QStringLiteral("BookletTitle")).toString(), QStringLiteral("Varlo Cardix Pro 97"));
    EXPECT_EQ(object.value(QStringLiteral("FlagNames")).toArray().at(5).toString(), QStringLiteral("École"));
    EXPECT_EQ(Invoke({QStringLiteral("options"), Path("none.cxd")}).status, DataError);

    // A preferences file whose default sort is by town, without backups.
    TAppPreferences prefs;
    // SetDefaults comes first, so only the changed settings differ from a fresh preferences file.
    SetDefaults(prefs);
    prefs.DefaultSort = 2;
    prefs.cbCreateBackup = false;
    // SavePreferences returns false on success.
    ASSERT_FALSE(SavePreferences(Path("Cardix 97.cfg"), prefs));
    const ToolRun shown = Invoke({QStringLiteral("prefs"), Path("Cardix 97.cfg")});
    ASSERT_EQ(shown.status, Success);
    EXPECT_EQ(QJsonDocument::fromJson(shown.out).object().value(QStringLiteral("DefaultSort")).toInt(), 2);
    // Order matters here: the first save follows the file's no-backup setting, and only the
    // second, run with default preferences, leaves b.bak behind.
    ASSERT_EQ(Invoke({QStringLiteral("save"), Path("a.cxd"), Path("b.cxd"), QStringLiteral("--prefs"), Path("Cardix 97.cfg")}).status, Success);
    EXPECT_FALSE(QFile::exists(Path("b.bak")));
    ASSERT_EQ(Invoke({QStringLiteral("save"), Path("a.cxd"), Path("b.cxd")}).status, Success);
    EXPECT_TRUE(QFile::exists(Path("b.bak")));
}

// Each set of common options gives the same result before the command as after its arguments.
TEST_F(ToolTest, CommonOptionsBeforeOrAfterTheCommand)
{
    const QString json = Write("in.json", kEntries);
    // The book is written with the password and the date format placed before the command.
    ASSERT_EQ(Invoke({QStringLiteral("--password"), QStringLiteral("Secret"), QStringLiteral("--date-format"),
                      QStringLiteral("dd/MM/yyyy"), QStringLiteral("load"), json, Path("p.cxd")}).status, Success);
    TAppPreferences prefs;
    SetDefaults(prefs);
    prefs.NoConvAccent = true;
    ASSERT_FALSE(SavePreferences(Path("Cardix 97.cfg"), prefs));

    const QString password = QStringLiteral("--password"), secret = QStringLiteral("Secret");
    // Each set is tried before and after dump p.cxd, and the outputs must match byte for byte. The
    // second and third sets reach accent folding, one by option and one through a preferences file
    // with NoConvAccent.
    const QStringList optionSets[] = {
        {password, secret, QStringLiteral("--date-format"), QStringLiteral("MM/dd/yyyy")},
        {password, secret, QStringLiteral("--no-convert-accents"), QStringLiteral("--sort"), QStringLiteral("1")},
        {password, secret, QStringLiteral("--prefs"), Path("Cardix 97.cfg"), QStringLiteral("--sort"), QStringLiteral("1")},
    };
    const QStringList command = {QStringLiteral("dump"), Path("p.cxd")};
    for (const QStringList& options : optionSets) {
        SCOPED_TRACE(options.join(QLatin1Char(' ')).toStdString());
        const ToolRun before = Invoke(options + command);
        const ToolRun after = Invoke(command + options);
        ASSERT_EQ(before.status, Success) << before.err.toStdString();  // the password was taken
        EXPECT_EQ(before.out, after.out);
    }
    // The first set really applies its format: Birthday comes out month first.
    const ToolRun dated = Invoke(optionSets[0] + command);
    EXPECT_EQ(QJsonDocument::fromJson(dated.out).array().at(0).toObject().value(QStringLiteral("Birthday")).toString(),
              QStringLiteral("12/25/1960"));
    // Options may also be split, with some before the command and some after.
    const ToolRun split = Invoke({QStringLiteral("--date-format"), QStringLiteral("MM/dd/yyyy"), QStringLiteral("dump"),
                                  Path("p.cxd"), password, secret});
    EXPECT_EQ(split.out, dated.out);
    EXPECT_EQ(Invoke({password, secret}).status, UsageError);  // options without a command
}

TEST_F(ToolTest, ErrorsAndTheirStatus)
{
    // A plain book and one protected by abc, the latter for the merge case.
    ASSERT_EQ(Invoke({QStringLiteral("load"), Write("in.json", kEntries), Path("b.cxd")}).status, Success);
    ASSERT_EQ(Invoke({QStringLiteral("load"), Write("in.json", kEntries), Path("p.cxd"), QStringLiteral("--password"), QStringLiteral("abc")}).status, Success);
    // Each case gives the arguments, the expected status and a part of standard error. Usage
    // errors cover a missing command or argument, an unknown command or option, and a --sort of
    // 20. Data errors cover files that are not books (five bytes, missing, a device, a folder),
    // JSON the book cannot hold, a header-only book, a merge with a protected book without its
    // password, and a .cxi target.
    struct Case {
        QStringList args;
        int status;
        QString message;  // part of standard error
    } cases[] = {
        {{}, UsageError, QStringLiteral("usage")},
        {{QStringLiteral("frobnicate")}, UsageError, QStringLiteral("commande inconnue")},
        {{QStringLiteral("info")}, UsageError, QStringLiteral("nombre d'arguments")},
        {{QStringLiteral("dump"), QStringLiteral("x"), QStringLiteral("--sort"), QStringLiteral("20")}, UsageError, QStringLiteral("--sort")},
        {{QStringLiteral("info"), QStringLiteral("x"), QStringLiteral("--bogus")}, UsageError, QStringLiteral("option inconnue")},
        {{QStringLiteral("info"), Write("five", "abcde")}, DataError, QStringLiteral("Impossible d'ouvrir ce fichier")},
        {{QStringLiteral("info"), Path("missing.cxd")}, DataError, QStringLiteral("Impossible d'ouvrir ce fichier")},
        {{QStringLiteral("load"), Write("bad.json", R"([{"LastName": "Wang"}, {"Town": "北京"}])"), Path("o.cxd")},
         DataError, QStringLiteral("Entrée 2, champ Town")},
        {{QStringLiteral("load"), Write("key.json", R"([{"Nom": "x"}])"), Path("o.cxd")}, DataError, QStringLiteral("champ Nom")},
        {{QStringLiteral("load"), Write("empty.json", "[]"), Path("o.cxd")}, DataError, QStringLiteral("Aucune entrée")},
        {{QStringLiteral("load"), Write("broken.json", "[{"), Path("o.cxd")}, DataError, QStringLiteral("JSON")},
        {{QStringLiteral("info"), QStringLiteral("/dev/zero")}, DataError, QStringLiteral("Impossible d'ouvrir ce fichier")},
        {{QStringLiteral("info"), dir.path()}, DataError, QStringLiteral("Impossible d'ouvrir ce fichier")},
        {{QStringLiteral("dump"), Write("header.cxd", Header())}, DataError, QStringLiteral("Ce livret ne contient aucune entrée")},
        {{QStringLiteral("merge"), Write("header2.cxd", Header()), Path("b.cxd"), Path("o.cxd")},
         DataError, QStringLiteral("Ce livret ne contient aucune entrée")},
        {{QStringLiteral("merge"), Path("b.cxd"), Path("p.cxd"), Path("o.cxd")}, DataError, QStringLiteral("Mot de passe absent ou incorrect")},
        {{QStringLiteral("save"), Path("b.cxd"), Path("o.cxi")}, DataError, QStringLiteral("fichier d'options")},
    };
    // Every case that writes a book aims at o.cxd or o.cxi, so the two checks after the loop cover
    // them all.
    for (const auto& c : cases) {
        const ToolRun run = Invoke(c.args);
        EXPECT_EQ(run.status, c.status) << c.args.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
    }
    EXPECT_FALSE(QFile::exists(Path("o.cxd")));  // nothing half-written
    EXPECT_FALSE(QFile::exists(Path("o.cxi")));
}

// érables appears in Street2, CieName and Comment with different case; the two Roy Anne entries
// differ only by title or comment.
const QByteArray kSearched = R"([
  {"LastName": "Roy", "FirstName": "Anne", "Title": "Docteure"},
  {"LastName": "Abel", "FirstName": "Luc", "Street2": "app. 4, rue des Érables"},
  {"LastName": "Caron", "FirstName": "Zoé", "CieName": "Érables inc."},
  {"LastName": "Roy", "FirstName": "Anne", "Comment": "érables"}
])";

TEST_F(ToolTest, FindInTheSortedList)
{
    ASSERT_EQ(Invoke({QStringLiteral("load"), Write("in.json", kSearched), Path("b.cxd")}).status, Success);
    // By name: Abel 1, Caron 2, Roy 3 (the title), Roy 4 (the comment); by first name the Roys lead.
    const struct {
        QStringList options;
        int position;
        const char* field;
        const char* view;
    } hits[] = {
        {{}, 1, "Street2", "personal"},
        {{QStringLiteral("--fields"), QStringLiteral("Street1")}, 1, "Street2", "personal"},
        {{QStringLiteral("--from"), QStringLiteral("2")}, 2, "CieName", "company"},
        {{QStringLiteral("--fields"), QStringLiteral("CieName,Comment"), QStringLiteral("--from"), QStringLiteral("3")},
         4, "Comment", "personal"},
        {{QStringLiteral("--sort"), QStringLiteral("12")}, 2, "Comment", "personal"},
    };
    // Each row gives the options placed after the text, the expected one-based position in the
    // list, the field, and the personal or company view. With --fields CieName,Comment starting at
    // 3, the third entry (title only) is passed over for the fourth. Sorted by first name (--sort
    // 12), the Roy holding the comment is second. Naming Street1 still reports the hit in Street2.
    for (const auto& c : hits) {
        SCOPED_TRACE(c.options.join(QLatin1Char(' ')).toStdString());
        // The text is given in capitals and still matches the lower-case words, so the search
        // ignores case.
        const ToolRun run = Invoke(QStringList{QStringLiteral("find"), Path("b.cxd"), QStringLiteral("ÉRABLES")} + c.options);
        ASSERT_EQ(run.status, Success) << run.err.toStdString();
        const QJsonObject hit = QJsonDocument::fromJson(run.out).object();
        EXPECT_EQ(hit.value(QStringLiteral("position")).toInt(), c.position);
        EXPECT_EQ(hit.value(QStringLiteral("field")).toString(), QString::fromLatin1(c.field));
        EXPECT_EQ(hit.value(QStringLiteral("view")).toString(), QString::fromLatin1(c.view));
    }

    // No match after the start, and an empty text.
    for (const QStringList& args : {QStringList{QStringLiteral("docteur"), QStringLiteral("--from"), QStringLiteral("4")},
                                    QStringList{QString()}}) {
        // docteur matches only the third entry's title, which lies before the start at 4, and an
        // empty text matches nothing. Both runs still succeed, with null on standard output and
        // the end message on standard error.
        const ToolRun none = Invoke(QStringList{QStringLiteral("find"), Path("b.cxd")} + args);
        EXPECT_EQ(none.status, Success);
        EXPECT_EQ(none.out.trimmed(), "null");
        EXPECT_EQ(none.err.trimmed(), QStringLiteral("Fin de la recherche"));
    }

    // --preview lists the names, last name first, in sorted-list order; here all four entries are
    // listed, since each holds an e.
    const ToolRun preview = Invoke({QStringLiteral("find"), Path("b.cxd"), QStringLiteral("e"), QStringLiteral("--preview")});
    ASSERT_EQ(preview.status, Success);
    EXPECT_EQ(QJsonDocument::fromJson(preview.out).array(),
              QJsonArray({QStringLiteral("Abel Luc"), QStringLiteral("Caron Zoé"), QStringLiteral("Roy Anne"),
                          QStringLiteral("Roy Anne")}));

    // --from must lie between 1 and the entry count, here 4. Sex cannot be searched, and a second
    // text counts as an extra argument.
    const struct {
        QStringList args;
        int status;
        const char* message;
    } refused[] = {
        {{QStringLiteral("--fields"), QStringLiteral("Sex")}, UsageError, "champ exclu de la recherche : Sex"},
        {{QStringLiteral("--fields"), QStringLiteral("Nom")}, UsageError, "champ inconnu : Nom"},
        {{QStringLiteral("--from"), QStringLiteral("5")}, UsageError, "--from demande une position de 1 à 4"},
        {{QStringLiteral("--from"), QStringLiteral("0")}, UsageError, "--from"},
        {{QStringLiteral("x"), QStringLiteral("y")}, UsageError, "nombre d'arguments"},
    };
    for (const auto& c : refused) {
        const ToolRun run = Invoke(QStringList{QStringLiteral("find"), Path("b.cxd"), QStringLiteral("a")} + c.args);
        EXPECT_EQ(run.status, c.status) << c.message;
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.message))) << run.err.toStdString();
    }
    // A search text the book's character set cannot hold is a data error that names the character
    // and its code point.
    const ToolRun foreign = Invoke({QStringLiteral("find"), Path("b.cxd"), QStringLiteral("北")});
    EXPECT_EQ(foreign.status, DataError);
    EXPECT_TRUE(foreign.err.contains(QStringLiteral("« 北 » (U+5317) n'existe pas en Windows-1252"))) << foreign.err.toStdString();
}

TEST_F(ToolTest, ReplaceAllWritesTheBook)
{
    ASSERT_EQ(Invoke({QStringLiteral("load"), Write("in.json", kSearched), Path("b.cxd")}).status, Success);
    // érables matches in three entries, one field each, whatever the case; the result goes to
    // o.cxd and b.cxd is only read.
    const ToolRun run = Invoke({QStringLiteral("replace"), Path("b.cxd"), Path("o.cxd"), QStringLiteral("érables"),
                                QStringLiteral("Pins")});
    ASSERT_EQ(run.status, Success) << run.err.toStdString();
    const QJsonObject count = QJsonDocument::fromJson(run.out).object();
    EXPECT_EQ(count.value(QStringLiteral("entries")).toInt(), 3);
    EXPECT_EQ(count.value(QStringLiteral("fields")).toInt(), 3);
    // The replacement is written as given, so Érables in the street and the company name also
    // becomes Pins.
    const QJsonArray entries = QJsonDocument::fromJson(Invoke({QStringLiteral("dump"), Path("o.cxd")}).out).array();
    ASSERT_EQ(entries.size(), 4);  // in file order
    EXPECT_EQ(entries.at(1).toObject().value(QStringLiteral("Street2")).toString(), QStringLiteral("app. 4, rue des Pins"));
    EXPECT_EQ(entries.at(2).toObject().value(QStringLiteral("CieName")).toString(), QStringLiteral("Pins inc."));
    EXPECT_EQ(entries.at(3).toObject().value(QStringLiteral("Comment")).toString(), QStringLiteral("Pins"));

    // From the third of the list by name, in the company name only: nothing there.
    const ToolRun later = Invoke({QStringLiteral("replace"), Path("b.cxd"), Path("p.cxd"), QStringLiteral("érables"),
                                  QStringLiteral("Pins"), QStringLiteral("--from"), QStringLiteral("3"),
                                  QStringLiteral("--fields"), QStringLiteral("CieName")});
    ASSERT_EQ(later.status, Success);
    // Starting at position 3 of the name order leaves only the two Roy entries, and neither has a
    // company name. Nothing is replaced, yet p.cxd is still written and dumps like b.cxd.
    EXPECT_EQ(QJsonDocument::fromJson(later.out).object().value(QStringLiteral("entries")).toInt(), 0);
    EXPECT_EQ(Invoke({QStringLiteral("dump"), Path("p.cxd")}).out, Invoke({QStringLiteral("dump"), Path("b.cxd")}).out);
    // A replacement holding a character the book cannot store is refused before anything is
    // written.
    EXPECT_EQ(Invoke({QStringLiteral("replace"), Path("b.cxd"), Path("q.cxd"), QStringLiteral("a"), QStringLiteral("€ ✓")}).status,
              DataError);
    EXPECT_FALSE(QFile::exists(Path("q.cxd")));
}

// Every value that would not be stored as written is refused, naming the entry and the field.
TEST_F(ToolTest, LoadRefusesWhatItWouldChange)
{
    // Twelve trues, the count the flags array must have.
    const QByteArray twelve = "[true, true, true, true, true, true, true, true, true, true, true, true]";
    // Each bad value sits in a second entry after a valid one, so every message must name Entrée
    // 2. For the flags: one case has 3 values; twelve.chopped(1) drops the closing bracket and ,
    // true] adds a 13th; replacing true] puts the number 1 in the last place.
    const struct {
        QByteArray entry;
        const char* where;
    } cases[] = {
        {R"({"Comment": "avant\u0000après"})", "Entrée 2, champ Comment"},
        {R"({"CieComment": "\u0000"})", "Entrée 2, champ CieComment"},
        {R"({"Sex": 1.5})", "Entrée 2, champ Sex"},
        {R"({"Sex": 2147483648})", "Entrée 2, champ Sex"},
        {R"({"Sex": -2147483649})", "Entrée 2, champ Sex"},
        {R"({"Sex": "1"})", "Entrée 2, champ Sex"},
        {R"({"Flags": [true, false, true]})", "Entrée 2, champ Flags"},
        {R"({"Flags": )" + twelve.chopped(1) + R"(, true]})", "Entrée 2, champ Flags"},
        {R"({"Flags": )" + QByteArray(twelve).replace("true]", "1]") + "}", "Entrée 2, champ Flags"},
        {R"({"Nom": "x"})", "Entrée 2, champ Nom"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry.toStdString());
        // in.json is rewritten for each case, and o.cxd is checked after every case, so each
        // single failure must leave no partial book.
        const QString json = Write("in.json", "[{\"LastName\": \"Roy\"}, " + c.entry + "]");
        const ToolRun run = Invoke({QStringLiteral("load"), json, Path("o.cxd")});
        EXPECT_EQ(run.status, DataError);
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.where))) << run.err.toStdString();
        EXPECT_FALSE(QFile::exists(Path("o.cxd")));
    }

    // What is accepted comes back as written: every 32-bit Sex, a zero outside the comments.
    const QString json = Write("ok.json", R"([{"Sex": -2147483648, "Title": "a\u0000b", "Flags": )" + twelve
                                              + R"(}, {"Sex": 2147483647}])");
    ASSERT_EQ(Invoke({QStringLiteral("load"), json, Path("ok.cxd")}).status, Success);
    const QJsonArray entries = QJsonDocument::fromJson(Invoke({QStringLiteral("dump"), Path("ok.cxd")}).out).array();
    EXPECT_EQ(entries.at(0).toObject().value(QStringLiteral("Sex")).toDouble(), -2147483648.0);
    // The zero byte inside Title survives the round trip, while the same byte in either comment
    // field is refused above.
    EXPECT_EQ(entries.at(0).toObject().value(QStringLiteral("Title")).toString(), QStringLiteral("a") + QChar(0) + QStringLiteral("b"));
    EXPECT_EQ(entries.at(1).toObject().value(QStringLiteral("Sex")).toDouble(), 2147483647.0);
}

// The birthday message of a pinned day, for the list in the order the book opens in.
TEST_F(ToolTest, BirthdaysMessage)
{
    // Dates are read and written day first in every run here.
    const QString dates[] = {QStringLiteral("--date-format"), QStringLiteral("dd/MM/yyyy")};
    ASSERT_EQ(Invoke({QStringLiteral("load"), Write("in.json", R"([
      {"LastName": "Zola", "FirstName": "Luc", "Town": "Amos", "Birthday": "16/06/1980"},
      {"LastName": "Abel", "FirstName": "Zoé", "Town": "Sorel", "Birthday": "15/06/1990"},
      {"LastName": "Caron", "FirstName": "Léa", "Town": "Québec", "Birthday": "18/06/1985"}])"), Path("b.cxd"), dates[0], dates[1]}).status, Success);
    // town.cfg sorts by town with the reminder on; off.cfg is the same with the reminder off.
    TAppPreferences prefs;
    SetDefaults(prefs);
    prefs.DefaultSort = 2;  // by town
    ASSERT_FALSE(SavePreferences(Path("town.cfg"), prefs));
    prefs.cbBDayReminder = false;
    ASSERT_FALSE(SavePreferences(Path("off.cfg"), prefs));

    // With today pinned at 2024-06-15, Zola is 1 day away and turns 44 (2024 − 1980). Abel is
    // today and turns 34, and Caron is 3 days away and turns 39.
    const QString zola = QStringLiteral("DANS 1 JOUR: Luc Zola a son anniversaire le 16/06/1980 (age: 44)\r\n");
    const QString abel = QStringLiteral("AJOURD'HUI: Zoé Abel a son anniversaire le 15/06/1990 (age: 34)\r\n");
    const QString caron = QStringLiteral("DANS 3 JOURS: Léa Caron a son anniversaire le 18/06/1985 (age: 39)\r\n");
    const QString town = QStringLiteral("--prefs"), townFile = Path("town.cfg"), offFile = Path("off.cfg");
    // By town the order is Amos (Zola), Québec (Caron), Sorel (Abel); by name it is Abel, Caron,
    // Zola. The default window takes 1 day but not 3, and --days 3 with --no-today drops Abel and
    // adds Caron. With the reminder off nothing prints unless --check is given, and --days 0 with
    // --no-today leaves nothing.
    const struct {
        QStringList options;
        QString announcements;
    } cases[] = {
        {{town, townFile}, zola + abel},
        {{}, abel + zola},
        {{town, townFile, QStringLiteral("--no-today"), QStringLiteral("--days"), QStringLiteral("3")}, zola + caron},
        {{town, offFile}, QString()},
        {{town, offFile, QStringLiteral("--no-today"), QStringLiteral("--check")}, zola + caron + abel},
        {{QStringLiteral("--days"), QStringLiteral("0"), QStringLiteral("--no-today")}, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options.join(QLatin1Char(' ')).toStdString());
        const ToolRun run = Invoke(QStringList{QStringLiteral("birthdays"), Path("b.cxd"), QStringLiteral("--today"),
                                               QStringLiteral("2024-06-15"), dates[0], dates[1]} + c.options);
        ASSERT_EQ(run.status, Success) << run.err.toStdString();
        // An empty list prints nothing at all, not even the heading.
        EXPECT_EQ(QString::fromUtf8(run.out),
                  c.announcements.isEmpty() ? QString()
                                            : QStringLiteral("Il y a les anniversaires suivants:\r\n\r\n") + c.announcements);
    }
    EXPECT_EQ(Invoke({QStringLiteral("birthdays"), Path("b.cxd")}).status, UsageError);  // no --today
    // --today takes only the year-month-day form.
    EXPECT_EQ(Invoke({QStringLiteral("birthdays"), Path("b.cxd"), QStringLiteral("--today"), QStringLiteral("15/06/2024")}).status,
              UsageError);
    EXPECT_EQ(Invoke({QStringLiteral("birthdays"), Path("none.cxd"), QStringLiteral("--today"), QStringLiteral("2024-06-15")}).status,
              DataError);
}

TEST_F(ToolTest, AddressAsCopied)
{
    ASSERT_EQ(Invoke({QStringLiteral("load"), Write("in.json", R"([
      {"LastName": "Zola", "FirstName": "Luc", "Street1": "12 rue Principale", "Town": "Montréal", "Province": "QC",
       "PostalCode": "H2X 1Y4", "CieName": "Acme", "CieTown": "Laval", "CieProvince": "QC", "CiePostalCode": "H7A 1A1",
       "CieCountry": "Canada"},
      {"LastName": "Abel", "Town": "Sorel"}])"), Path("b.cxd")}).status, Success);
    // By name Abel is 1 and Zola 2.
    const QStringList zola = {QStringLiteral("address"), Path("b.cxd"), QStringLiteral("--position"), QStringLiteral("2")};
    const ToolRun personal = Invoke(zola);
    ASSERT_EQ(personal.status, Success) << personal.err.toStdString();
    // The personal address ends with CR LF and puts a comma after the town; the company address
    // has neither.
    EXPECT_EQ(QString::fromUtf8(personal.out), QStringLiteral("Zola Luc\r\n12 rue Principale\r\nMontréal, QC H2X 1Y4\r\n"));
    EXPECT_EQ(QString::fromUtf8(Invoke(zola + QStringList{QStringLiteral("--company")}).out),
              QStringLiteral("Acme\r\nLaval QC H7A 1A1\r\nCanada"));
    // By town, Montréal comes before Sorel.
    EXPECT_EQ(Invoke({QStringLiteral("address"), Path("b.cxd"), QStringLiteral("--position"), QStringLiteral("1"),
                      QStringLiteral("--sort"), QStringLiteral("2")}).out,
              Invoke(zola).out);
    // --position is required and must lie within the two entries.
    EXPECT_EQ(Invoke({QStringLiteral("address"), Path("b.cxd")}).status, UsageError);
    EXPECT_EQ(Invoke({QStringLiteral("address"), Path("b.cxd"), QStringLiteral("--position"), QStringLiteral("3")}).status,
              UsageError);
}

TEST_F(ToolTest, DialWithoutCalling)
{
    ASSERT_EQ(Invoke({QStringLiteral("load"), Write("in.json", R"([{"LastName": "Côté", "FirstName": "Zoé", "Phone1": "555-1234"}])"),
                      Path("b.cxd")}).status, Success);
    TAppPreferences prefs;
    SetDefaults(prefs);
    prefs.DialPrefixActive = true;
    // Built then moved in: assigning the literals trips GCC 12's -Wrestrict false positive here.
    prefs.DialPrefix = std::string("9,");
    // --prefix 2 picks DialPrefixes[1], so the number dialed is 9, then 1, then 555-1234, which
    // gives 9,1555-1234.
    prefs.DialPrefixes[1] = std::string(1, '1');
    ASSERT_FALSE(SavePreferences(Path("dial.cfg"), prefs));
    const QStringList dial = {QStringLiteral("dial"), Path("b.cxd"), QStringLiteral("--position"), QStringLiteral("1"),
                              QStringLiteral("--prefs"), Path("dial.cfg"), QStringLiteral("--field")};

    const ToolRun run = Invoke(dial + QStringList{QStringLiteral("Phone1"), QStringLiteral("--prefix"), QStringLiteral("2")});
    ASSERT_EQ(run.status, Success) << run.err.toStdString();
    const QJsonObject call = QJsonDocument::fromJson(run.out).object();
    EXPECT_EQ(call.value(QStringLiteral("dial")).toString(), QStringLiteral("9,1555-1234"));
    EXPECT_EQ(call.value(QStringLiteral("party")).toString(), QStringLiteral("Côté Zoé"));
    EXPECT_EQ(call.value(QStringLiteral("log")).toString(), QStringLiteral("a fait un appel à: 9,1555-1234 (Côté Zoé)"));

    // An empty Phone2 gives null, and the run still succeeds.
    EXPECT_EQ(Invoke(dial + QStringList{QStringLiteral("Phone2")}).out.trimmed(), "null");
    // Fax is refused as a field to dial, and prefix 7 is refused.
    EXPECT_EQ(Invoke(dial + QStringList{QStringLiteral("Fax")}).status, UsageError);
    EXPECT_EQ(Invoke(dial + QStringList{QStringLiteral("Phone1"), QStringLiteral("--prefix"), QStringLiteral("7")}).status,
              UsageError);
}

TEST_F(ToolTest, PrintTheAddressBookToPdf)
{
    const QString json = Write("print.json", R"([
      {"LastName": "Bélanger", "Flags": [true, false, false, false, false, false, false, false, false, false, false, false]},
      {"LastName": "Côté"},
      {"LastName": "Dion", "Flags": [false, false, false, true, false, false, false, false, false, false, false, false]}
    ])");
    ASSERT_EQ(Invoke({QStringLiteral("load"), json, Path("p.cxd")}).status, Success);
    // Pages whose PDF objects are pages, not the page tree.
    auto pdfPages = [this] {
        QFile f(Path("p.pdf"));
        if (!f.open(QIODevice::ReadOnly))
            return -1;
        const QByteArray bytes = f.readAll();
        // /Type /Page also matches inside /Type /Pages, so the page-tree count is taken off.
        return int(bytes.count("/Type /Page") - bytes.count("/Type /Pages"));
    };
    struct Case {
        QStringList extra;
        int pages, printed;
        const char* lastPrinted;
    };
    // Every case writes the same p.pdf, which is read back after its run. pages is the document's
    // page count and printed the number of pages written; --filter takes flag numbers, so 13 is
    // refused below.
    const Case cases[] = {
        {{QStringLiteral("--filter"), QStringLiteral("1,4")}, 3, 3, "BD"},
        {{QStringLiteral("--letters"), QStringLiteral("c")}, 4, 1, "C"},
        {{QStringLiteral("--pages"), QStringLiteral("1-1")}, 4, 1, ""},
    };
    for (const Case& c : cases) {
        const ToolRun run = Invoke(QStringList{QStringLiteral("print"), Path("p.cxd"), QStringLiteral("--style"), QStringLiteral("2"),
                                               QStringLiteral("--pdf"), Path("p.pdf")} + c.extra);
        ASSERT_EQ(run.status, Success) << run.err.toStdString();
        const QJsonObject object = QJsonDocument::fromJson(run.out).object();
        EXPECT_EQ(object.value(QStringLiteral("pages")).toInt(), c.pages) << c.extra.join(u' ').toStdString();
        EXPECT_EQ(object.value(QStringLiteral("printed")).toInt(), c.printed);
        EXPECT_EQ(object.value(QStringLiteral("lastPrinted")).toString(), QString::fromLatin1(c.lastPrinted));
        EXPECT_EQ(pdfPages(), c.printed);
    }

    // Styles run from 1 to 6.
    const ToolRun other = Invoke({QStringLiteral("print"), Path("p.cxd"), QStringLiteral("--style"), QStringLiteral("7"),
                                  QStringLiteral("--pdf"), Path("q.pdf")});
    EXPECT_EQ(other.status, UsageError);
    EXPECT_TRUE(other.err.contains(QStringLiteral("--style demande un style de 1 à 6"))) << other.err.toStdString();
    EXPECT_EQ(Invoke({QStringLiteral("print"), Path("p.cxd"), QStringLiteral("--style"), QStringLiteral("2"),
                      QStringLiteral("--pdf"), Path("q.pdf"), QStringLiteral("--filter"), QStringLiteral("13")})
                  .status,
              UsageError);
}

TEST_F(ToolTest, EnvelopeCopiesArePagesOfOnePdf)
{
    ASSERT_EQ(Invoke({QStringLiteral("load"), Write("env.json", R"([
      {"LastName": "Zola", "FirstName": "Luc", "Town": "Montréal"}, {"LastName": "Abel"}])"), Path("e.cxd")}).status,
              Success);
    // By name Abel is 1 and Zola 2, so the envelope goes to Zola.
    const QStringList envelope = {QStringLiteral("envelope"), Path("e.cxd"), QStringLiteral("--position"),
                                  QStringLiteral("2"), QStringLiteral("--pdf"), Path("e.pdf")};
    const ToolRun run = Invoke(envelope + QStringList{QStringLiteral("--copies"), QStringLiteral("3"), QStringLiteral("--format"),
                                                      QStringLiteral("2"), QStringLiteral("--dest"), QStringLiteral("bus")});
    ASSERT_EQ(run.status, Success) << run.err.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(run.out).object().value(QStringLiteral("copies")).toInt(), 3);
    QFile pdf(Path("e.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    // Three copies make three pages of the one PDF.
    EXPECT_EQ(bytes.count("/Type /Page") - bytes.count("/Type /Pages"), 3);
    // Closed so that the same QFile can be opened again after the next run.
    pdf.close();

    // No copy prints nothing: the earlier PDF stays as it was.
    const ToolRun none = Invoke(envelope + QStringList{QStringLiteral("--copies"), QStringLiteral("0")});
    ASSERT_EQ(none.status, Success) << none.err.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(none.out).object().value(QStringLiteral("copies")).toInt(), 0);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // Zero copies succeeds but writes nothing, so the file still holds the three-page PDF.
    EXPECT_EQ(pdf.readAll(), bytes);

    // A format of 3, a sender of moi and a negative copy count are each usage errors.
    for (const QStringList& wrong : {QStringList{QStringLiteral("--format"), QStringLiteral("3")},
                                     QStringList{QStringLiteral("--sender"), QStringLiteral("moi")},
                                     QStringList{QStringLiteral("--copies"), QStringLiteral("-1")}})
        EXPECT_EQ(Invoke(envelope + wrong).status, UsageError) << wrong.join(u' ').toStdString();
    // Without --pdf the envelope command is refused.
    EXPECT_EQ(Invoke({QStringLiteral("envelope"), Path("e.cxd"), QStringLiteral("--position"), QStringLiteral("1")}).status,
              UsageError);
    // --copies belongs to envelope, and address refuses it.
    EXPECT_EQ(Invoke({QStringLiteral("address"), Path("e.cxd"), QStringLiteral("--position"), QStringLiteral("1"),
                      QStringLiteral("--copies"), QStringLiteral("2")}).status,
              UsageError);
}

// A pipe given as the file to import is refused at once: nothing waits for a writer, not even the
// delimiter's detection.
TEST_F(ToolTest, ImportsRefuseAPipeAtOnce)
{
    const QString fifo = Path("tube.csv");
    // Opening a FIFO for reading blocks until a writer appears, so a tool that tried to read it
    // would hang this test rather than fail it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QStringList& args : {QStringList{QStringLiteral("import-csv"), fifo, Path("t.cxd"), QStringLiteral("--map"),
                                                QStringLiteral("1=LastName")},
                                    QStringList{QStringLiteral("import-vcard"), fifo, Path("t.cxd")}}) {
        const ToolRun run = Invoke(args);
        EXPECT_EQ(run.status, DataError) << args.first().toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("ce n'est pas un fichier ordinaire"))) << run.err.toStdString();
    }
    // Neither import leaves a book behind.
    EXPECT_FALSE(QFile::exists(Path("t.cxd")));
}

TEST_F(ToolTest, ImportCsvWritesTheBookTerminerBuildsAndSummarisesIt)
{
    // UTF-8 input whose second line ends with a character outside the book's set and leaves its
    // WebSite cell empty.
    const QString csv = Write("in.csv", "Roy;Jean;www.roy.ca;L\xC3\xA9vis\n"
                                        "\xC3\x89mond;Zo\xC3\xA9;;Montr\xC3\xA9" "al \xE2\x98\x83\n");
    // --map pairs one-based columns with fields, given by name or by number as in 2=2.
    const ToolRun run = Invoke({QStringLiteral("import-csv"), csv, Path("i.cxd"), QStringLiteral("--map"),
                                QStringLiteral("1=LastName,2=2,3=WebSite,4=Town"), QStringLiteral("--delimiter"),
                                QStringLiteral(";")});
    ASSERT_EQ(run.status, Success) << run.err.toStdString();
    const QJsonObject summary = QJsonDocument::fromJson(run.out).object();
    EXPECT_EQ(summary.value(QStringLiteral("entries")).toInt(), 2);
    const QJsonArray notices = summary.value(QStringLiteral("notices")).toArray();
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices.at(0).toString().startsWith(QStringLiteral("Ligne 2, colonne 4")));
    // The notice is also written to standard error, one per line.
    EXPECT_EQ(run.err, notices.at(0).toString() + QLatin1Char('\n'));

    const ToolRun dump = Invoke({QStringLiteral("dump"), Path("i.cxd"), QStringLiteral("--sort"), QStringLiteral("1")});
    ASSERT_EQ(dump.status, Success);
    const QJsonArray entries = QJsonDocument::fromJson(dump.out).array();
    ASSERT_EQ(entries.size(), 2);
    const QJsonObject emond = entries.at(0).toObject();
    EXPECT_EQ(emond.value(QStringLiteral("LastName")).toString(), QString::fromUtf8("Émond"));
    EXPECT_EQ(emond.value(QStringLiteral("WebSite")).toString(), QStringLiteral("http://"));
    EXPECT_EQ(emond.value(QStringLiteral("Town")).toString(), QString::fromUtf8("Montréal ?"));
    EXPECT_EQ(entries.at(1).toObject().value(QStringLiteral("WebSite")).toString(), QStringLiteral("www.roy.ca"));

    struct Refused {
        QStringList args;
        int status;
    };
    const QString out = Path("j.cxd");
    // The usage errors are: no --map, a reserved field, column 0, field 33, --encoding latin1, and
    // --map on another command. The data errors depend on the files: column 9 lies beyond the
    // CSV's four columns, and the CSV may be missing.
    const Refused refused[] = {
        {{QStringLiteral("import-csv"), csv, out}, UsageError},
        {{QStringLiteral("import-csv"), csv, out, QStringLiteral("--map"), QStringLiteral("1=ReservedText")}, UsageError},
        {{QStringLiteral("import-csv"), csv, out, QStringLiteral("--map"), QStringLiteral("0=1")}, UsageError},
        {{QStringLiteral("import-csv"), csv, out, QStringLiteral("--map"), QStringLiteral("1=33")}, UsageError},
        {{QStringLiteral("import-csv"), csv, out, QStringLiteral("--map"), QStringLiteral("1=1"), QStringLiteral("--encoding"),
          QStringLiteral("latin1")},
         UsageError},
        {{QStringLiteral("dump"), Path("i.cxd"), QStringLiteral("--map"), QStringLiteral("1=1")}, UsageError},
        {{QStringLiteral("import-csv"), csv, out, QStringLiteral("--map"), QStringLiteral("9=1")}, DataError},
        {{QStringLiteral("import-csv"), Path("absent.csv"), out, QStringLiteral("--map"), QStringLiteral("1=1")}, DataError},
    };
    for (const Refused& r : refused)
        EXPECT_EQ(Invoke(r.args).status, r.status) << r.args.join(u' ').toStdString();
    // None of the refused runs writes j.cxd.
    EXPECT_FALSE(QFile::exists(out));
}

TEST_F(ToolTest, ExportCsvAndText)
{
    ASSERT_EQ(Invoke({QStringLiteral("load"), Write("in.json", kEntries), Path("b.cxd")}).status, Success);
    // --headers adds a first line of column names, and --sort 12 orders by first name.
    const ToolRun csv = Invoke({QStringLiteral("export"), QStringLiteral("csv"), Path("b.cxd"), Path("b.csv"),
                                QStringLiteral("--headers"), QStringLiteral("--sort"), QStringLiteral("12")});
    ASSERT_EQ(csv.status, Success) << csv.err.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(csv.out).object().value(QStringLiteral("entries")).toInt(), 3);
    QFile file(Path("b.csv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_EQ(lines.size(), 5);  // the header, three entries, nothing after the last CR LF
    // The file is checked as raw bytes, since the CSV is written in a single-byte encoding and not
    // in UTF-8.
    EXPECT_TRUE(lines.at(0).startsWith("\"Nom de famille\",\"Pr\xE9nom\","));
    // Sorted by first name: the entry without one first, then Œuvre, then Zoé.
    EXPECT_TRUE(lines.at(1).startsWith("\"B\xE9langer\",,")) << lines.at(1).toStdString();
    EXPECT_TRUE(lines.at(2).startsWith(",\"\x8Cuvre\",")) << lines.at(2).toStdString();
    // The two-line comment is written on one line, its CR LF replaced by a space, and Sex 2 is
    // written as Femme.
    EXPECT_TRUE(lines.at(3).contains(" ligne 1 ligne 2\",,\"Femme\",")) << lines.at(3).toStdString();

    const ToolRun text = Invoke({QStringLiteral("export"), QStringLiteral("text"), Path("b.cxd"), Path("b.txt")});
    ASSERT_EQ(text.status, Success) << text.err.toStdString();
    // Each entry adds the same number of bytes to the text export, so three entries give three
    // times that amount.
    EXPECT_EQ(QFileInfo(Path("b.txt")).size(), 3 * (5925 + 2));

    struct Refused {
        QStringList args;
        int status;
        const char* says;
    };
    // The last three refusals target the book itself, its .cxi and its .bak. The book's bytes are
    // read first, so the check after the loop can show that no run changed it.
    const Refused refused[] = {
        {{QStringLiteral("export"), QStringLiteral("xls"), Path("b.cxd"), Path("x")}, UsageError, "format d'exportation inconnu : xls (formats : "},
        {{QStringLiteral("export"), QStringLiteral("csv"), Path("b.cxd")}, UsageError, "nombre d'arguments"},
        {{QStringLiteral("dump"), Path("b.cxd"), QStringLiteral("--headers")}, UsageError, "--headers"},
        {{QStringLiteral("export"), QStringLiteral("text"), Path("b.cxd"), Path("b.csv/x.txt")}, DataError,
         "Impossible d'\xC3\xA9" "crire le fichier"},
        {{QStringLiteral("export"), QStringLiteral("csv"), Path("absent.cxd"), Path("y.csv")}, DataError, ""},
        // The open book, its options file and its backup are never an export's target.
        {{QStringLiteral("export"), QStringLiteral("text"), Path("b.cxd"), Path("b.cxd")}, DataError, "c'est le phone book ouvert"},
        {{QStringLiteral("export"), QStringLiteral("vcard"), Path("b.cxd"), Path("b.cxi")}, DataError, "c'est le phone book ouvert"},
        {{QStringLiteral("export"), QStringLiteral("xlsx"), Path("b.cxd"), Path("b.bak")}, DataError, "c'est le phone book ouvert"},
    };
    const QByteArray book = [this] {
        QFile f(Path("b.cxd"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    for (const Refused& r : refused) {
        const ToolRun run = Invoke(r.args);
        EXPECT_EQ(run.status, r.status) << r.args.join(u' ').toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(r.says))) << run.err.toStdString();
    }
    // The refused CSV export to y.csv leaves no file.
    EXPECT_FALSE(QFile::exists(Path("y.csv")));
    QFile after(Path("b.cxd"));
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), book);
}

// A backup that cannot be made (a folder holds its name) is said, and the book is still saved.
TEST_F(ToolTest, ASaveWithoutItsBackupSaysSo)
{
    ASSERT_EQ(Invoke({QStringLiteral("load"), Write("in.json", kEntries), Path("b.cxd")}).status, Success);
    // A folder named b.bak stops the backup copy from being made.
    ASSERT_TRUE(QDir().mkdir(Path("b.bak")));
    const ToolRun run = Invoke({QStringLiteral("save"), Path("b.cxd"), Path("b.cxd")});
    EXPECT_EQ(run.status, Success);
    // The save still succeeds, and standard error holds the backup message followed by the system
    // text for EISDIR.
    EXPECT_EQ(run.err, QString::fromUtf8("la copie de sauvegarde n'a pas pu être faite: ") + qt_error_string(EISDIR) + u'\n');
}

TEST_F(ToolTest, ExportNetscapeAddressBookAndBookmarks)
{
    // Names with <, & and >, and a company name with quotes, check HTML escaping; Abel has only a
    // company e-mail.
    const QByteArray entries = R"([
  {"LastName": "Roy <&>", "FirstName": "Jean", "EMail": "j@roy.ca", "WebSite": "http://roy.ca/?a&b", "Town": "Laval"},
  {"LastName": "Abel", "CieEMail": "info@abel.ca", "CieName": "Abel \"et fils\""}
])";
    ASSERT_EQ(Invoke({QStringLiteral("load"), Write("n.json", entries), Path("n.cxd")}).status, Success);
    const ToolRun cards = Invoke({QStringLiteral("export"), QStringLiteral("addressbook"), Path("n.cxd"), Path("a.htm")});
    ASSERT_EQ(cards.status, Success) << cards.err.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(cards.out).object().value(QStringLiteral("entries")).toInt(), 2);
    QFile address(Path("a.htm"));
    ASSERT_TRUE(address.open(QIODevice::ReadOnly));
    const QByteArray html = address.readAll();
    // In the order the book opens in: Abel's company card (its site the new entry's "http://"), then Roy's card.
    const qsizetype abel = html.indexOf("<DT><A HREF=\"mailto:info@abel.ca\" NICKNAME=\"AbeletfilsAbel\"> Abel , Travail: Abel &quot;et fils&quot;</A>\r\n"
                                        "<DD>Le site web de la compagnie est http://\r\n");
    const qsizetype roy = html.indexOf("<DT><A HREF=\"mailto:j@roy.ca\" NICKNAME=\"JeanRoy\">Jean Roy &lt;&amp;&gt;</A>\r\n"
                                       "<DD>Demeure \xE0 Laval. Son site web est http://roy.ca/?a&amp;b\r\n");
    // indexOf gives -1 when the text is missing, so > 0 means Abel's card was found after the
    // file's start, and Roy's must come later.
    EXPECT_GT(abel, 0) << html.toStdString();
    EXPECT_GT(roy, abel) << html.toStdString();

    // An existing bookmarks file, to which the export must add a folder after its last entry.
    const QByteArray bookmarks = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\r\n<DL><p>\r\n<DT><A HREF=\"http://a/\">A</A>\r\n</DL><p>\r\n";
    const QString file = Write("bookmark.htm", bookmarks);
    const ToolRun marks = Invoke({QStringLiteral("export"), QStringLiteral("bookmarks"), Path("n.cxd"), file,
                                  QStringLiteral("--date-format"), QStringLiteral("yyyy-MM-dd")});
    ASSERT_EQ(marks.status, Success) << marks.err.toStdString();
    QFile marked(file);
    ASSERT_TRUE(marked.open(QIODevice::ReadOnly));
    const QByteArray folder = marked.readAll();
    // The folder name holds today's date in the --date-format pattern, so the expected start is
    // built from the current date.
    const QByteArray head = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\r\n<DL><p>\r\n<DT><A HREF=\"http://a/\">A</A>\r\n"
                            "<DT><H3 ADD_DATE=\"000000000\">Mes adresses (CX97) (" + QDate::currentDate().toString(u"yyyy-MM-dd").toLatin1();
    EXPECT_TRUE(folder.startsWith(head)) << folder.toStdString();
    EXPECT_TRUE(folder.contains("<DT><A HREF=\"http://roy.ca/?a&amp;b\" ADD_DATE=\"000000000\" LAST_VISIT=\"0\" "
                                "LAST_MODIFIED=\"0\">Jean Roy &lt;&amp;&gt;</A>\r\n<DD>Demeure \xE0 Laval. Son E-Mail est j@roy.ca\r\n</DL><p>\r\n</DL><p>\r\n"));

    // The bookmarks export needs an existing file and does not create one.
    const ToolRun missing = Invoke({QStringLiteral("export"), QStringLiteral("bookmarks"), Path("n.cxd"), Path("absent.htm")});
    EXPECT_EQ(missing.status, DataError);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("Impossible de trouver: "))) << missing.err.toStdString();
    EXPECT_FALSE(QFile::exists(Path("absent.htm")));
}

TEST_F(ToolTest, ExportFavoritesAndNicknamesIntoTheirFolders)
{
    const QByteArray entries = R"([
  {"LastName": "Roy", "FirstName": "Jean", "EMail": "j@roy.ca", "WebSite": "www.roy.ca", "CieName": "Acme",
   "CieWebSite": "www.acme.com", "Comment": "un\r\ndeux"},
  {"LastName": "O'Neil?", "FirstName": "Jean-Luc", "EMail": "jl@oneil.ie"}
])";
    ASSERT_EQ(Invoke({QStringLiteral("load"), Write("f.json", entries), Path("f.cxd")}).status, Success);
    // The target folder must exist. The export creates a Mes adresses (CX97) folder inside it with
    // one .url file per web site, which gives two here, both from Roy.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Favoris")));
    const ToolRun favorites = Invoke({QStringLiteral("export"), QStringLiteral("favorites"), Path("f.cxd"), Path("Favoris")});
    ASSERT_EQ(favorites.status, Success) << favorites.err.toStdString();
    const QJsonObject summary = QJsonDocument::fromJson(favorites.out).object();
    EXPECT_EQ(summary.value(QStringLiteral("entries")).toInt(), 2);
    EXPECT_EQ(summary.value(QStringLiteral("shortcuts")).toInt(), 2);
    QFile shortcut(Path("Favoris/Mes adresses (CX97)/Jean Roy, Travail,  Acme.url"));
    ASSERT_TRUE(shortcut.open(QIODevice::ReadOnly));
    EXPECT_EQ(shortcut.readAll(), "[InternetShortcut]\r\nURL=www.acme.com\r\nIconIndex=0\r\nHotKey=0\r\n");

    // The nicknames export writes into the given folder's Nickname subfolder, which must already
    // exist.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Eudora/Nickname")));
    const ToolRun nicknames = Invoke({QStringLiteral("export"), QStringLiteral("nicknames"), Path("f.cxd"), Path("Eudora")});
    ASSERT_EQ(nicknames.status, Success) << nicknames.err.toStdString();
    QFile nickname(Path("Eudora/Nickname/Mes adresses (CX97).txt"));
    ASSERT_TRUE(nickname.open(QIODevice::ReadOnly));
    // Entries follow name order, O'Neil? before Roy, and the comment's CR LF is written as two \3
    // bytes after the name in the note.
    EXPECT_EQ(nickname.readAll(), "alias \"Jean-Luc O'Neil?\" jl@oneil.ie,\r\nnote \"Jean-Luc O'Neil?\" <name:Jean-Luc O'Neil?>\r\n"
                                  "alias \"Jean Roy\" j@roy.ca,\r\nnote \"Jean Roy\" <name:Jean Roy>un\3\3" "deux\r\n\r\n");

    // favorites cannot create its folder under a missing target, and nicknames refuses a folder
    // that has no Nickname subfolder.
    const struct {
        const char* format;
        QString out;
        const char* says;
    } refused[] = {
        {"favorites", Path("absent"), "Impossible de cr\xC3\xA9" "er le dossier "},
        {"nicknames", Path("Favoris"), "Impossible de trouver le chemin \"Nickname\""},
    };
    for (const auto& r : refused) {
        const ToolRun run = Invoke({QStringLiteral("export"), QString::fromLatin1(r.format), Path("f.cxd"), r.out});
        EXPECT_EQ(run.status, DataError) << r.format;
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(r.says))) << run.err.toStdString();
    }
}

TEST_F(ToolTest, ExportXlsxWritesTheWorkbook)
{
    ASSERT_EQ(Invoke({QStringLiteral("load"), Write("in.json", kEntries), Path("b.cxd")}).status, Success);
    const ToolRun run = Invoke({QStringLiteral("export"), QStringLiteral("xlsx"), Path("b.cxd"), Path("b.xlsx"),
                                QStringLiteral("--sort"), QStringLiteral("12")});
    ASSERT_EQ(run.status, Success) << run.err.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(run.out).object().value(QStringLiteral("entries")).toInt(), 3);
    QFile file(Path("b.xlsx"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.read(4), QByteArray("PK\x03\x04"));  // a workbook is a zip archive

    // A path under the workbook file just written cannot be created.
    const ToolRun refused = Invoke({QStringLiteral("export"), QStringLiteral("xlsx"), Path("b.cxd"), Path("b.xlsx/c.xlsx")});
    EXPECT_EQ(refused.status, DataError);
    EXPECT_TRUE(refused.err.startsWith(QString::fromUtf8("Impossible de créer le classeur "))) << refused.err.toStdString();

    // Reading the cells back needs Python with openpyxl; without it only this last part is
    // skipped, since the checks above have already run.
    const auto python = test::PythonWithOpenpyxl();
    if (!python)
        GTEST_SKIP() << "no python3 with openpyxl: install python3-openpyxl to read the workbook back";
    const test::WorkbookCells cells = test::ReadWorkbook(*python, Path("b.xlsx"));
    ASSERT_TRUE(cells.failure.isEmpty()) << cells.failure.toStdString();
    // Six rows, of which the first three come before the entries, so the entries sorted by first
    // name are rows 3 to 5.
    ASSERT_EQ(cells.rows.size(), 6u);
    // Sorted by first name: the entry without one first, then Œuvre, then Zoé.
    EXPECT_EQ(cells.rows[3][0], QString::fromUtf8("Bélanger"));
    EXPECT_EQ(cells.rows[4][1], QString::fromUtf8("Œuvre"));
    // Unlike the CSV, the workbook keeps the comment's CR LF; value_or covers an empty cell.
    EXPECT_TRUE(cells.rows[5][17].value_or(QString()).endsWith(QStringLiteral("ligne 1\r\nligne 2")));
}

TEST_F(ToolTest, ExportVCardAndImportItBack)
{
    ASSERT_EQ(Invoke({QStringLiteral("load"), Write("in.json", kEntries), Path("b.cxd")}).status, Success);
    // vCard 3.0, ordered by town.
    const ToolRun exported = Invoke({QStringLiteral("export"), QStringLiteral("vcard"), Path("b.cxd"), Path("b.vcf"),
                                     QStringLiteral("--version"), QStringLiteral("3.0"), QStringLiteral("--sort"),
                                     QStringLiteral("2")});
    ASSERT_EQ(exported.status, Success) << exported.err.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(exported.out).object().value(QStringLiteral("entries")).toInt(), 3);
    QFile file(Path("b.vcf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray cards = file.readAll();
    EXPECT_TRUE(cards.startsWith("BEGIN:VCARD\r\nVERSION:3.0\r\nPRODID:-//Varlo Software//Cardix 97//FR\r\nUID:urn:uuid:"))
        << cards.left(120).toStdString();
    // The cards are written in UTF-8, unlike the CSV.
    EXPECT_TRUE(cards.contains("\r\nN:\xC3\x89mond;Zo\xC3\xA9;;;\r\n"));
    EXPECT_TRUE(cards.contains("\r\nN:B\xC3\xA9langer;;;;\r\nFN:B\xC3\xA9langer\r\nADR;TYPE=HOME:;;;Montr\xC3\xA9" "al;;;\r\n"));
    EXPECT_EQ(cards.count("BEGIN:VCARD"), 3);

    // A card from elsewhere: a refused character and a property without a place are reported.
    file.close();
    // A fourth card from another program: its first name holds a character outside the book's set,
    // and X-SKYPE maps to no field.
    QByteArray more = cards + "BEGIN:VCARD\r\nVERSION:4.0\r\nN:Neige;\xE2\x98\x83;;;\r\nX-SKYPE:neige\r\nEND:VCARD\r\n";
    const ToolRun imported = Invoke({QStringLiteral("import-vcard"), Write("more.vcf", more), Path("i.cxd")});
    ASSERT_EQ(imported.status, Success) << imported.err.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(imported.out).object().value(QStringLiteral("entries")).toInt(), 4);
    // Line numbers count on from the exported cards: with n newlines in them, the added BEGIN is
    // line n+1, VERSION n+2, N n+3 and X-SKYPE n+4.
    EXPECT_EQ(imported.err, QString::fromUtf8("Carte 4 (ligne %1), N : le caractère « ☃ » (U+2603) n'existe pas en Windows-1252 ; "
                                              "remplacé par « ? » dans FirstName\n"
                                              "Carte 4 (ligne %2), X-SKYPE : aucune place dans l'entrée ; « neige » ignoré\n")
                                .arg(cards.count('\n') + 3)
                                .arg(cards.count('\n') + 4));
    // By last name Bélanger is first and Émond second.
    const ToolRun dump = Invoke({QStringLiteral("dump"), Path("i.cxd"), QStringLiteral("--sort"), QStringLiteral("1")});
    const QJsonArray entries = QJsonDocument::fromJson(dump.out).array();
    ASSERT_EQ(entries.size(), 4);
    const QJsonObject emond = entries.at(1).toObject();
    EXPECT_EQ(emond.value(QStringLiteral("LastName")).toString(), QString::fromUtf8("Émond"));
    // The exported comment comes back at the end of Comment, and Sex and the flags survive too.
    EXPECT_TRUE(emond.value(QStringLiteral("Comment")).toString().endsWith(QStringLiteral("ligne 1\r\nligne 2")));
    EXPECT_EQ(emond.value(QStringLiteral("Sex")).toInt(), 2);
    EXPECT_TRUE(emond.value(QStringLiteral("Flags")).toArray().at(2).toBool());

    struct Refused {
        QStringList args;
        int status;
        const char* says;
    };
    // Only versions 3.0 and 4.0 can be written, and --version applies to vcard only. A card cut
    // before its end is refused with its line number, and an empty file holds no card.
    const Refused refused[] = {
        {{QStringLiteral("export"), QStringLiteral("vcard"), Path("b.cxd"), Path("c.vcf"), QStringLiteral("--version"),
          QStringLiteral("2.1")},
         UsageError, "--version demande 3.0 ou 4.0"},
        {{QStringLiteral("export"), QStringLiteral("csv"), Path("b.cxd"), Path("c.csv"), QStringLiteral("--version"),
          QStringLiteral("4.0")},
         UsageError, "--version ne s'applique"},
        {{QStringLiteral("import-vcard"), Write("cut.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Roy;;;;\r\n"), Path("c.cxd")},
         DataError, "Ligne 3 : le fichier se termine dans la carte"},
        {{QStringLiteral("import-vcard"), Write("empty.vcf", ""), Path("c.cxd")}, DataError, "aucune carte vCard"},
    };
    for (const Refused& r : refused) {
        const ToolRun run = Invoke(r.args);
        EXPECT_EQ(run.status, r.status) << r.args.join(u' ').toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(r.says))) << run.err.toStdString();
    }
    // No refused run writes c.cxd or c.vcf.
    EXPECT_FALSE(QFile::exists(Path("c.cxd")));
    EXPECT_FALSE(QFile::exists(Path("c.vcf")));
}

TEST_F(ToolTest, ImportCsvPresetMapsByTheHeaderRowAndFindsTheDelimiter)
{
    // A Google file written with semicolons: the mobile number goes to the cell phone; --map adds
    // the label column to the comments.
    const QString csv = Write("g.csv", "First Name;Last Name;Phone 1 - Label;Phone 1 - Value;Labels\r\n"
                                       "Jean;Roy;Mobile;514-555-0101;* myContacts\r\n"
                                       "Zo\xC3\xA9;\xC3\x89mond;;;\r\n");
    // The google preset maps columns by their header names, and --map 3=Comment adds the label
    // column on top.
    const ToolRun run = Invoke({QStringLiteral("import-csv"), csv, Path("g.cxd"), QStringLiteral("--preset"),
                                QStringLiteral("google"), QStringLiteral("--map"), QStringLiteral("3=Comment")});
    ASSERT_EQ(run.status, Success) << run.err.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(run.out).object().value(QStringLiteral("entries")).toInt(), 2);
    const ToolRun dump = Invoke({QStringLiteral("dump"), Path("g.cxd"), QStringLiteral("--sort"), QStringLiteral("1")});
    const QJsonArray entries = QJsonDocument::fromJson(dump.out).array();
    ASSERT_EQ(entries.size(), 2);
    const QJsonObject roy = entries.at(1).toObject();
    EXPECT_EQ(roy.value(QStringLiteral("FirstName")).toString(), QStringLiteral("Jean"));
    EXPECT_EQ(roy.value(QStringLiteral("LastName")).toString(), QStringLiteral("Roy"));
    // Cellullar is the field name as the tool spells it.
    EXPECT_EQ(roy.value(QStringLiteral("Cellullar")).toString(), QStringLiteral("514-555-0101"));
    EXPECT_EQ(roy.value(QStringLiteral("Comment")).toString(), QStringLiteral("Mobile"));
    // Émond, with no phone, still becomes an entry and sorts first.
    EXPECT_EQ(entries.at(0).toObject().value(QStringLiteral("LastName")).toString(), QString::fromUtf8("Émond"));

    // A header row the preset does not know, or whose only known column names nobody: no empty
    // entries behind the user's back, but a message naming the first columns.
    const QString plain = Write("p.csv", "Familienname;Rufname;Notes\nRoy;Jean;ami\n");
    // The outlook preset knows none of these headers.
    const ToolRun unknown = Invoke({QStringLiteral("import-csv"), plain, Path("p.cxd"), QStringLiteral("--preset"),
                                    QStringLiteral("outlook")});
    EXPECT_EQ(unknown.status, DataError);
    EXPECT_TRUE(unknown.err.contains(QStringLiteral("ne nomme aucune colonne de Outlook : elle commence par "
                                                    "« Familienname », « Rufname », « Notes »")))
        << unknown.err.toStdString();
    // A refused import leaves no book.
    EXPECT_FALSE(QFile::exists(Path("p.cxd")));
    // An unknown preset, and --preset given to a command other than import-csv, are usage errors.
    EXPECT_EQ(Invoke({QStringLiteral("import-csv"), csv, Path("q.cxd"), QStringLiteral("--preset"), QStringLiteral("yahoo")})
                  .status,
              UsageError);
    EXPECT_EQ(Invoke({QStringLiteral("dump"), Path("g.cxd"), QStringLiteral("--preset"), QStringLiteral("google")}).status,
              UsageError);
}

// The import's report, one line each as the preview lists it: a column nobody placed, a value cut
// to its destination.
TEST_F(ToolTest, ImportCsvReportsWhatThePreviewLists)
{
    // Row 1 holds Roy, 90 x's and vélo; row 2 holds Aube, Anne and an empty third cell. Column 3
    // is unmapped, so only row 1's value is lost, hence 1 valeur. Column 2 maps to LastName, which
    // is capped at 80.
    const QString csv = Write("r.csv", "Roy," + QByteArray(90, 'x') + ",v\xC3\xA9lo\nAube,Anne,\n");
    const ToolRun run = Invoke({QStringLiteral("import-csv"), csv, Path("r.cxd"), QStringLiteral("--map"),
                                QStringLiteral("1=FirstName,2=LastName")});
    ASSERT_EQ(run.status, Success) << run.err.toStdString();
    const QString report = QString::fromUtf8("Colonne 3 : « Ignorer ce champs », 1 valeur ne sera pas importée\n"
                                             "Ligne 1, colonne 2 : valeur de 90 caractères coupée aux 80 de « Nom »\n");
    EXPECT_EQ(run.err, report);
    // The JSON notices list the same lines, in the same order, as standard error.
    const QJsonArray notices = QJsonDocument::fromJson(run.out).object().value(QStringLiteral("notices")).toArray();
    QString listed;
    for (const QJsonValue& notice : notices)
        listed += notice.toString() + QLatin1Char('\n');
    EXPECT_EQ(listed, report);
}

}  // namespace
}  // namespace cardix::cli
