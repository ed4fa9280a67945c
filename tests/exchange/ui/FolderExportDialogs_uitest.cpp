#include "book/PhoneBook.h"
#include "exchange/ui/TCXExport2EudoraAdrBook.h"
#include "exchange/ui/TCXExport2IEFavorites.h"
#include "settings/AppPreferences.h"
#include "settings/ProgramSettings.h"
#include "support/ScriptedPrompts.h"
#include "support/TestHost.h"
#include "support/Widgets.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace cardix {
namespace {

using test::Child;

QString S(const char* text) { return QString::fromUtf8(text); }

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(absent)");
}

class FolderExportDialogsTest : public ::testing::Test {
protected:
    FolderExportDialogsTest() : book(test::Context())
    {
        qputenv("CARDIX_CONFIG_DIR", config.path().toLocal8Bit());
        SetDefaults(prefs);
        auto e = std::make_unique<TEntryRecord>(TEntryRecord::Default());
        e->SetText(EntryField::FirstName, "Jean");
        e->SetText(EntryField::LastName, "Roy");
        e->SetText(EntryField::EMail, "jroy@roy.ca");
        e->SetText(EntryField::WebSite, "www.roy.ca");
        e->SetText(EntryField::CieName, "Acme");
        e->SetText(EntryField::CieWebSite, "www.acme.com");
        book.AppendEntry(std::move(e));
        book.SortEntries(SortByLastName);
    }
    ~FolderExportDialogsTest() override { qunsetenv("CARDIX_CONFIG_DIR"); }

    // Clicks "Exporter" in the dialog the command runs; whether "Annuler" was disabled meanwhile.
    template <typename Run>
    bool ClickExport(test::ScriptedPrompts& prompts, Run run)
    {
        bool cancelDisabled = false;
        prompts.onDialog = [&](QDialog& dialog) {
            Child<QPushButton>(dialog, "btnExport")->click();
            cancelDisabled = !Child<QPushButton>(dialog, "btnCancel")->isEnabled();
            EXPECT_FALSE(dialog.isVisible());
            return dialog.result();
        };
        run();
        EXPECT_EQ(prompts.dialogs.size(), 1);
        return cancelDisabled;
    }

    QTemporaryDir config, dir;
    TAppPreferences prefs;
    PhoneBook book;
};

