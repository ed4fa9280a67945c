#include "settings/RecentFiles.h"

#include "book/Cp1252.h"

#include <QStringList>

namespace cardix {

void AddRecentFile(TAppPreferences& prefs, const QString& path)
{
    auto& slots = prefs.RecentFiles;
    const std::string bytes = ToCp1252(path).value_or(std::string()).substr(0, 255);
    if (bytes.empty())
        return;  // a path the preferences file cannot hold is not kept
    std::size_t equal = slots.size();
    for (std::size_t k = 0; k < slots.size(); ++k) {
        if (slots[k] == bytes) {
            equal = k;
            break;
        }
    }
    const std::size_t last = equal == slots.size() ? slots.size() - 1 : equal;
    for (std::size_t k = last; k > 0; --k)
        slots[k] = slots[k - 1];
    slots[0] = bytes;
}

void RemoveQuickOpen(TAppPreferences& prefs, int slot)
{
    auto& slots = prefs.RecentFiles;
    if (slot < 0 || std::size_t(slot) >= slots.size())
        return;
    for (std::size_t k = std::size_t(slot); k + 1 < slots.size(); ++k)
        slots[k] = slots[k + 1];
    slots.back().clear();
}

QString ShortenedPath(const QString& path, int maxChars)
{
    if (path.size() <= maxChars)
        return path;
    const QString ellipsis = QStringLiteral("\u2026/");
    QStringList parts = path.split(QLatin1Char('/'));
    const QString file = parts.takeLast();
    QString root;
    if (!parts.isEmpty() && parts.first().isEmpty()) {
        root = QStringLiteral("/");
        parts.removeFirst();
    }
    if (root.size() + ellipsis.size() + file.size() > maxChars) {
        if (ellipsis.size() + file.size() <= maxChars)
            return ellipsis + file;
        return file;
    }
    QString folders;
    while (!parts.isEmpty()) {
        const QString candidate = parts.last() + QLatin1Char('/') + folders;
        if (root.size() + ellipsis.size() + candidate.size() + file.size() > maxChars)
            break;
        folders = candidate;
        parts.removeLast();
    }
    return root + ellipsis + folders + file;
}

QString QuickOpenCaption(int slot, const QString& path)
{
    return QLatin1Char('&') + QString::number(slot) + QLatin1Char(' ') + ShortenedPath(path);
}

}  // namespace cardix
