#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace cardix {

// Finds a data file installed with the program: in <prefix>/share/cardix/ beside the program's
// bin/ folder, else (when run from a build tree) in the source's packaging/ folder or the source
// folder itself. Empty when none of them holds it. `programDir` defaults to the running
// program's folder.
QString InstalledDataPath(const QString& relative, const QString& programDir = QString());

// One item of Help > "Support Web": its caption, the object name of its menu item, and the
// installed page it opens (relative to the data folder). The maker's download page and web site
// are gone, so those two items open the README installed with the program.
struct SupportWebItem {
    const char* caption;  // UTF-8
    const char* objectName;
    const char* file;
};
inline constexpr std::array<SupportWebItem, 5> kSupportWebItems = {{
    {"Lire le FAQ", "HelpFaqItem", "aide/faq.html"},
    {"Downloader la dernière version", "HelpDownloadItem", "README.md"},
    {"Connection au site web Varlo", "HelpVarloWebItem", "README.md"},
    {"Quoi de neuf dans cette version", "HelpWhatsNewItem", "aide/nouveautes.html"},
    {"Qu'est ce qui a été arrangé dans cette version", "HelpWhatsFixedItem", "aide/corrections.html"},
}};
inline const QString kSupportWebHint = QStringLiteral("Requiert une connection Internet");

// The command line of Tools > "Mise-à-jour": a program and its arguments for
// QProcess::startDetached.
struct UpdateLaunch {
    QString program;
    QStringList arguments;
};

// The update launcher "cardix-update" in the program's folder, given the full path of
// "cardix.duf" in that folder; nothing when the launcher is missing or cannot be run.
std::optional<UpdateLaunch> UpdateLauncherCommand(const QString& programDir);

}  // namespace cardix
