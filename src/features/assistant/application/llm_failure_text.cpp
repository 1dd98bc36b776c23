/*
 * Turns a failed model request into one line for the user: a text chosen by the kind of failure,
 * with the HTTP status in front and possibly a hint behind.
 */
#include "features/assistant/application/llm_failure_text.h"

#include "core/l10n/app_strings.h"

QString describeLlmFailure(const LlmException &error, const AppStrings &strings)
{
    QString text;
    switch (error.failure()) {
    case LlmFailure::timeout:
        text = strings.llmTimeout();
        break;
    case LlmFailure::connection:
        text = strings.llmConnection(error.message());
        break;
    case LlmFailure::interrupted:
        text = strings.llmInterrupted(error.message());
        break;
    case LlmFailure::stalled:
        text = strings.llmStalled();
        break;
    case LlmFailure::emptyReply:
        text = strings.llmEmptyReply();
        break;
    case LlmFailure::unexpectedReply:
        text = strings.llmUnexpectedReply();
        break;
    case LlmFailure::service:
        // A blank message from the service would leave the user an empty line, so a general text
        // replaces it.
        text = error.message().trimmed().isEmpty() ? strings.llmServiceError() : error.message();
        break;
    }
    const auto status = error.statusCode();
    if (!status)
        return text;
    text = QStringLiteral("HTTP %1 — ").arg(*status) + text;
    // Tested before the other statuses, so a rejected key reported with 404 or 429 still gets the
    // authentication hint.
    if (*status == 401 || *status == 403 || error.keyRejected())
        text += u' ' + strings.llmHintAuth();
    else if (*status == 404)
        text += u' ' + strings.llmHintNotFound();
    else if (*status == 429)
        text += u' ' + strings.llmHintRateLimit();
    return text;
}
