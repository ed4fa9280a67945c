#pragma once

#include "book/EntryRecord.h"
#include "book/Error.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace cardix {

class PhoneBook;

enum class TWindowState { wsNormal, wsMinimized, wsMaximized };

enum class TShellFolder {
    sfNone, sfDesktop, sfFavorites, sfFonts, sfPersonal, sfPrograms,
    sfRecent, sfSendTo, sfStartMenu, sfStartup, sfTemplates,
};

struct TFileIcon {
    QString FileName;
    int IconIndex = 0;
};

// The folder the desktop keeps for a special folder: the favorites are the folder the user picked
// (kept in the INI file); empty when there is none.
QString ShellFolderPath(TShellFolder folder);

// One Internet shortcut (".url" file). Its name always ends in ".url"; placed in a special folder,
// the name keeps only its last part.
class TIShortCut {
public:
    using FolderLookup = std::function<QString(TShellFolder)>;
    explicit TIShortCut(FolderLookup lookup = ShellFolderPath);

    const QString& FileName() const { return m_fileName; }
    void SetFileName(const QString& fileName);
    TShellFolder ShellFolder() const { return m_shellFolder; }
    void SetShellFolder(TShellFolder folder);

    QString URL;
    QString WorkingDir;  // written only when not empty
    TFileIcon FileIcon;
    std::uint16_t HotKey = 0;
    TWindowState WindowState = TWindowState::wsNormal;

    // The file's lines, CR LF ended; nothing when a text has a character Windows-1252 cannot hold.
    std::optional<std::string> Contents() const;
    // Writes (or replaces) the file FileName, new with `newFileMode`; the system's reason on failure.
    std::optional<Error> Write(unsigned newFileMode = 0666) const;

private:
    QString PlacedIn(TShellFolder folder, const QString& fileName) const;

    FolderLookup m_lookup;
    QString m_fileName;
    TShellFolder m_shellFolder = TShellFolder::sfNone;
};

// The shortcut's name for an entry's web site: "First Last", or for the company's site
// "First Last, Travail,  Company", without the characters file names cannot hold.
QString FavoriteName(const TEntryRecord& entry, bool company);

// Creates the folder `folderName` inside the favorites folder and writes one shortcut per web site
// of `entries` into it, replacing those of an earlier export; new files take `newFileMode` (and
// a new folder the same bits, searchable). Stops at the first file that cannot be written, with
// the system's reason; the shortcuts written before it stay. `written` counts the files written.
std::optional<Error> WriteFavorites(const QString& favoritesFolder, const std::string& folderName,
                                    std::span<TEntryRecord* const> entries, int* written = nullptr,
                                    unsigned newFileMode = 0666);
// The same for the book's sorted view.
std::optional<Error> ExportFavorites(const QString& favoritesFolder, const std::string& folderName,
                                     const PhoneBook& book, int* written = nullptr);

}  // namespace cardix
