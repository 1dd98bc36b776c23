#include "features/accounting/application/ledger_controller.h"

#include "core/services/detached.h"
#include "core/workspace/workspace_controller.h"

#include <algorithm>

LedgerController::LedgerController(WorkspaceController *workspace, QObject *parent)
    : QObject(parent), _workspace(workspace)
{
    if (_workspace)
        connect(_workspace, &WorkspaceController::rootChanged, this, &LedgerController::_rebuild);
    _rebuild();
}

void LedgerController::_rebuild()
{
    const auto root = _workspace ? _workspace->root() : std::nullopt;
    _store = root ? std::make_shared<AccountingStore>(*root) : nullptr;
    emit storeChanged();
    runDetached(this, reload());
}

void LedgerController::_publish(QList<LedgerEntry> entries)
{
    std::sort(entries.begin(), entries.end(), [](const LedgerEntry &a, const LedgerEntry &b) { return a.date > b.date; });
    _entries = std::move(entries);
    emit changed();
}

QCoro::Task<void> LedgerController::reload()
{
    const QPointer<LedgerController> self(this);
    const auto store = _store;
    const quint64 generation = ++_generation;
    QList<LedgerEntry> entries;
    if (store)
        entries = co_await store->load();
    // A newer reload (or another workspace) wins.
    if (self && self->_generation == generation)
        self->_publish(std::move(entries));
}

QCoro::Task<void> LedgerController::save(LedgerEntry entry)
{
    const QPointer<LedgerController> self(this);
    const auto store = _store;
    if (!store)
        co_return;
    co_await store->upsert(std::move(entry));
    if (!self)
        co_return;
    auto reloading = self->reload();
    co_await std::move(reloading);
}

QCoro::Task<void> LedgerController::remove(QString id)
{
    const QPointer<LedgerController> self(this);
    const auto store = _store;
    if (!store)
        co_return;
    co_await store->remove(std::move(id));
    if (!self)
        co_return;
    auto reloading = self->reload();
    co_await std::move(reloading);
}
