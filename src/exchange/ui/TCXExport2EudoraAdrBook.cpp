#include "exchange/ui/TCXExport2EudoraAdrBook.h"

#include "app/CentredDialogs.h"
#include "book/Cp1252.h"
#include "book/PhoneBook.h"
#include "exchange/EudoraExport.h"
#include "settings/AppPreferences.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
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
    const auto label = [](const char* name, const char* text) {
        auto* l = new QLabel(QString::fromUtf8(text));
        l->setObjectName(QString::fromLatin1(name));
        l->setWordWrap(true);
        l->setMinimumWidth(340);
        return l;
    };
    auto* description = label("lblExportDesc1",
                              "Cette option va exporter vos entrées contenant des adresses E-Mail vers Eudora Address Book.");
    auto* where = label("lblExportDesc2", "Vous pouvez indiquer le chemin par défaut de Eudora dans Outils|Options|Exportation.");
    auto* warning = label("lblWarning",
                          "ATTENTION:  Exporter vers Eudora Address Book écrasera les importations précédentes effectuées par CX97");
    QFont bold = warning->font();
    bold.setBold(true);
    warning->setFont(bold);

    auto* exportButton = new QPushButton(QStringLiteral("Exporter"));
    exportButton->setObjectName(QStringLiteral("btnExport"));
    exportButton->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Annuler"));
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(exportButton, &QPushButton::clicked, this, &TCXExport2EudoraAdrBook::Export);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(exportButton);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(description);
    layout->addSpacing(8);
    layout->addWidget(where);
    layout->addSpacing(8);
    layout->addWidget(warning);
    layout->addSpacing(8);
    layout->addLayout(buttons);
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
