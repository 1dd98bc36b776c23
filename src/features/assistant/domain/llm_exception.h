#pragma once

#include <QString>

#include <optional>
#include <stdexcept>

enum class LlmFailure { timeout, connection, interrupted, stalled, emptyReply, unexpectedReply, service };

// what() is the text form: "HTTP <status> — <message>" when a status is present.
class LlmException : public std::runtime_error {
public:
    LlmException(QString message, LlmFailure failure, std::optional<int> statusCode = std::nullopt);

    const QString &message() const noexcept { return _message; }
    std::optional<int> statusCode() const noexcept { return _statusCode; }
    LlmFailure failure() const noexcept { return _failure; }
    QString text() const;

private:
    QString _message;
    std::optional<int> _statusCode;
    LlmFailure _failure;
};
