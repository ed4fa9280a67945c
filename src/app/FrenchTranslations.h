#pragma once

namespace cardix {

// Installs Qt's own French translations (qtbase_fr) in the running application, so that the
// standard buttons and dialogs speak French whatever the system's language. Call it once the
// application object exists. False when the translations are not installed (the dialogs then
// stay in English: Debian's qt6-translations-l10n holds them).
bool InstallFrenchTranslations();

}  // namespace cardix
