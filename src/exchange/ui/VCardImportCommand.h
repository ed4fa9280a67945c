#pragma once

#include "book/DateFormat.h"
#include "exchange/VCard.h"

#include <optional>

class QWidget;

namespace cardix {

// File > Importer > vCard: asks for the file, reads its cards (birthdays in `format`) and shows
// the preview; the cards when the user confirms, nothing when a dialog is cancelled or the file
// is refused (the reason shown).
std::optional<VCardImport> RunVCardImport(QWidget* owner, const ShortDateFormat& format);

}  // namespace cardix
