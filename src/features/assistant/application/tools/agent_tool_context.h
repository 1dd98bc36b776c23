#pragma once

#include "core/services/json_util.h"
#include "core/services/library_access.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

// What every tool sees of the application during one user turn. The conversation controller
// fills the hooks that need the chat screen (confirmation, navigation, questions) and the
// counts of other features; the library comes through its core seam.
class AgentToolContext {
public:
    explicit AgentToolContext(LibraryAccess *library);
    virtual ~AgentToolContext() = default;

    // True only when the user allows; false when no chat screen is shown.
    virtual QCoro::Task<bool> confirm(QString title, QString question) = 0;
    // Ignored when no chat screen is shown.
    virtual void navigate(QString route, bool push = false) = 0;
    // The user's answer, or nothing when the question is dropped.
    virtual QCoro::Task<std::optional<QString>> ask(QString question, QStringList options) = 0;
    virtual QCoro::Task<int> taskCount() = 0;
    virtual QCoro::Task<int> ledgerEntryCount() = 0;

    // Fails with a French hint when no workspace is chosen.
    QString root() const;
    std::optional<QString> rootOrNull() const;
    // The library, once a workspace is known to be chosen.
    LibraryAccess &library() const;

    // The absolute path for a path written by the user or the model, checked to stay inside the
    // workspace and out of its hidden data folder; a symbolic link on the way that leads out of
    // it is refused. With `anywhere` (files imported from the device) a path outside the workspace
    // is only made absolute.
    QCoro::Task<QString> resolve(QString path, bool anywhere = false) const;
    // Relative to the root with "/"; the root gives empty text; anything else is kept as given.
    QString rel(const QString &path) const;
    OrderedJson entryJson(const LibraryItem &item) const;

    // The lexical steps of resolve: no file is looked at.
    static QString resolveLexically(const QString &root, const QString &path, bool anywhere);
    // Blocking: the first link on the way from `root` to `path` that leads out of the workspace
    // or into its data folder, or nothing. Runs on a worker.
    static std::optional<QString> escapingLink(const QString &root, const QString &path);

private:
    LibraryAccess *_library;
};

// ISO-8601 local time, as the tools report dates.
QString toolDate(const QDateTime &time);
