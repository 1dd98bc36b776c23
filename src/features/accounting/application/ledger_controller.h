#pragma once

#include "core/state/state_holder.h"
#include "features/accounting/data/accounting_store.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>

#include <memory>

class WorkspaceController;

using LedgerHolder = ValueHolder<QList<LedgerEntry>>;

// The ledger of the current workspace, newest first, loaded once observed. The store is rebuilt
// with the workspace root; `save` and `remove` write through it and publish the list read back
// from the file.
class LedgerController : public QObject {
    Q_OBJECT
public:
    explicit LedgerController(WorkspaceController *workspace, QObject *parent = nullptr);

    bool hasStore() const { return bool(_store); }
    const QList<LedgerEntry> &entries() const { return _holder->value(); }
    // Observed by the screens; a failed load keeps the list and publishes the error.
    LedgerHolder *holder() const { return _holder; }

    QCoro::Task<void> reload();
    // Nothing without a workspace; a write error reaches the caller and keeps the list.
    QCoro::Task<void> save(LedgerEntry entry);
    QCoro::Task<void> remove(QString id);
    // The store's locked update, then the list reloaded; nothing when the entry does not exist.
    QCoro::Task<std::optional<LedgerEntry>> update(QString id, std::function<LedgerEntry(LedgerEntry)> change);

signals:
    // After each publication of the holder, list or error.
    void changed();
    void storeChanged();

private:
    void _rebuild();

    QPointer<WorkspaceController> _workspace;
    std::shared_ptr<AccountingStore> _store;
    LedgerHolder *_holder;
};
