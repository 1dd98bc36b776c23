#pragma once

#include "core/services/json_util.h"
#include "features/assistant/application/chat_item.h"

#include <QString>

#include <chrono>

class AppStrings;

// The short forms the transcript shows for a tool call.
namespace chat_text {

// Each value in order: texts quoted (line feeds as spaces), lists joined by ", ", anything else
// as JSON; each value cut to 48 characters plus "…".
QString argumentSummary(const OrderedJson &args);
// The name, every argument uncut, then after an empty line the whole result.
QString callDetail(const QString &toolName, const OrderedJson &args, const QString &result);
// One line telling what a finished call gave; empty while it runs.
QString resultSummary(const ChatItem &item, const AppStrings &strings);
// "12 s" from ten seconds on, "3.4 s" below.
QString duration(std::chrono::milliseconds elapsed);

} // namespace chat_text
