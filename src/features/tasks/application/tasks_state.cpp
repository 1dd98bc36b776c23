#include "features/tasks/application/tasks_state.h"

#include "core/workspace/workspace_controller.h"

TasksState::TasksState(WorkspaceController *workspace, QObject *parent) : QObject(parent), _workspace(workspace)
{
    if (_workspace)
        connect(_workspace, &WorkspaceController::rootChanged, this, &TasksState::_rebuild);
    _rebuild();
}

void TasksState::_rebuild()
{
    const auto root = _workspace ? _workspace->root() : std::nullopt;
    _store = root ? std::make_shared<TaskStore>(*root) : nullptr;
    emit storeChanged();
}
