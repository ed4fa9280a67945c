#include "exchange/ui/ExportCommands.h"

#include "exchange/ui/TCXExport2AsciiDelimited.h"
#include "exchange/ui/TCXExport2AsciiFormatted.h"
#include "exchange/ui/TCXExport2EudoraAdrBook.h"
#include "exchange/ui/TCXExport2IEFavorites.h"
#include "exchange/ui/TCXExport2Netscape.h"
#include "exchange/ui/TCXExport2Excel.h"

#include "app/CentredDialogs.h"
#include "book/PhoneBook.h"
#include "exchange/VCard.h"

#include <QGuiApplication>

namespace cardix {
namespace {

// The cards of the sorted view, version 4.0, into a file the user names.
void RunVCardExport(QWidget* owner, const PhoneBook& book)
{
    FileRequest request;
    request.title = QStringLiteral("Exporter vers un fichier vCard");
    request.filter = QStringLiteral("vCard (*.vcf)");
    request.defaultSuffix = QStringLiteral("vcf");
    request.mustExist = false;
    request.confirmOverwrite = true;
    const auto fileName = AskFileName(owner, request);
    if (!fileName)
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const auto error = ExportVCardFile(*fileName, book, VCardVersion::V40);
    QGuiApplication::restoreOverrideCursor();
    if (error)
        ShowCentMessage(owner, error->message);
}

}  // namespace

bool RunExport(std::string_view code, QWidget* owner, PhoneBook& book, TAppPreferences& prefs)
{
    if (code == "addressbook")
        RunNetscapeAdrBookExport(owner, book, prefs);
    else if (code == "bookmarks")
        RunNetscapeBookmarkExport(owner, book, prefs);
    else if (code == "csv")
        RunCsvExport(owner, book);
    else if (code == "text")
        RunTextExport(owner, book);
    else if (code == "favorites")
        RunFavoritesExport(owner, book, prefs);
    else if (code == "nicknames")
        RunEudoraExport(owner, book, prefs);
    else if (code == "xlsx")
        RunExcelExport(owner, book);
    else if (code == "vcard")
        RunVCardExport(owner, book);
    else
        return false;
    return true;
}

}  // namespace cardix
