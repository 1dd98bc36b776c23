/*
 * Plants leftover temporaries and look-alike files in a scratch support folder and workspace, then
 * starts a container and opens the workspace to see which of them disappear.
 */
#include "app/app_container.h"
#include "core/settings/settings_service.h"
#include "core/services/storage_permission_service.h"
#include "core/workspace/workspace_service.h"

#include "support/await.h"
#include "support/eventually.h"
#include "support/files.h"

#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A write killed between its temporary file and the rename leaves the temporary behind; the next
// start removes those of the application's files and of the workspace it opens, nothing else.
TEST(AppContainer, StartAndOpeningAWorkspaceRemoveLeftoverTemporaries)
{
    QTemporaryDir dir;
    const QString support = dir.filePath(QStringLiteral("support"));
    const QString ws = dir.filePath(QStringLiteral("ws"));
    const auto settings = std::make_shared<SettingsService>(support);
    AppContainer container({settings, std::make_shared<WorkspaceService>(support, std::make_shared<StoragePermissionService>(),
                                                                          dir.filePath(QStringLiteral("Documents")))});
    // The first two lie in the support folder and must go on start alone; the other five belong to
    // the workspace and may wait until it is opened.
    const QStringList leftovers{
        settings->filePath() + ".tmp",
        QDir(support).filePath("assistant_settings.json.tmp"),
        QDir(ws).filePath(".clipboard/metadata.json.tmp"),
        QDir(ws).filePath(".clipboard/trash.json.tmp"),
        QDir(ws).filePath(".clipboard/accounting.json.tmp"),
        QDir(ws).filePath(".clipboard/tasks/t1.json.tmp"),
        QDir(ws).filePath("notes/idea.md.tmp"),
    };
    // Ending in .tmp is not enough to be removed: draft.md.tmp has no draft.md beside it, whereas
    // idea.md.tmp above does have its idea.md.
    const QStringList kept{QDir(ws).filePath("notes/idea.md"), QDir(ws).filePath("notes/user.tmp"),
                           QDir(ws).filePath("notes/draft.md.tmp"), QDir(ws).filePath(".clipboard/trash/x__a.md.tmp")};
    for (const QString &file : leftovers + kept)
        ASSERT_TRUE(writeOldTestFile(file));

    container.start();
    // Checked before setRoot, so opening the workspace cannot be what removed them.
    ASSERT_TRUE(eventually([&] { return !QFileInfo::exists(leftovers.at(0)) && !QFileInfo::exists(leftovers.at(1)); }));
    ASSERT_TRUE(awaitSync(container.workspace()->setRoot(ws)));
    for (const QString &file : leftovers)
        EXPECT_TRUE(eventually([&] { return !QFileInfo::exists(file); })) << file.toStdString();
    // Checked last, once the leftovers are gone: earlier, the files could still exist merely
    // because the cleaning had not run.
    for (const QString &file : kept)
        EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
}
