#pragma once

#include "features/accounting/data/accounting_store.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>

#include <memory>

class WorkspaceController;

// The ledger of the current workspace, newest first. The store is rebuilt with the workspace
// root; `save` and `remove` write through it and publish the list read back from the file.
class LedgerController : public QObject {
    Q_OBJECT
public:
    explicit LedgerController(WorkspaceController *workspace, QObject *parent = nullptr);

    bool hasStore() const { return bool(_store); }
    const QList<LedgerEntry> &entries() const { return _entries; }

    QCoro::Task<void> reload();
    // Nothing without a workspace; a write error reaches the caller and keeps the list.
    QCoro::Task<void> save(LedgerEntry entry);
    QCoro::Task<void> remove(QString id);

signals:
    void changed();
    void storeChanged();

private:
    void _rebuild();
    void _publish(QList<LedgerEntry> entries);

    QPointer<WorkspaceController> _workspace;
    std::shared_ptr<AccountingStore> _store;
    QList<LedgerEntry> _entries;
    quint64 _generation = 0;
};
