#include "exchange/ui/ExportCommands.h"

#include "exchange/ui/TCXExport2AsciiDelimited.h"
#include "exchange/ui/TCXExport2AsciiFormatted.h"
#include "exchange/ui/TCXExport2EudoraAdrBook.h"
#include "exchange/ui/TCXExport2IEFavorites.h"
#include "exchange/ui/TCXExport2Netscape.h"
#include "exchange/ui/TCXExport2Excel.h"

namespace cardix {

bool RunExport(std::string_view code, QWidget* owner, PhoneBook& book, TAppPreferences& prefs)
{
    Q_UNUSED(prefs);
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
    else
        return false;
    return true;
}

}  // namespace cardix
