/*
 * Stores the chosen workspace folder as "rootPath" in a JSON file and reads it back. Loading and
 * saving both test the folder first, ask for storage access only when that test fails, and then
 * test again. Loading turns every failure into an empty result, whereas saving lets write errors
 * reach its caller.
 */
#include "core/workspace/workspace_service.h"

#include "core/errors.h"
#include "core/services/atomic_file.h"
#include "core/services/json_util.h"
#include "core/services/on_worker.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

WorkspaceService::WorkspaceService(QString supportDir,
                                   std::shared_ptr<StoragePermissionService> permissions,
                                   QString documentsDir)
    : _supportDir(std::move(supportDir)),
      _documentsDir(documentsDir.isEmpty()
                        ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                        : std::move(documentsDir)),
      _permissions(std::move(permissions))
{
}

QString WorkspaceService::configPath() const
{
    return QDir(_supportDir).filePath(QStringLiteral("clipboard_config.json"));
}

bool WorkspaceService::_canUseAsWorkspace(const QString &path) const
{
    const QFileInfo info(path);
    // A missing path or a plain file already fails isDir().
    return info.isDir() && info.isReadable() && info.isWritable();
}

namespace {

// The folder the file names, when it still exists.
std::optional<QString> readStoredRoot(const QString &configPath)
{
    const auto json = readJsonFile(configPath);
    // JSON of another shape is treated like a missing file.
    if (!json || !json->is_object())
        return std::nullopt;
    const auto it = json->find("rootPath");
    if (it == json->end() || !it->is_string())
        return std::nullopt;
    const QString root = fromJsonString(*it);
    if (root.isEmpty() || !QFileInfo(root).isDir())
        return std::nullopt;
    return root;
}

} // namespace

QCoro::Task<std::optional<QString>> WorkspaceService::loadRoot()
{
    // A root that is set but not usable means that the folder exists and failed the access test.
    // Only then is permission requested.
    struct Stored {
        std::optional<QString> root;
        bool usable = false;
    };
    try {
        // Read and checked on a worker: at start-up the UI thread is building the first frame
        // meanwhile. The check is const and reads no state, and the caller keeps this service
        // alive until the task ends.
        auto reading = onWorker([this, config = configPath()] {
            Stored stored{readStoredRoot(config)};
            // This virtual check runs on a worker thread here, so an override must be able to run
            // there.
            stored.usable = stored.root && _canUseAsWorkspace(*stored.root);
            return stored;
        });
        const Stored stored = (co_await std::move(reading)).take();
        if (!stored.root)
            co_return std::nullopt;
        if (!stored.usable) {
            // A refusal skips the second test. A grant alone is not enough, because the folder
            // itself may still be read-only.
            if (!co_await _permissions->requestStorageAccess() || !_canUseAsWorkspace(*stored.root))
                co_return std::nullopt;
        }
        co_return stored.root;
    } catch (...) {
        // A failed read therefore leaves the controller ready without a root, not in its error
        // state.
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<QString>> WorkspaceService::saveRoot(QString path)
{
    if (!_canUseAsWorkspace(path)) {
        if (!co_await _permissions->requestStorageAccess())
            co_return std::nullopt;
        if (!_canUseAsWorkspace(path))
            co_return std::nullopt;
    }
    // The object is built afresh, so "rootPath" is the only key left in the file after a save.
    OrderedJson json = OrderedJson::object();
    json["rootPath"] = path.toStdString();
    // Written before the path is returned: if this throws, the caller gets no path to publish.
    writeStringAtomic(configPath(), dumpJson(json));
    co_return path;
}

QString WorkspaceService::appFolderPath()
{
    const QString path = QDir(_documentsDir).filePath(QStringLiteral("Tolvane"));
    // mkpath also creates missing parents and succeeds when the folder already exists.
    if (!QDir().mkpath(path))
        throw AppError(AppError::Kind::writeFailed, QStringLiteral("Cannot create folder %1").arg(path));
    return path;
}
