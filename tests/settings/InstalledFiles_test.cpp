/*
 * Checks how data files are found: first under share/cardix beside the parent of the given bin
 * folder, then in the source tree, with an empty string when neither place holds a regular file.
 * It also checks that every support item names an existing page under a unique object name.
 * Finally it checks that an update command is offered only when the folder holds an executable
 * cardix-update.
 */
#include "settings/InstalledFiles.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace cardix {
namespace {

// Creates the parent folders, an empty file and the given permissions. The default gives the owner
// read and write but not execute.
void Touch(const QString& path, QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ASSERT_TRUE(file.setPermissions(permissions));
}

TEST(InstalledFiles, InstalledPrefixFirstThenTheSources)
{
    QTemporaryDir prefix;
    const QString bin = prefix.filePath(QStringLiteral("bin"));
    Touch(prefix.filePath(QStringLiteral("share/cardix/aide/faq.html")));

    // The bin folder itself is never created; only the prefix and the share/cardix tree under it
    // exist.
    EXPECT_EQ(InstalledDataPath(QStringLiteral("aide/faq.html"), bin),
              QDir::cleanPath(prefix.filePath(QStringLiteral("share/cardix/aide/faq.html"))));
    // Not installed there: the build tree's sources hold the pages and the README.
    EXPECT_TRUE(InstalledDataPath(QStringLiteral("aide/nouveautes.html"), bin).endsWith(QStringLiteral("/packaging/aide/nouveautes.html")));
    // README.md is found only in the source tree, since nothing was installed for it under the
    // prefix.
    EXPECT_TRUE(QFile::exists(InstalledDataPath(QStringLiteral("README.md"), bin)));
    EXPECT_EQ(InstalledDataPath(QStringLiteral("aide/absente.html"), bin), QString());
    EXPECT_EQ(InstalledDataPath(QStringLiteral("aide"), bin), QString());  // a folder is no page
}

TEST(InstalledFiles, EverySupportItemOpensAPageThatExists)
{
    QSet<QString> names;
    for (const SupportWebItem& item : kSupportWebItems) {
        SCOPED_TRACE(item.caption);
        EXPECT_FALSE(InstalledDataPath(QString::fromUtf8(item.file)).isEmpty());
        names.insert(QString::fromLatin1(item.objectName));
    }
    EXPECT_EQ(names.size(), qsizetype(kSupportWebItems.size()));
}

TEST(InstalledFiles, UpdateLauncherOnlyWhenItCanRun)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Mes programmes"));  // a space to keep whole
    ASSERT_TRUE(QDir().mkpath(folder));
    // An empty folder gives no command.
    EXPECT_FALSE(UpdateLauncherCommand(folder));

    const QString launcher = folder + QStringLiteral("/cardix-update");
    Touch(launcher);
    EXPECT_FALSE(UpdateLauncherCommand(folder)) << "not executable";

    QFile(launcher).setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // The folder is given with a trailing slash, yet the program path below has a single
    // separator.
    const auto command = UpdateLauncherCommand(folder + QStringLiteral("/"));
    ASSERT_TRUE(command);
    EXPECT_EQ(command->program, launcher);
    // The data file path goes in as one list element, so the space in the folder name is never
    // split.
    EXPECT_EQ(command->arguments, QStringList{folder + QStringLiteral("/cardix.duf")});
}

}  // namespace
}  // namespace cardix
