#pragma once

#include <QString>
#include <stdexcept>

// Operations fail by throwing this. The kind picks the text the user sees (in the interface
// language); message() is the developer's account, with paths, for logs and the assistant.
class AppError : public std::runtime_error {
public:
    enum class Kind {
        unexpected,     // "Something went wrong."
        noWorkspace,    // no workspace folder chosen
        notFound,       // the file or entry is gone
        alreadyExists,  // a name is taken
        readFailed,     // the disk refused a read
        writeFailed,    // the disk refused a write (full, read-only, locked)
        invalidInput,   // what the user typed cannot be used
        unavailable,    // a system service (clipboard, key store) is missing
        // A name Windows refuses or changes (core/services/file_names.h), one text each.
        reservedName,
        nameEndsWithDotOrSpace,
        forbiddenCharacter,
        controlCharacter,
    };

    explicit AppError(const QString &message) : AppError(Kind::unexpected, message) {}
    AppError(Kind kind, const QString &message)
        : std::runtime_error(message.toStdString()), _kind(kind), _message(message) {}

    Kind kind() const noexcept { return _kind; }
    const QString &message() const noexcept { return _message; }

private:
    Kind _kind;
    QString _message;
};

// The exception being handled, as an AppError: its own kind, or `unexpected` for any other
// exception. Call it only inside a catch block.
AppError currentError();

// Writes the failure's message (with its paths) to the log; `context` says what was being done.
void logError(const char *context, const AppError &error);
