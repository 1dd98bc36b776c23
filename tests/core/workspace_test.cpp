/*
 * Tests how the chosen workspace folder is stored, checked and announced. The service keeps one
 * path in a JSON file in the support folder, stores nothing when the folder is refused, and
 * returns nullopt when there is no usable one. The controller sits on top: ensureLoaded reads the
 * stored path, and a successful setRoot or useAppFolder updates root and emits rootChanged.
 * awaitSync turns the coroutine calls into blocking ones.
 */
#include "core/services/json_util.h"
#include "core/workspace/workspace_controller.h"
#include "core/workspace/workspace_service.h"

#include <QCoroTask>
#include "support/await.h"
#include <QCoroTimer>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "support/files.h"

#include <gtest/gtest.h>

namespace {

// A platform that refuses access and where no folder passes the usability check.
class RefusingPermissions : public StoragePermissionService {
public:
    int requests = 0;
    QCoro::Task<bool> requestStorageAccess() override
    {
        ++requests;
        co_return false;
    }
};

// Overriding the check makes the refusal independent of the disk, so even an existing writable
// temporary folder is turned down.
class UnusableFolders : public WorkspaceService {
public:
    using WorkspaceService::WorkspaceService;

protected:
    bool _canUseAsWorkspace(const QString &) const override { return false; }
};

// Members initialise in declaration order, so dir has to come first: the paths and the service are
// built from it. It is also destroyed last, which deletes the files after the fixture lets go of
// the service.
struct Fixture {
    QTemporaryDir dir;
    QString support = dir.filePath(QStringLiteral("support/does/not/exist/yet"));
    QString workspace = dir.filePath(QStringLiteral("workspace"));
    std::shared_ptr<WorkspaceService> service =
        std::make_shared<WorkspaceService>(support, std::make_shared<StoragePermissionService>(),
                                           dir.filePath(QStringLiteral("Documents")));
    // Only the workspace is created; the missing support path makes saveRoot create the nested
    // folders itself.
    Fixture() { QDir().mkpath(workspace); }
};

} // namespace

TEST(WorkspaceService, SaveCreatesSupportFolderAndLoadReturnsThePathAsStored)
{
    Fixture f;
    const auto saved = awaitSync(f.service->saveRoot(f.workspace));
    ASSERT_EQ(saved, f.workspace);
    EXPECT_EQ(readTestFile(f.service->configPath()), QByteArray("{\"rootPath\":\"") + f.workspace.toUtf8() + "\"}");
    EXPECT_EQ(awaitSync(f.service->loadRoot()), f.workspace);
}

TEST(WorkspaceService, UnusableConfigurationsGiveNoWorkspace)
{
    Fixture f;
    EXPECT_EQ(awaitSync(f.service->loadRoot()), std::nullopt);  // no file
    // The folder is made and removed again, so the last case is a well-formed config whose path no
    // longer exists. The others have an empty, non-string or missing value, or the wrong or broken
    // JSON.
    const QString gone = f.dir.filePath(QStringLiteral("deleted"));
    QDir().mkpath(gone);
    const QByteArray cases[] = {
        R"({"rootPath":""})",
        R"({"rootPath":42})",
        R"({"other":"x"})",
        R"(["/tmp"])",
        R"({"rootPath":)",
        QByteArray(R"({"rootPath":")") + gone.toUtf8() + R"("})",
    };
    QDir(gone).removeRecursively();
    for (const auto &bytes : cases) {
        ASSERT_TRUE(writeTestFile(f.service->configPath(), bytes));
        EXPECT_EQ(awaitSync(f.service->loadRoot()), std::nullopt) << bytes.toStdString();
    }
}

TEST(WorkspaceService, RefusedAccessStoresNothing)
{
    QTemporaryDir dir;
    auto permissions = std::make_shared<RefusingPermissions>();
    UnusableFolders service(dir.filePath(QStringLiteral("support")), permissions);
    EXPECT_EQ(awaitSync(service.saveRoot(dir.path())), std::nullopt);
    EXPECT_EQ(permissions->requests, 1);
    EXPECT_FALSE(QFile::exists(service.configPath()));
}

TEST(WorkspaceService, AppFolderIsCreatedInDocuments)
{
    Fixture f;
    const QString path = f.service->appFolderPath();
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("Tolvane"));
    EXPECT_TRUE(QFileInfo(path).isDir());
}

TEST(WorkspaceController, LoadsThenSetRootPublishes)
{
    Fixture f;
    WorkspaceController controller(f.service);
    EXPECT_TRUE(controller.isLoading());
    EXPECT_FALSE(controller.hasRoot());
    // The spy is connected before ensureLoaded, or a signal sent during that call would be lost.
    QSignalSpy state(&controller, &WorkspaceController::stateChanged);
    controller.ensureLoaded();
    // Loading may already be over when ensureLoaded returns; waiting then would run into the
    // timeout because no further signal comes.
    ASSERT_TRUE(!controller.isLoading() || state.wait(1000));
    EXPECT_FALSE(controller.hasRoot());

    QSignalSpy rootChanged(&controller, &WorkspaceController::rootChanged);
    EXPECT_TRUE(awaitSync(controller.setRoot(f.workspace)));
    EXPECT_EQ(controller.root(), f.workspace);
    EXPECT_EQ(rootChanged.count(), 1);

    EXPECT_TRUE(awaitSync(controller.useAppFolder()));
    EXPECT_EQ(QFileInfo(*controller.root()).fileName(), QStringLiteral("Tolvane"));
    EXPECT_EQ(rootChanged.count(), 2);

    // A new controller over the same files finds the last choice.
    WorkspaceController again(f.service);
    QSignalSpy againState(&again, &WorkspaceController::stateChanged);
    again.ensureLoaded();
    ASSERT_TRUE(!again.isLoading() || againState.wait(1000));
    EXPECT_EQ(again.root(), controller.root());
}

TEST(WorkspaceController, RefusedFolderLeavesStateUnchanged)
{
    QTemporaryDir dir;
    auto service = std::make_shared<UnusableFolders>(dir.filePath(QStringLiteral("support")),
                                                     std::make_shared<RefusingPermissions>());
    WorkspaceController controller(service);
    controller.ensureLoaded();
    // This runs the event loop briefly so that loading can finish before the spy starts, and the
    // count below covers setRoot alone.
    awaitSync(QCoro::sleepFor(std::chrono::milliseconds(1)));
    QSignalSpy rootChanged(&controller, &WorkspaceController::rootChanged);
    EXPECT_FALSE(awaitSync(controller.setRoot(dir.path())));
    EXPECT_FALSE(controller.hasRoot());
    EXPECT_EQ(rootChanged.count(), 0);
}
