#pragma once

#include "core/services/json_util.h"
#include "core/services/library_access.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

class ContentShareService;
class FeeAccess;
class LedgerAccess;
class MetadataCleaning;
class SettingsController;
class TaskAccess;

// The other features the tools reach, each through its core seam; a missing one makes its tools
// fail with a French message.
struct AgentServices {
    TaskAccess *tasks = nullptr;
    LedgerAccess *ledger = nullptr;
    FeeAccess *fees = nullptr;
    MetadataCleaning *cleaner = nullptr;
    SettingsController *settings = nullptr;
    // The application's one share service, once the screens have made it.
    std::function<ContentShareService *()> share{};
    // Puts plain text on the system clipboard.
    std::function<void(const QString &)> copyText{};
    // The longest a web page read may take, redirects included.
    std::chrono::milliseconds webTimeout{30000};
};

// What every tool sees of the application during one user turn. The conversation controller
// fills the hooks that need the chat screen (confirmation, navigation, questions) and the
// counts of other features; the library comes through its core seam.
class AgentToolContext {
public:
    explicit AgentToolContext(LibraryAccess *library, AgentServices services = {});
    virtual ~AgentToolContext() = default;

    // True only when the user allows; false when no chat screen is shown.
    virtual QCoro::Task<bool> confirm(QString title, QString question) = 0;
    // Ignored when no chat screen is shown.
    virtual void navigate(QString route, bool push = false) = 0;
    // The user's answer, or nothing when the question is dropped.
    virtual QCoro::Task<std::optional<QString>> ask(QString question, QStringList options) = 0;
    virtual QCoro::Task<int> taskCount() = 0;
    virtual QCoro::Task<int> ledgerEntryCount() = 0;
    // Whether the web address appears in the user's messages of this conversation or in a page
    // already read in it; an address from nowhere else is only read after the user allows.
    virtual bool knowsAddress(const QString &url) const;
    // A page read in this conversation: the addresses it holds become known.
    virtual void rememberPage(const QString &url, const QString &content);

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

    const AgentServices &services() const { return _services; }
    // The seams of the other features; each fails with a French message when unavailable, the
    // task and ledger ones first as root() does.
    TaskAccess &tasks() const;
    LedgerAccess &ledger() const;
    FeeAccess &fees() const;
    MetadataCleaning &cleaner() const;
    SettingsController &settings() const;

    // The lexical steps of resolve: no file is looked at.
    static QString resolveLexically(const QString &root, const QString &path, bool anywhere);
    // Blocking: the first link on the way from `root` to `path` that leads out of the workspace
    // or into its data folder, or nothing. Runs on a worker.
    static std::optional<QString> escapingLink(const QString &root, const QString &path);

private:
    LibraryAccess *_library;
    AgentServices _services;
};

// ISO-8601 local time, as the tools report dates.
QString toolDate(const QDateTime &time);