TEST_F(FolderExportDialogsTest, ControlsAsDesigned)
{
    SaveFavoritesFolder(S("/home/jean/Favoris"));
    TCXExport2IEFavorites favorites(book, prefs, nullptr);
    TCXExport2EudoraAdrBook eudora(book, prefs, nullptr);
    const struct {
        QDialog* dialog;
        const char* caption;
        std::vector<std::pair<const char*, const char*>> labels;
    } cases[] = {
        {&favorites, "Exportation vers les Internet Explorer Favorites",
         {{"lblExportDesc1", "Cette options va exporter les entrées qui contiennent des sites Web vers les Internet Explorer Favorites."},
          {"lblWarning", "ATTENTION:  Exporter vers les Internet Explorer Favorites écrasera les exportations précédentes effectuges par CX97."},
          {"lblFavoritesFolder", "Dossier des Favoris : /home/jean/Favoris"}}},
        {&eudora, "Exporation vers Eudora Address Book",
         {{"lblExportDesc1", "Cette option va exporter vos entrées contenant des adresses E-Mail vers Eudora Address Book."},
          {"lblExportDesc2", "Vous pouvez indiquer le chemin par défaut de Eudora dans Outils|Options|Exportation."},
          {"lblWarning", "ATTENTION:  Exporter vers Eudora Address Book écrasera les importations précédentes effectuées par CX97"}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.dialog->windowTitle(), S(c.caption));
        for (const auto& [name, text] : c.labels)
            EXPECT_EQ(Child<QLabel>(*c.dialog, name)->text(), S(text));
        auto* exportButton = Child<QPushButton>(*c.dialog, "btnExport");
        EXPECT_EQ(exportButton->text(), S("Exporter"));
        EXPECT_TRUE(exportButton->isDefault());
        EXPECT_EQ(Child<QPushButton>(*c.dialog, "btnCancel")->text(), S("Annuler"));
        c.dialog->show();
        c.dialog->grab().save(S("/tmp/") + c.dialog->objectName() + S(".png"));
    }
}

TEST_F(FolderExportDialogsTest, FavoritesFolderAskedOnceThenKept)
{
    const QString shortcuts = dir.path() + S("/Mes adresses (CX97)");
    {
        test::ScriptedPrompts prompts;  // no folder chosen yet, and the question cancelled
        ClickExport(prompts, [&] { RunFavoritesExport(nullptr, book, prefs); });
        ASSERT_EQ(prompts.fileRequests.size(), 1u);
        EXPECT_EQ(prompts.fileRequests[0].title, S("Choisissez le dossier des Favoris"));
        EXPECT_TRUE(prompts.fileRequests[0].folder);
        EXPECT_TRUE(LoadFavoritesFolder().isEmpty());
        EXPECT_FALSE(QDir(shortcuts).exists());
    }
    for (const bool first : {true, false}) {
        test::ScriptedPrompts prompts;
        prompts.openAnswer = dir.path();
        EXPECT_TRUE(ClickExport(prompts, [&] { RunFavoritesExport(nullptr, book, prefs); }));
        EXPECT_EQ(prompts.fileRequests.size(), first ? 1u : 0u);
        EXPECT_EQ(LoadFavoritesFolder(), dir.path());
        EXPECT_EQ(QDir(shortcuts).entryList(QDir::Files), (QStringList{S("Jean Roy, Travail,  Acme.url"), S("Jean Roy.url")}));
        EXPECT_EQ(ReadAll(shortcuts + S("/Jean Roy.url")), "[InternetShortcut]\r\nURL=www.roy.ca\r\nIconIndex=0\r\nHotKey=0\r\n");
        EXPECT_TRUE(prompts.shown.isEmpty());
    }
}

TEST_F(FolderExportDialogsTest, FavoritesExportFolderThatCannotBeCreatedIsShown)
{
    SaveFavoritesFolder(dir.path());
    QFile clash(dir.path() + S("/Mes adresses (CX97)"));  // a file holds the folder's name
    ASSERT_TRUE(clash.open(QIODevice::WriteOnly));
    clash.close();
    test::ScriptedPrompts prompts;
    ClickExport(prompts, [&] { RunFavoritesExport(nullptr, book, prefs); });
    EXPECT_EQ(prompts.shown, QStringList{S("Impossible de créer le dossier ") + clash.fileName() + S("\r\n(")
                                         + QString::fromLocal8Bit(std::strerror(EEXIST)) + S(")")});
}

TEST_F(FolderExportDialogsTest, MailClientFolderFromThePreferenceOrAskedForThisExport)
{
    const QString eudora = dir.path() + S("/Eudora");
    const QString other = dir.path() + S("/Autre");
    ASSERT_TRUE(QDir().mkpath(eudora + S("/Nickname")) && QDir().mkpath(other));
    const QByteArray expected = "alias \"Jean Roy\" jroy@roy.ca,\r\nnote \"Jean Roy\" <name:Jean Roy>\r\n\r\n";
    const std::string file = "Mes adresses (CX97).txt";

    // The preference's folder holds "Nickname": nothing is asked; the preference gains its separator.
    prefs.ebxEudoraLocation = eudora.toStdString();
    {
        test::ScriptedPrompts prompts;
        EXPECT_TRUE(ClickExport(prompts, [&] { RunEudoraExport(nullptr, book, prefs); }));
        EXPECT_TRUE(prompts.fileRequests.empty());
        EXPECT_TRUE(prompts.shown.isEmpty());
        EXPECT_EQ(prefs.ebxEudoraLocation, eudora.toStdString() + '/');
        EXPECT_EQ(ReadAll(eudora + S("/Nickname/") + S(file.c_str())), expected);
        QFile::remove(eudora + S("/Nickname/") + S(file.c_str()));
    }

    // Elsewhere the folder is asked; the answer serves this export only.
    prefs.ebxEudoraLocation = other.toStdString();
    const struct {
        const char* what;
        QString answer;
        QStringList shown;
        bool written;
    } cases[] = {
        {"cancelled", QString(), {}, false},
        {"a folder with Nickname", eudora, {}, true},
        {"a folder without Nickname", other,
         {S("Impossible de trouver le chemin \"Nickname\"\r\nSoyez sûr d'avoir Eudora Pro\r\net vérifiez que ce chemin existe.\r\n")},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::ScriptedPrompts prompts;
        prompts.openAnswer = c.answer;
        ClickExport(prompts, [&] { RunEudoraExport(nullptr, book, prefs); });
        ASSERT_EQ(prompts.fileRequests.size(), 1u);
        EXPECT_EQ(prompts.fileRequests[0].title, S("Trouver l'emplacement de \"EUDORA.EXE\""));
        EXPECT_EQ(prompts.fileRequests[0].startFolder, other + S("/"));
        EXPECT_TRUE(prompts.fileRequests[0].folder);
        EXPECT_EQ(prompts.shown, c.shown);
        EXPECT_EQ(ReadAll(eudora + S("/Nickname/") + S(file.c_str())), c.written ? expected : QByteArray("(absent)"));
        EXPECT_EQ(prefs.ebxEudoraLocation, other.toStdString() + '/');
        QFile::remove(eudora + S("/Nickname/") + S(file.c_str()));
    }
}

}  // namespace
}  // namespace cardix
