#include "exchange/ui/VCardImportCommand.h"

#include "app/CentredDialogs.h"
#include "exchange/ImportReport.h"
#include "exchange/ui/TImportPreview.h"

#include <QGuiApplication>

#include <variant>

namespace cardix {

std::optional<VCardImport> RunVCardImport(QWidget* owner, const ShortDateFormat& format, const QString& saveFolder)
{
    FileRequest request;
    request.title = QStringLiteral("Fichier vCard à importer...");
    request.filter = QStringLiteral("vCard (*.vcf *.vcard);;All files (*.*)");
    request.mustExist = true;
    const std::optional<QString> fileName = AskFileName(owner, request);
    if (!fileName)
        return std::nullopt;

    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    auto read = ReadVCardFile(*fileName, format);
    QGuiApplication::restoreOverrideCursor();
    if (const auto* error = std::get_if<Error>(&read)) {
        ShowCentMessage(owner, error->message);
        return std::nullopt;
    }
    VCardImport& cards = std::get<VCardImport>(read);
    if (!ConfirmImport(owner, VCardImportReport(cards), saveFolder))
        return std::nullopt;
    return std::move(cards);
}

}  // namespace cardix
