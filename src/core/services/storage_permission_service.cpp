/*
 * Grants access at once and ignores media scans, as overridable defaults.
 */
#include "core/services/storage_permission_service.h"

QCoro::Task<bool> StoragePermissionService::requestStorageAccess()
{
    co_return true;
}

QCoro::Task<void> StoragePermissionService::scanMedia(QStringList)
{
    co_return;
}
