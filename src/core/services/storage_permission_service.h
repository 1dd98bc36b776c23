#pragma once

#include <QCoroTask>
#include <QStringList>

// Seam for platforms that gate access to the user's folders and keep a media index. On the
// desktop both operations succeed at once; tests hand in a refusing implementation.
class StoragePermissionService {
public:
    virtual ~StoragePermissionService() = default;
    virtual QCoro::Task<bool> requestStorageAccess();
    virtual QCoro::Task<void> scanMedia(QStringList paths);
};
