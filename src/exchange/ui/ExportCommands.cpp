#include "exchange/ui/ExportCommands.h"

#include "exchange/ui/TCXExport2AsciiDelimited.h"
#include "exchange/ui/TCXExport2AsciiFormatted.h"

namespace cardix {

bool RunExport(std::string_view code, QWidget* owner, PhoneBook& book, TAppPreferences& prefs)
{
    Q_UNUSED(prefs);
    if (code == "csv")
        RunCsvExport(owner, book);
    else if (code == "text")
        RunTextExport(owner, book);
    else
        return false;
    return true;
}

}  // namespace cardix
