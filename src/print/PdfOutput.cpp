#include "print/PdfOutput.h"

#include "book/SafeSave.h"

#include <QPdfWriter>

namespace cardix {

std::optional<Error> WritePdfFile(const QString& fileName, const std::function<bool(QPdfWriter&)>& paint)
{
    SafeSaveFile pdf(fileName);
    if (auto error = pdf.Begin())
        return error;
    bool painted = false;
    {
        QPdfWriter writer(&pdf);
        writer.setCreator(QStringLiteral("Cardix Pro 97"));
        painted = paint(writer);
    }
    if (!painted) {
        pdf.Discard();
        return Error{ErrorCode::WriteFailed, {}};
    }
    return pdf.Commit();
}

}  // namespace cardix
