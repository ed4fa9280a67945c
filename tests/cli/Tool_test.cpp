#include "cli/Tool.h"
#include "settings/AppPreferences.h"

#include <QBuffer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace cardix::cli {
namespace {

struct ToolRun {
    int status;
    QByteArray out;
    QString err;
};

class ToolTest : public ::testing::Test {
protected:
    ToolRun Invoke(QStringList args)
    {
        QBuffer out, err;
        out.open(QIODevice::WriteOnly);
        err.open(QIODevice::WriteOnly);
        const int status = RunTool(args, out, err);
        return {status, out.data(), QString::fromUtf8(err.data())};
    }
    QString Write(const char* name, const QByteArray& bytes)
    {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }
    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    QTemporaryDir dir;
};

const QByteArray kEntries = R"([
  {"LastName": "Émond", "FirstName": "Zoé", "Birthday": "25/12/1960", "Comment": "ligne 1\r\nligne 2",
   "Flags": [true, false, true], "Sex": 2},
  {"LastName": "Bélanger", "Town": "Montréal"},
  {"FirstName": "Œuvre", "EMail": "a@exemple.ca"}
])";

TEST_F(ToolTest, LoadInfoDumpRoundTrip)
{
    const QString json = Write("in.json", kEntries);
    ASSERT_EQ(Invoke({QStringLiteral("load"), json, Path("b.cxd"), QStringLiteral("--date-format"), QStringLiteral("dd/MM/yyyy")}).status, Success);

    const ToolRun info = Invoke({QStringLiteral("info"), Path("b.cxd")});
    ASSERT_EQ(info.status, Success) << info.err.toStdString();
    const QJsonObject object = QJsonDocument::fromJson(info.out).object();
    EXPECT_EQ(object.value(QStringLiteral("version")).toString(), QStringLiteral("VarloCX97270"));
    EXPECT_EQ(object.value(QStringLiteral("entries")).toInt(), 3);
    EXPECT_FALSE(object.value(QStringLiteral("protected")).toBool());
    EXPECT_EQ(object.value(QStringLiteral("dateFormat")).toString(), QStringLiteral("/dd/MM/yyyy"));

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

    ASSERT_EQ(Invoke({QStringLiteral("save"), Path("b.cxd"), Path("c.cxd")}).status, Success);
    EXPECT_EQ(Invoke({QStringLiteral("dump"), Path("c.cxd")}).out,
              Invoke({QStringLiteral("dump"), Path("b.cxd")}).out);
}

TEST_F(ToolTest, ProtectedBooks)
{
    const QString json = Write("in.json", kEntries);
    ASSERT_EQ(Invoke({QStringLiteral("load"), json, Path("p.cxd"), QStringLiteral("--password"), QStringLiteral("Secret")}).status, Success);
    const ToolRun refused = Invoke({QStringLiteral("dump"), Path("p.cxd")});
    EXPECT_EQ(refused.status, DataError);
    EXPECT_TRUE(refused.out.isEmpty());
    EXPECT_EQ(Invoke({QStringLiteral("dump"), Path("p.cxd"), QStringLiteral("--password"), QStringLiteral("Secre")}).status, DataError);
    const ToolRun info = Invoke({QStringLiteral("info"), Path("p.cxd"), QStringLiteral("--password"), QStringLiteral("SECRET")});
    ASSERT_EQ(info.status, Success);
    EXPECT_TRUE(QJsonDocument::fromJson(info.out).object().value(QStringLiteral("protected")).toBool());
}

TEST_F(ToolTest, MergeOptionsAndPrefs)
{
    const QString json = Write("in.json", kEntries);
    ASSERT_EQ(Invoke({QStringLiteral("load"), json, Path("a.cxd")}).status, Success);
    ASSERT_EQ(Invoke({QStringLiteral("load"), Write("two.json", R"([{"LastName": "Zola"}, {"LastName": "Abel"}])"), Path("b.cxd")}).status, Success);
    const ToolRun merged = Invoke({QStringLiteral("merge"), Path("a.cxd"), Path("b.cxd"), Path("c.cxd")});
    ASSERT_EQ(merged.status, Success) << merged.err.toStdString();
    const QJsonArray entries = QJsonDocument::fromJson(Invoke({QStringLiteral("dump"), Path("c.cxd")}).out).array();
    ASSERT_EQ(entries.size(), 5);
    EXPECT_EQ(entries.at(3).toObject().value(QStringLiteral("LastName")).toString(), QStringLiteral("Zola"));

    const ToolRun options = Invoke({QStringLiteral("options"), Path("c.cxd")});
    ASSERT_EQ(options.status, Success) << options.err.toStdString();
    const QJsonObject object = QJsonDocument::fromJson(options.out).object();
    EXPECT_EQ(object.value(QStringLiteral("BookletTitle")).toString(), QStringLiteral("Varlo Cardix Pro 97"));
    EXPECT_EQ(object.value(QStringLiteral("FlagNames")).toArray().at(5).toString(), QStringLiteral("École"));
    EXPECT_EQ(Invoke({QStringLiteral("options"), Path("none.cxd")}).status, DataError);

    // A preferences file whose default sort is by town, without backups.
    TAppPreferences prefs;
    SetDefaults(prefs);
    prefs.DefaultSort = 2;
    prefs.cbCreateBackup = false;
    ASSERT_FALSE(SavePreferences(Path("Cardix 97.cfg"), prefs));
    const ToolRun shown = Invoke({QStringLiteral("prefs"), Path("Cardix 97.cfg")});
    ASSERT_EQ(shown.status, Success);
    EXPECT_EQ(QJsonDocument::fromJson(shown.out).object().value(QStringLiteral("DefaultSort")).toInt(), 2);
    ASSERT_EQ(Invoke({QStringLiteral("save"), Path("a.cxd"), Path("b.cxd"), QStringLiteral("--prefs"), Path("Cardix 97.cfg")}).status, Success);
    EXPECT_FALSE(QFile::exists(Path("b.bak")));
    ASSERT_EQ(Invoke({QStringLiteral("save"), Path("a.cxd"), Path("b.cxd")}).status, Success);
    EXPECT_TRUE(QFile::exists(Path("b.bak")));
}

TEST_F(ToolTest, ErrorsAndTheirStatus)
{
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
    };
    for (const auto& c : cases) {
        const ToolRun run = Invoke(c.args);
        EXPECT_EQ(run.status, c.status) << c.args.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
    }
    EXPECT_FALSE(QFile::exists(Path("o.cxd")));  // nothing half-written
}

}  // namespace
}  // namespace cardix::cli
