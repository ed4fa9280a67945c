#include "exchange/ui/TCXExport2IEFavorites.h"

#include "app/CentredDialogs.h"
#include "book/PhoneBook.h"
#include "exchange/FavoritesExport.h"
#include "exchange/ui/ExportDialogParts.h"
#include "settings/AppPreferences.h"
#include "settings/ProgramSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace cardix {

TCXExport2IEFavorites::TCXExport2IEFavorites(const PhoneBook& book, const TAppPreferences& prefs, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_book(book), m_folderName(prefs.ebxExportFolderName), m_favorites(LoadFavoritesFolder())
{
    setObjectName(QStringLiteral("TCXExport2IEFavorites"));
    setWindowTitle(QStringLiteral("Exportation vers les Internet Explorer Favorites"));
    auto* description = ExportLabel(
        "lblExportDesc1",
        QStringLiteral("Cette options va exporter les entrées qui contiennent des sites Web vers les Internet Explorer Favorites."));
    description->setMinimumWidth(340);
    auto* warning = ExportLabel("lblWarning",
                                QStringLiteral("ATTENTION:  Exporter vers les Internet Explorer Favorites écrasera les "
                                               "exportations précédentes effectuges par CX97."),
                                true);

    m_favoritesLabel = new QLabel;
    m_favoritesLabel->setObjectName(QStringLiteral("lblFavoritesFolder"));
    m_favoritesLabel->setWordWrap(true);
    auto* change = new QPushButton(QStringLiteral("Changer..."));
    change->setObjectName(QStringLiteral("btnFavoritesFolder"));
    change->setAutoDefault(false);
    connect(change, &QPushButton::clicked, this, [this] { ChooseFolder(); });
    ShowFolder();

    const ExportButtons buttons = MakeExportButtons(this);
    QPushButton* exportButton = buttons.exportButton;
    m_cancel = buttons.cancel;
    connect(exportButton, &QPushButton::clicked, this, &TCXExport2IEFavorites::Export);

    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(m_favoritesLabel, 1);
    folderRow->addWidget(change);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(description);
    layout->addSpacing(8);
    layout->addWidget(warning);
    layout->addSpacing(8);
    layout->addLayout(folderRow);
    layout->addSpacing(8);
    layout->addLayout(buttons.row);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    exportButton->setFocus();
}

void TCXExport2IEFavorites::ShowFolder()
{
    m_favoritesLabel->setText(m_favorites.isEmpty()
                                  ? QStringLiteral("Dossier des Favoris : (à choisir)")
                                  : QStringLiteral("Dossier des Favoris : ") + QDir::toNativeSeparators(m_favorites));
}

bool TCXExport2IEFavorites::ChooseFolder()
{
    FileRequest request;
    request.title = QStringLiteral("Choisissez le dossier des Favoris");
    request.startFolder = QFileInfo(m_favorites).isDir() ? m_favorites : QDir::homePath();
    request.folder = true;
    const auto folder = AskFileName(this, request);
    if (!folder)
        return false;
    m_favorites = *folder;
    SaveFavoritesFolder(m_favorites);
    ShowFolder();
    return true;
}

void TCXExport2IEFavorites::Export()
{
    // The folder is asked the first time, and again once the one kept has gone.
    if ((m_favorites.isEmpty() || !QFileInfo(m_favorites).isDir()) && !ChooseFolder()) {
        accept();
        return;
    }
    m_cancel->setEnabled(false);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const auto error = ExportFavorites(m_favorites, m_folderName, m_book);
    QGuiApplication::restoreOverrideCursor();
    if (error)
        ShowCentMessage(this, error->message);
    accept();
}

void RunFavoritesExport(QWidget* owner, const PhoneBook& book, const TAppPreferences& prefs)
{
    TCXExport2IEFavorites dialog(book, prefs, owner);
    CentreOver(&dialog, owner);
    ExecDialog(dialog);
}

}  // namespace cardix
