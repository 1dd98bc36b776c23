#pragma once

#include "core/services/storage_permission_service.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

// Remembers the workspace folder in "clipboard_config.json" of the application-support folder.
class WorkspaceService {
public:
    WorkspaceService(QString supportDir, std::shared_ptr<StoragePermissionService> permissions,
                     QString documentsDir = QString());
    virtual ~WorkspaceService() = default;

    QString configPath() const;

    // The stored root, or nothing when the file is missing or damaged, the folder is gone or
    // cannot be used. Never fails.
    virtual QCoro::Task<std::optional<QString>> loadRoot();
    // The path once stored, or nothing when the folder cannot be used; write errors propagate.
    virtual QCoro::Task<std::optional<QString>> saveRoot(QString path);
    // "Tolvane" in the documents folder, created when missing.
    virtual QString appFolderPath();

protected:
    virtual bool _canUseAsWorkspace(const QString &path) const;

private:
    QString _supportDir;
    QString _documentsDir;
    std::shared_ptr<StoragePermissionService> _permissions;
};
