/*
 * Formats the error text in one helper, so what() and text() read alike.
 */
#include "features/assistant/domain/llm_exception.h"

namespace {

QString textForm(const QString &message, std::optional<int> status)
{
    return status ? QStringLiteral("HTTP %1 — %2").arg(*status).arg(message) : message;
}

} // namespace

// The base is built before the members, so textForm reads the message before it is moved away.
LlmException::LlmException(QString message, LlmFailure failure, std::optional<int> statusCode)
    : std::runtime_error(textForm(message, statusCode).toStdString()),
      _message(std::move(message)),
      _statusCode(statusCode),
      _failure(failure)
{
}

QString LlmException::text() const { return textForm(_message, _statusCode); }
