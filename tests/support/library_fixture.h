/*
 * Wires the library objects together for fixtures to derive from. Each member is built from the
 * ones above it, so their order matters: the folder exists before the service gets its paths, and
 * it is removed after everything that uses it is gone.
 */
#pragma once

#include "core/services/storage_permission_service.h"
#include "core/workspace/workspace_controller.h"
#include "core/workspace/workspace_service.h"
#include "features/library/application/library_controller.h"
#include "features/library/application/library_state.h"

#include <QTemporaryDir>

#include <memory>

// The library's state and controller over a real workspace service in a scratch folder.
struct LibraryFixtureBase {
    QTemporaryDir dir;
    std::shared_ptr<WorkspaceService> service = std::make_shared<WorkspaceService>(
        dir.filePath(QStringLiteral("support")), std::make_shared<StoragePermissionService>(),
        dir.filePath(QStringLiteral("Documents")));
    WorkspaceController workspaceController{service};
    LibraryState state{&workspaceController};
    LibraryController controller{&state};
};
