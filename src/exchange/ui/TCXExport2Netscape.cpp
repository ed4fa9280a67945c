#include "exchange/ui/TCXExport2Netscape.h"

#include "app/CentredDialogs.h"
#include "book/Cp1252.h"
#include "book/PhoneBook.h"
#include "exchange/NetscapeExport.h"
#include "exchange/ui/ExportDialogParts.h"
#include "settings/AppPreferences.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace cardix {
namespace {

const QString kDefaultFileHint =
    QStringLiteral("Vous pouvez choisir un fichier par défaut dans Outils|Options|ExportationExportation");

// The three labels and the two buttons both windows show; returns the cancel button.
QPushButton* BuildExportWindow(QDialog* dialog, const QString& description, const QString& warning)
{
    auto label = [](const char* name, const QString& text, bool bold = false) {
        QLabel* l = ExportLabel(name, text, bold);
        l->setMinimumWidth(380);
        return l;
    };
    const ExportButtons buttons = MakeExportButtons(dialog);
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(label("lblExportDesc1", description));
    layout->addSpacing(6);
    layout->addWidget(label("lblExportDesc2", kDefaultFileHint));
    layout->addSpacing(6);
    layout->addWidget(label("lblWarning", warning, true));
    layout->addSpacing(8);
    layout->addLayout(buttons.row);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    buttons.exportButton->setFocus();
    return buttons.cancel;
}

// The save dialog's request, preset to the preference's file and its folder when there is one.
FileRequest NetscapeFileRequest(const std::string& preferredFile, bool mustExist)
{
    FileRequest request;
    request.title = QStringLiteral("Choisissez le fichier Netscape Address Book pour exporter");
    request.filter = QStringLiteral("Netscape Address Book (*.htm)");
    request.defaultSuffix = QStringLiteral("htm");
    request.mustExist = mustExist;
    request.confirmOverwrite = true;
    QString preferred = FromCp1252(preferredFile);
    if (preferred.startsWith(QLatin1String("~/")))
        preferred = QDir::homePath() + preferred.mid(1);
    if (!preferred.isEmpty()) {
        request.startName = preferred;
        request.startFolder = QFileInfo(preferred).path();
    }
    return request;
}

Qt::WindowFlags ExportWindowFlags()
{
    return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
}

}  // namespace

TCXExport2NetscapeAdrBook::TCXExport2NetscapeAdrBook(const PhoneBook& book, const TAppPreferences& prefs, QWidget* parent)
    : QDialog(parent, ExportWindowFlags()), m_book(book), m_prefs(prefs)
{
    setObjectName(QStringLiteral("TCXExport2NetscapeAdrBook"));
    setWindowTitle(QStringLiteral("Exporter vers Netscape Address Book"));
    m_cancel = BuildExportWindow(
        this,
        QStringLiteral("Cette option va exporter vos entrées contenant des adresses E-Mail  vers Netscape Address Book. "
                       "Vérifiez que Netscape Mail a déjà été exécuté au moins une fois et qu'un livret d'adresse a été "
                       "défini ."),
        QStringLiteral("ATTENTION:  Exporter vers Netscape Address Book va effacer toutes les adresses qui sont contenues "
                       "dans le fichier Netscape Address Book."));
    connect(findChild<QPushButton*>(QStringLiteral("btnExport")), &QPushButton::clicked, this,
            &TCXExport2NetscapeAdrBook::Export);
}

void TCXExport2NetscapeAdrBook::Export()
{
    if (const auto fileName = AskFileName(this, NetscapeFileRequest(m_prefs.ebxNetscapeAdrBook, false))) {
        m_cancel->setEnabled(false);
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        const auto error = ExportNetscapeAddressBook(*fileName, m_book, UserFullName());
        QGuiApplication::restoreOverrideCursor();
        if (error)
            ShowCentMessage(this, error->message);
    }
    accept();
}

TCXExport2NetscapeBookMark::TCXExport2NetscapeBookMark(const PhoneBook& book, const TAppPreferences& prefs, QWidget* parent)
    : QDialog(parent, ExportWindowFlags()), m_book(book), m_prefs(prefs)
{
    setObjectName(QStringLiteral("TCXExport2NetscapeBookMark"));
    setWindowTitle(QStringLiteral("Exporter vers Netscape Bookmark"));
    m_cancel = BuildExportWindow(
        this,
        QStringLiteral("Cette options va exporter les entrées qui contiennent des sites Web  vers les Netscape Bookmarks. "
                       "Vérifiez que vous avez déjà lancer Netscape Navigator au moins une fois afin que celui-ci ait déjà "
                       "créé le fichier de bookmarks."),
        QStringLiteral("ATTENTION: L'exportation vers les Bookmarks de Netscape n'efface pas les exportations précédentes "
                       "faites par CX97. Vous devrez effacer manuellement le dossier \"Mes adresses (ancienne date)\""));
    connect(findChild<QPushButton*>(QStringLiteral("btnExport")), &QPushButton::clicked, this,
            &TCXExport2NetscapeBookMark::Export);
}

void TCXExport2NetscapeBookMark::Export()
{
    // The file must exist, and choosing it always asks whether to replace it; "Non" goes back to
    // the file dialog.
    std::optional<QString> fileName;
    for (;;) {
        fileName = AskFileName(this, NetscapeFileRequest(m_prefs.ebxNetscapeBookMark, true));
        if (!fileName)
            break;
        const QString question = QDir::toNativeSeparators(*fileName)
                                 + QStringLiteral(" existe déjà.\r\nVoulez-vous le remplacer ?");
        if (AskAt(this, question, QMessageBox::Yes | QMessageBox::No, 150, 50) == QMessageBox::Yes)
            break;
    }
    if (fileName) {
        m_cancel->setEnabled(false);
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        const auto folder = MakeBookmarkFolder(m_prefs.ebxExportFolderName, QDateTime::currentDateTime(),
                                               m_book.Context().dateFormat);
        QStringList notices;
        const auto error = ExportNetscapeBookmarks(*fileName, m_book, folder, nullptr, &notices);
        QGuiApplication::restoreOverrideCursor();
        if (error)
            ShowCentMessage(this, error->message);
        else if (!notices.isEmpty())
            ShowCentMessage(this, notices.join(QStringLiteral("\r\n")));
    }
    accept();
}

void RunNetscapeAdrBookExport(QWidget* owner, const PhoneBook& book, const TAppPreferences& prefs)
{
    TCXExport2NetscapeAdrBook dialog(book, prefs, owner);
    CentreOver(&dialog, owner);
    ExecDialog(dialog);
}

void RunNetscapeBookmarkExport(QWidget* owner, const PhoneBook& book, const TAppPreferences& prefs)
{
    TCXExport2NetscapeBookMark dialog(book, prefs, owner);
    CentreOver(&dialog, owner);
    ExecDialog(dialog);
}

}  // namespace cardix
