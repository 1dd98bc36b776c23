#pragma once

#include "core/services/json_util.h"
#include "features/assistant/domain/chat_message.h"
#include "features/assistant/domain/tool_args.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <optional>
#include <variant>

class AgentToolContext;

// What a tool gives back: a text handed over as it is, or a JSON value encoded for the model.
using ToolResult = std::variant<QString, OrderedJson>;

// One operation the model may ask for. Tools hold no state: everything comes from the context
// at the moment of the call.
struct AgentTool {
    using Run = std::function<QCoro::Task<ToolResult>(ToolArgs, AgentToolContext &)>;
    // The French question to ask first, or nothing when this call needs no confirmation.
    using Confirm = std::function<std::optional<QString>(const ToolArgs &, const AgentToolContext &)>;

    QString name;
    QString label;
    QString description;
    OrderedJson properties = OrderedJson::object();
    QStringList required{};
    Run run;
    Confirm confirm{};
    // True when this call's question is asked even though the user turned confirmations of
    // destructive actions off: it guards what no setting may waive (reading an address the user
    // never gave, writing over a file outside the workspace).
    using Insist = std::function<bool(const ToolArgs &, const AgentToolContext &)>;
    Insist insist{};

    ToolSchema schema() const;
};

// Where one call stands, for the transcript; only `done` is not an error for the model, and a
// finished call is never `running`.
enum class ToolStatus { running, done, failed, denied };

struct ToolRun {
    ToolOutcome outcome;
    ToolStatus status = ToolStatus::done;
};

// The longest text handed to the model; longer results are cut and marked.
inline constexpr qsizetype maxToolResultChars = 16000;

// Runs one call: looks the tool up, asks for confirmation when `confirmDestructive` is on and
// the tool wants it, runs it and turns the result or the error into the text for the model.
QCoro::Task<ToolRun> runToolCall(const QList<AgentTool> &tools, ToolCall call, AgentToolContext &context,
                                 bool confirmDestructive);

// A result as the model receives it: texts unchanged, values as JSON indented by one space,
// cut to maxToolResultChars.
QString encodeToolResult(const ToolResult &result);

// The message of a failure, as the model reads it.
QString toolErrorText(std::exception_ptr error);
