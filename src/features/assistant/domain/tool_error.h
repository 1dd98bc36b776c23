#pragma once

#include <QString>

#include <stdexcept>

// A tool's refusal or a complaint about its arguments, in French: the model reads it and
// corrects its call.
class ToolError : public std::runtime_error {
public:
    explicit ToolError(const QString &message) : std::runtime_error(message.toStdString()), _message(message) {}
    const QString &message() const noexcept { return _message; }

private:
    QString _message;
};
