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

    // The request ended because the user stopped it, not because the network failed.
    bool stoppedByUser() const noexcept { return _stoppedByUser; }
    void setStoppedByUser(bool stopped) noexcept { _stoppedByUser = stopped; }
    // The service said the API key itself is wrong, whatever the status.
    bool keyRejected() const noexcept { return _keyRejected; }
    void setKeyRejected(bool rejected) noexcept { _keyRejected = rejected; }

private:
    QString _message;
    std::optional<int> _statusCode;
    LlmFailure _failure;
    bool _stoppedByUser = false;
    bool _keyRejected = false;
};
