#pragma once

#include "core/services/async_mutex.h"
#include "features/accounting/domain/ledger_entry.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// The ledger of one workspace: ".clipboard/accounting.json". Changes go through the mutex and
// rewrite the whole file atomically. A file that exists but cannot be read as a ledger is copied
// to "accounting.json.corrupt" before the first change replaces it, so nothing is lost silently.
class AccountingStore {
public:
    explicit AccountingStore(QString workspaceRoot);

    QString filePath() const;

    // Stored order; empty for a missing, unreadable or foreign file; invalid entries skipped.
    QCoro::Task<QList<LedgerEntry>> load();
    // Replaces the entry with the same id in place, or appends it.
    QCoro::Task<void> upsert(LedgerEntry entry);
    QCoro::Task<void> remove(QString id);
    // Changes the entry with this id in the same locked read and write, so that a save landing
    // meanwhile cannot be lost; `change` runs on a worker with what it captured by value.
    // Nothing when no entry has the id (and nothing is written).
    QCoro::Task<std::optional<LedgerEntry>> update(QString id, std::function<LedgerEntry(LedgerEntry)> change);

private:
    QCoro::Task<void> _change(std::function<void(QList<LedgerEntry> &)> change);

    QString _root;
    AsyncMutex _mutex;
};
