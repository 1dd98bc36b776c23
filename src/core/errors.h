#pragma once

#include <QString>
#include <stdexcept>

// Operations fail by throwing this; screens show a translated message, logs and the
// assistant may show message().
class AppError : public std::runtime_error {
public:
    explicit AppError(const QString &message)
        : std::runtime_error(message.toStdString()), _message(message) {}
    const QString &message() const noexcept { return _message; }

private:
    QString _message;
};
