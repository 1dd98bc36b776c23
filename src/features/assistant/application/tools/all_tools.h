#pragma once

#include "features/assistant/application/tools/agent_tool.h"

#include <QList>

// The two tools over the metadata cleaner.
QList<AgentTool> cleanerTools();
// The twelve tools over tasks, the ledger and the fee tariffs.
QList<AgentTool> productivityTools();
// The eight tools over the application itself: questions, screens, settings, sharing, the web.
QList<AgentTool> applicationTools();
// Every tool in the order the model sees them: library, cleaner, productivity, application.
QList<AgentTool> allAgentTools();
