#include "book/Cp1252.h"
#include "book/PhoneBook.h"
#include "exchange/NetscapeExport.h"
#include "exchange/ui/TCXExport2Netscape.h"
#include "settings/AppPreferences.h"
#include "support/ScriptedPrompts.h"
#include "support/TestHost.h"
#include "support/Widgets.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace cardix {
namespace {

using test::Child;

QString S(const char* text) { return QString::fromUtf8(text); }

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(absent)");
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class NetscapeDialogsTest : public ::testing::Test {
protected:
    NetscapeDialogsTest() : book(test::Context())
    {
        auto e = std::make_unique<TEntryRecord>(TEntryRecord::Default());
        e->SetText(EntryField::FirstName, "Jean-Luc");
        e->SetText(EntryField::LastName, "O'Neil");
        e->SetText(EntryField::EMail, "jl@oneil.ca");
        e->SetText(EntryField::WebSite, "www.oneil.ca");
        book.AppendEntry(std::move(e));
        book.SortEntries(SortByLastName);
        SetDefaults(prefs);
        prefs.ebxNetscapeAdrBook = QDir(dir.path()).filePath(QStringLiteral("Netscape/address.htm")).toStdString();
        prefs.ebxNetscapeBookMark = QDir(dir.path()).filePath(QStringLiteral("Netscape/bookmark.htm")).toStdString();
        prefs.ebxExportFolderName = "Mes <adresses>";
        QDir(dir.path()).mkdir(QStringLiteral("Netscape"));
    }
    QString Path(const char* name) const { return QDir(dir.path()).filePath(QString::fromLatin1(name)); }

    QTemporaryDir dir;
    PhoneBook book;
    TAppPreferences prefs;
};

TEST_F(NetscapeDialogsTest, WindowsAsDesigned)
{
    const struct {
        const char* name;
        std::function<std::unique_ptr<QDialog>()> make;
        const char* caption;
        const char* description;
        const char* warning;
    } cases[] = {
        {"TCXExport2NetscapeAdrBook", [&] { return std::make_unique<TCXExport2NetscapeAdrBook>(book, prefs, nullptr); },
         "Exporter vers Netscape Address Book",
         "Cette option va exporter vos entrées contenant des adresses E-Mail  vers Netscape Address Book. Vérifiez que "
         "Netscape Mail a déjà été exécuté au moins une fois et qu'un livret d'adresse a été défini .",
         "ATTENTION:  Exporter vers Netscape Address Book va effacer toutes les adresses qui sont contenues dans le "
         "fichier Netscape Address Book."},
        {"TCXExport2NetscapeBookMark", [&] { return std::make_unique<TCXExport2NetscapeBookMark>(book, prefs, nullptr); },
         "Exporter vers Netscape Bookmark",
         "Cette options va exporter les entrées qui contiennent des sites Web  vers les Netscape Bookmarks. Vérifiez que "
         "vous avez déjà lancer Netscape Navigator au moins une fois afin que celui-ci ait déjà créé le fichier de bookmarks.",
         "ATTENTION: L'exportation vers les Bookmarks de Netscape n'efface pas les exportations précédentes faites par CX97. "
         "Vous devrez effacer manuellement le dossier \"Mes adresses (ancienne date)\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto dialog = c.make();
        EXPECT_EQ(dialog->windowTitle(), S(c.caption));
        EXPECT_EQ(Child<QLabel>(*dialog, "lblExportDesc1")->text(), S(c.description));
        EXPECT_EQ(Child<QLabel>(*dialog, "lblExportDesc2")->text(),
                  S("Vous pouvez choisir un fichier par défaut dans Outils|Options|ExportationExportation"));
        EXPECT_EQ(Child<QLabel>(*dialog, "lblWarning")->text(), S(c.warning));
        auto* exportButton = Child<QPushButton>(*dialog, "btnExport");
        EXPECT_EQ(exportButton->text(), S("Exporter"));
        EXPECT_TRUE(exportButton->isDefault());
        EXPECT_EQ(Child<QPushButton>(*dialog, "btnCancel")->text(), S("Annuler"));
        dialog->show();
        if (const QByteArray shots = qgetenv("CARDIX_SCREENSHOTS"); !shots.isEmpty())
            dialog->grab().save(QString::fromLocal8Bit(shots) + QLatin1Char('/') + QLatin1String(c.name) + QStringLiteral(".png"));
    }
}

TEST_F(NetscapeDialogsTest, AddressBookExportAsksForTheFileAndReplacesIt)
{
    test::ScriptedPrompts prompts;
    const QString out = Path("carnet.htm");
    WriteFile(out, "ancien");
    prompts.saveAnswer = out;
    bool cancelDisabled = false;
    prompts.onDialog = [&](QDialog& dialog) {
        Child<QPushButton>(dialog, "btnExport")->click();
        cancelDisabled = !Child<QPushButton>(dialog, "btnCancel")->isEnabled();
        return dialog.result();
    };
    RunNetscapeAdrBookExport(nullptr, book, prefs);
    ASSERT_EQ(prompts.fileRequests.size(), 1u);
    const FileRequest& request = prompts.fileRequests.front();
    EXPECT_EQ(request.title, S("Choisissez le fichier Netscape Address Book pour exporter"));
    EXPECT_EQ(request.filter, S("Netscape Address Book (*.htm)"));
    EXPECT_EQ(request.defaultSuffix, S("htm"));
    EXPECT_FALSE(request.mustExist);
    EXPECT_TRUE(request.confirmOverwrite);
    EXPECT_EQ(request.startName, QString::fromStdString(prefs.ebxNetscapeAdrBook));
    EXPECT_EQ(request.startFolder, Path("Netscape"));
    EXPECT_TRUE(cancelDisabled);
    EXPECT_TRUE(prompts.shown.isEmpty());
    ASSERT_FALSE(ExportNetscapeAddressBook(Path("attendu.htm"), book, UserFullName()));
    EXPECT_EQ(ReadAll(out), ReadAll(Path("attendu.htm")));
}

TEST_F(NetscapeDialogsTest, BookmarksExportNeedsAnExistingFileAndItsReplacementAgreed)
{
    const QString file = QString::fromStdString(prefs.ebxNetscapeBookMark);
    const QByteArray original = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\r\n<DL><p>\r\n<DT><A HREF=\"http://a/\">A</A>\r\n</DL><p>\r\n";
    WriteFile(file, original);
    {
        // "Non" to the replacement goes back to the file dialog; "Oui" exports.
        test::ScriptedPrompts prompts;
        prompts.openQueue = {file, file};
        prompts.answers = {QMessageBox::No, QMessageBox::Yes};
        prompts.onDialog = [&](QDialog& dialog) {
            Child<QPushButton>(dialog, "btnExport")->click();
            return dialog.result();
        };
        RunNetscapeBookmarkExport(nullptr, book, prefs);
        ASSERT_EQ(prompts.fileRequests.size(), 2u);
        const FileRequest& request = prompts.fileRequests.front();
        EXPECT_EQ(request.title, S("Choisissez le fichier Netscape Address Book pour exporter"));
        EXPECT_EQ(request.filter, S("Netscape Address Book (*.htm)"));
        EXPECT_TRUE(request.mustExist);
        EXPECT_EQ(request.startName, file);
        const QString question = file + S(" existe déjà.\r\nVoulez-vous le remplacer ?");
        EXPECT_EQ(prompts.shown, (QStringList{question, question}));
    }
    const QByteArray written = ReadAll(file);
    const QByteArray today = QByteArray::fromStdString(FormatDate(QDate::currentDate(), book.Context().dateFormat));
    EXPECT_TRUE(written.startsWith(original.left(original.indexOf("</DL>"))
                                   + "<DT><H3 ADD_DATE=\"000000000\">Mes &lt;adresses&gt; (" + today + ", "))
        << written.toStdString();
    EXPECT_TRUE(written.contains(">Jean-Luc O'Neil</A>"));
    EXPECT_EQ(ReadAll(Path("Netscape/bookmark.bak")), original);

    // A file gone by the time the export starts: the message, and nothing written.
    ASSERT_TRUE(QFile::remove(file));
    test::ScriptedPrompts prompts;
    prompts.openAnswer = file;
    prompts.answers = {QMessageBox::Yes};
    const auto dialog = std::make_unique<TCXExport2NetscapeBookMark>(book, prefs, nullptr);
    dialog->show();
    Child<QPushButton>(*dialog, "btnExport")->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(prompts.shown.last(), S("Impossible de trouver: \r\n") + file + S("\r\n\r\nExportation annulée."));
    EXPECT_FALSE(QFile::exists(file));

    // Cancelled: the window closes, nothing asked.
    test::ScriptedPrompts cancelled;
    const auto again = std::make_unique<TCXExport2NetscapeBookMark>(book, prefs, nullptr);
    again->show();
    Child<QPushButton>(*again, "btnExport")->click();
    EXPECT_FALSE(again->isVisible());
    EXPECT_TRUE(cancelled.shown.isEmpty());
}

}  // namespace
}  // namespace cardix
