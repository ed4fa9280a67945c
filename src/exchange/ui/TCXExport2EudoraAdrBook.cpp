#include "exchange/ui/TCXExport2EudoraAdrBook.h"

#include "app/CentredDialogs.h"
#include "book/Cp1252.h"
#include "book/PhoneBook.h"
#include "exchange/EudoraExport.h"
#include "exchange/ui/ExportDialogParts.h"
#include "settings/AppPreferences.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace cardix {

TCXExport2EudoraAdrBook::TCXExport2EudoraAdrBook(const PhoneBook& book, TAppPreferences& prefs, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_book(book), m_prefs(prefs)
{
    setObjectName(QStringLiteral("TCXExport2EudoraAdrBook"));
    setWindowTitle(QStringLiteral("Exporation vers Eudora Address Book"));
    auto* description = ExportLabel(
        "lblExportDesc1", QStringLiteral("Cette option va exporter vos entrées contenant des adresses E-Mail vers Eudora Address Book."));
    description->setMinimumWidth(340);
    auto* where = ExportLabel(
        "lblExportDesc2", QStringLiteral("Vous pouvez indiquer le chemin par défaut de Eudora dans Outils|Options|Exportation."));
    auto* warning = ExportLabel(
        "lblWarning",
        QStringLiteral("ATTENTION:  Exporter vers Eudora Address Book écrasera les importations précédentes effectuées par CX97"),
        true);

    const ExportButtons buttons = MakeExportButtons(this);
    QPushButton* exportButton = buttons.exportButton;
    m_cancel = buttons.cancel;
    connect(exportButton, &QPushButton::clicked, this, &TCXExport2EudoraAdrBook::Export);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(description);
    layout->addSpacing(8);
    layout->addWidget(where);
    layout->addSpacing(8);
    layout->addWidget(warning);
    layout->addSpacing(8);
    layout->addLayout(buttons.row);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    exportButton->setFocus();
}

void TCXExport2EudoraAdrBook::Export()
{
    EnsureTrailingSeparator(m_prefs.ebxEudoraLocation);
    QString folder = FromCp1252(m_prefs.ebxEudoraLocation);
    if (!HoldsMailClient(folder)) {
        // Another folder for this export only; the preference stays as it is.
        FileRequest request;
        request.title = QStringLiteral("Trouver l'emplacement de \"EUDORA.EXE\"");
        request.startFolder = QFileInfo(folder).isDir() ? folder : QDir::homePath();
        request.folder = true;
        const auto chosen = AskFileName(this, request);
        if (!chosen) {
            accept();
            return;
        }
        folder = *chosen;
    }
    m_cancel->setEnabled(false);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const auto error = ExportNicknameFile(folder, m_prefs.ebxExportFolderName, m_book);
    QGuiApplication::restoreOverrideCursor();
    if (error)
        ShowCentMessage(this, error->message);
    accept();
}

void RunEudoraExport(QWidget* owner, const PhoneBook& book, TAppPreferences& prefs)
{
    TCXExport2EudoraAdrBook dialog(book, prefs, owner);
    CentreOver(&dialog, owner);
    ExecDialog(dialog);
}

}  // namespace cardix
