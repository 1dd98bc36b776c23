/*
 * Carries one tool call from the model's request to the text it reads back. runToolCall finds the
 * tool by name, puts its question to the user when one is due, awaits the work and encodes the
 * result. An exception from the question or the work becomes a failed outcome instead of reaching
 * the caller. Refusals, failures and successes all leave through finished(), which derives the
 * error flag from the status.
 */
#include "features/assistant/application/tools/agent_tool.h"

#include "core/errors.h"
#include "features/assistant/application/tools/agent_tool_context.h"
#include "features/assistant/domain/tool_error.h"
#include "features/assistant/domain/tool_schema_helpers.h"

#include <exception>

ToolSchema AgentTool::schema() const
{
    return {name, description, sObj(properties, required)};
}

QString encodeToolResult(const ToolResult &result)
{
    QString text = std::holds_alternative<QString>(result) ? std::get<QString>(result)
                                                           : dumpJson(std::get<OrderedJson>(result), 1);
    // The marker comes on top of the limit: a text of 20000 characters becomes its first 16000
    // plus the 11 of the marker.
    if (text.size() > maxToolResultChars)
        text = text.left(maxToolResultChars) + QStringLiteral("\n…[tronqué]");
    return text;
}

namespace {

ToolRun finished(const ToolCall &call, QString content, ToolStatus status)
{
    return {{call.id, call.name, std::move(content), status != ToolStatus::done}, status};
}

} // namespace

QString toolErrorText(std::exception_ptr error)
{
    try {
        // An exception_ptr can only be inspected by rethrowing it. The app's own error types are
        // tried before std::exception, whose what() is read as UTF-8.
        std::rethrow_exception(error);
    } catch (const ToolError &e) {
        return e.message();
    } catch (const AppError &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromStdString(e.what());
    } catch (...) {
        return QStringLiteral("erreur inattendue");
    }
}

QCoro::Task<ToolRun> runToolCall(const QList<AgentTool> &tools, ToolCall call, AgentToolContext &context,
                                 bool confirmDestructive)
{
    const AgentTool *tool = nullptr;
    // The loop does not stop at a match, so with two tools of the same name the last in the list
    // runs.
    for (const AgentTool &candidate : tools)
        if (candidate.name == call.name)
            tool = &candidate;
    if (!tool)
        co_return finished(call, QStringLiteral("Outil inconnu : ") + call.name, ToolStatus::failed);
    // Copied: the caller's list may change while the tool runs.
    const AgentTool running = *tool;
    const ToolArgs args(call.args);

    std::exception_ptr error;
    QString content;
    try {
        // insist counts only for a tool that also has confirm, and is consulted only when
        // confirmDestructive is off. A confirm that returns nothing lets the run go ahead unasked.
        if (running.confirm && (confirmDestructive || (running.insist && running.insist(args, context)))) {
            if (const auto question = running.confirm(args, context)) {
                auto asking = context.confirm(running.label, *question);
                if (!co_await std::move(asking))
                    co_return finished(call,
                                       QStringLiteral("L'utilisateur a refusé cette action. Ne la refais pas sans "
                                                      "nouvelle demande de sa part."),
                                       ToolStatus::denied);
            }
        }
        auto work = running.run(args, context);
        const ToolResult result = co_await std::move(work);
        content = encodeToolResult(result);
    } catch (...) {
        error = std::current_exception();
    }
    if (error)
        co_return finished(call, QStringLiteral("Erreur : ") + toolErrorText(error), ToolStatus::failed);
    co_return finished(call, content, ToolStatus::done);
}
