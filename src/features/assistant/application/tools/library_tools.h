#pragma once

#include "features/assistant/application/tools/agent_tool.h"

#include <QList>

// The twenty-two tools that act on the user's library, in the order the model sees them.
QList<AgentTool> libraryTools();

namespace library_tools {

// The tools that only look.
AgentTool workspaceOverviewTool();
AgentTool listFolderTool();
AgentTool searchLibraryTool();
AgentTool listTagsTool();
AgentTool itemInfoTool();
AgentTool readNoteTool();
AgentTool readTableTool();
AgentTool listTrashTool();

// The tools that change files, metadata or the trash.
AgentTool createNoteTool();
AgentTool editNoteTool();
AgentTool createTableTool();
AgentTool editTableTool();
AgentTool createFolderTool();
AgentTool renameItemTool();
AgentTool moveItemsTool();
AgentTool duplicateItemTool();
AgentTool importFilesTool();
AgentTool setFavoriteTool();
AgentTool setTagsTool();
AgentTool moveToTrashTool();
AgentTool restoreFromTrashTool();
AgentTool deleteForeverTool();

} // namespace library_tools
