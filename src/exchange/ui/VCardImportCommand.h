#pragma once

#include "book/DateFormat.h"
#include "exchange/VCard.h"

#include <optional>

class QWidget;

namespace cardix {

// File > Importer > vCard: asks for the file, reads its cards (birthdays in `format`) and shows
// the preview; the cards when the user confirms, nothing when a dialog is cancelled, the file is
// refused or the book would not fit in `saveFolder` (the reason shown).
std::optional<VCardImport> RunVCardImport(QWidget* owner, const ShortDateFormat& format, const QString& saveFolder = {});

}  // namespace cardix
