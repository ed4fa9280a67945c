#include "exchange/FavoritesExport.h"

#include "book/BookFile.h"
#include "book/Cp1252.h"
#include "book/PhoneBook.h"
#include "book/SafeSave.h"
#include "exchange/AsciiExport.h"
#include "settings/ProgramSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cardix {
namespace {

const QString kUrlSuffix = QStringLiteral(".url");

// The part of a path after its last separator.
QString NamePart(const QString& path) { return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1); }

// The extension as the system's path functions see it: from the last dot of the name part.
QString Extension(const QString& path)
{
    const QString name = NamePart(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot);
}

// A web site the shortcut can point at: not empty, and not the bare scheme a blank field shows.
bool HasWebSite(std::string_view site)
{
    return !site.empty() && QString::fromLatin1(site.data(), qsizetype(site.size())).compare(QLatin1String("HTTP://"), Qt::CaseInsensitive) != 0;
}

// The shortcut is written beside its name, created new, and renamed over it once whole, so a failed
// or killed export never leaves a cut shortcut where the earlier one stood, and never writes through
// a file or link planted there. No flush to disk: an export writes thousands of them, and a
// shortcut lost to a power cut is written again by the next one.
std::optional<Error> WriteBytes(const QString& fileName, const std::string& bytes, unsigned newFileMode)
{
    return WriteExportFile(
        fileName,
        [&bytes](QIODevice& out) -> std::optional<Error> {
            if (out.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()))
                return Error{ErrorCode::WriteFailed, out.errorString()};
            return std::nullopt;
        },
        nullptr, Durability::Unflushed, newFileMode);
}

// The longest file name the system takes, in bytes.
constexpr qsizetype kNameMax = 255;

// A shortcut's file name in the folder: without control characters, cut on a character boundary so
// that it and ".url" fit the system's limit, and " (2)", " (3)"... after a name already taken.
QString ShortcutFileName(QString name, std::set<QString>& taken)
{
    name.removeIf([](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F || (c.unicode() >= 0x80 && c.unicode() < 0xA0); });
    for (int n = 1;; ++n) {
        const QString suffix = (n == 1 ? QString() : QStringLiteral(" (%1)").arg(n)) + kUrlSuffix;
        QString cut = name;
        while (!cut.isEmpty() && QFile::encodeName(cut + suffix).size() > kNameMax)
            cut.chop(cut.size() >= 2 && cut.at(cut.size() - 1).isLowSurrogate() ? 2 : 1);
        const QString candidate = cut + suffix;
        if (taken.insert(candidate).second)
            return candidate;
    }
}

}  // namespace

