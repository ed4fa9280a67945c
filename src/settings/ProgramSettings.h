#pragma once

#include <QString>

namespace cardix {

// "Cardix 97.conf", the INI file beside the preferences: $CARDIX_CONFIG_DIR/Cardix 97.conf when
// that variable is set, else the user's "Varlo Software/Cardix 97.conf".
QString ProgramSettingsPath();

// What the preferences record has no slot for: the command that dials (empty: the desktop's
// telephony handler) and the fax program (empty: none).
struct ProgramSettings {
    QString dialerCommand;
    QString faxProgram;

    friend bool operator==(const ProgramSettings&, const ProgramSettings&) = default;
};

ProgramSettings LoadProgramSettings();
// Writes the two keys, leaving the file's other keys ("Version") as they are.
void SaveProgramSettings(const ProgramSettings& settings);
// The favorites folder the user picked for the shortcut export (empty: not picked yet), kept under
// its own key so that saving the other keys never drops it.
QString LoadFavoritesFolder();
void SaveFavoritesFolder(const QString& folder);
// "Version" in the same file, written at each start for outside tools; nothing here reads it.
void WriteProgramVersion(const QString& version);

}  // namespace cardix