QString ShellFolderPath(TShellFolder folder)
{
    const auto location = [](QStandardPaths::StandardLocation l) { return QStandardPaths::writableLocation(l); };
    switch (folder) {
    case TShellFolder::sfNone:
    case TShellFolder::sfRecent:
    case TShellFolder::sfSendTo:
        return {};
    case TShellFolder::sfDesktop:
        return location(QStandardPaths::DesktopLocation);
    case TShellFolder::sfFavorites:
        return LoadFavoritesFolder();
    case TShellFolder::sfFonts:
        return location(QStandardPaths::FontsLocation);
    case TShellFolder::sfPersonal:
        return location(QStandardPaths::DocumentsLocation);
    case TShellFolder::sfPrograms:
    case TShellFolder::sfStartMenu:
        return location(QStandardPaths::ApplicationsLocation);
    case TShellFolder::sfStartup:
        return location(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart");
    case TShellFolder::sfTemplates:
        return location(QStandardPaths::HomeLocation) + QStringLiteral("/Templates");
    }
    return {};
}

TIShortCut::TIShortCut(FolderLookup lookup) : m_lookup(std::move(lookup)) {}

QString TIShortCut::PlacedIn(TShellFolder folder, const QString& fileName) const
{
    QString path = m_lookup ? m_lookup(folder) : QString();
    // A folder the system does not have leaves the bare name rather than a name at the root.
    if (path.isEmpty())
        return NamePart(fileName);
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path + NamePart(fileName);
}

void TIShortCut::SetShellFolder(TShellFolder folder)
{
    if (folder == m_shellFolder)
        return;
    m_shellFolder = folder;
    if (folder != TShellFolder::sfNone)
        m_fileName = PlacedIn(folder, m_fileName);
}

void TIShortCut::SetFileName(const QString& fileName)
{
    if (fileName == m_fileName)
        return;
    QString name = m_shellFolder == TShellFolder::sfNone ? fileName : PlacedIn(m_shellFolder, fileName);
    if (Extension(name).compare(kUrlSuffix, Qt::CaseInsensitive) != 0)
        name += kUrlSuffix;
    if (NamePart(name).compare(kUrlSuffix, Qt::CaseInsensitive) == 0)
        name.clear();
    m_fileName = name;
}

std::optional<std::string> TIShortCut::Contents() const
{
    int showCommand = 1;
    if (WindowState == TWindowState::wsMinimized)
        showCommand = 7;
    else if (WindowState == TWindowState::wsMaximized)
        showCommand = 3;
    QString text = QStringLiteral("[InternetShortcut]\r\n");
    const auto line = [&text](const char* key, const QString& value) {
        if (!value.isEmpty())
            text += QLatin1String(key) + QLatin1Char('=') + value + QStringLiteral("\r\n");
    };
    line("URL", URL);
    line("WorkingDirectory", WorkingDir);
    line("IconFile", FileIcon.FileName);
    line("IconIndex", QString::number(FileIcon.IconIndex));
    line("HotKey", QString::number(HotKey));
    if (showCommand != 1)
        line("ShowCommand", QString::number(showCommand));
    return ToCp1252(text);
}

std::optional<Error> TIShortCut::Write(unsigned newFileMode) const
{
    const auto bytes = Contents();
    if (!bytes)
        return ExportWriteError(m_fileName, QStringLiteral("un caractère que Windows-1252 ne peut pas représenter"));
    return WriteBytes(m_fileName, *bytes, newFileMode);
}

QString FavoriteName(const TEntryRecord& entry, bool company)
{
    std::string name(entry.Text(EntryField::FirstName));
    name += ' ';
    name += entry.Text(EntryField::LastName);
    if (company) {
        name += ", Travail,  ";
        name += entry.Text(EntryField::CieName);
    }
    std::erase_if(name, [](char c) { return std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos; });
    return FromCp1252(name);
}

std::optional<Error> WriteFavorites(const QString& favoritesFolder, const std::string& folderName,
                                    std::span<TEntryRecord* const> entries, int* written, unsigned newFileMode)
{
    if (written)
        *written = 0;
    TIShortCut shortcut([&favoritesFolder](TShellFolder f) {
        return f == TShellFolder::sfFavorites ? favoritesFolder : ShellFolderPath(f);
    });
    shortcut.SetShellFolder(TShellFolder::sfFavorites);
    const QString folder = shortcut.FileName() + FromCp1252(folderName);
    const auto cannotCreate = [&folder](const QString& reason) {
        return Error{ErrorCode::WriteFailed, QStringLiteral("Impossible de créer le dossier ") + QDir::toNativeSeparators(folder)
                                                 + QStringLiteral("\r\n(") + reason + QLatin1Char(')')};
    };
    // An existing folder is the one earlier exports wrote into, when it is the user's own: a folder
    // or link another user made there is not written into. Any other failure is the system's.
    const QByteArray folderName8 = QFile::encodeName(folder);
    const unsigned searchable = (newFileMode & 0400 ? 0100 : 0) | (newFileMode & 040 ? 010 : 0) | (newFileMode & 04 ? 01 : 0);
    if (::mkdir(folderName8.constData(), newFileMode | searchable) != 0) {
        const int error = errno;
        struct stat st {};
        if (error != EEXIST || ::lstat(folderName8.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
            return cannotCreate(qt_error_string(error));
        if (st.st_uid != ::geteuid())
            return cannotCreate(QStringLiteral("ce dossier existe déjà et appartient à un autre utilisateur"));
    }
    RemoveStaleTemporaries(folder);
    const QString shortcutFolder = folder + QLatin1Char('/');
    shortcut.SetShellFolder(TShellFolder::sfNone);
    std::set<QString> taken;
    for (const TEntryRecord* entry : entries) {
        for (const bool company : {false, true}) {
            const std::string_view site = entry->Text(company ? EntryField::CieWebSite : EntryField::WebSite);
            if (!HasWebSite(site))
                continue;
            shortcut.URL = FromCp1252(site);
            shortcut.SetFileName(shortcutFolder + ShortcutFileName(FavoriteName(*entry, company), taken));
            if (auto error = shortcut.Write(newFileMode))
                return error;
            if (written)
                ++*written;
        }
    }
    return std::nullopt;
}

std::optional<Error> ExportFavorites(const QString& favoritesFolder, const std::string& folderName,
                                     const PhoneBook& book, int* written)
{
    return WriteFavorites(favoritesFolder, folderName, book.SortView().Entries(), written, NewFileModeFor(book));
}

}  // namespace cardix
