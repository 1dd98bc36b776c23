/*
 * Keeps a sorted list of entries in step with the ledger file of the current workspace. A root
 * change swaps the store and marks the holder stale; a write goes to the store first and then
 * reloads the holder, whose publication is passed on as changed(). Each write holds its own
 * reference to the store, so one under way during a root change still ends in the workspace where
 * it began.
 */
#include "features/accounting/application/ledger_controller.h"

#include "core/workspace/workspace_controller.h"

#include <algorithm>

namespace {

QCoro::Task<QList<LedgerEntry>> loadNewestFirst(std::shared_ptr<AccountingStore> store)
{
    if (!store)
        co_return {};
    QList<LedgerEntry> entries = co_await store->load();
    std::sort(entries.begin(), entries.end(), [](const LedgerEntry &a, const LedgerEntry &b) { return a.date > b.date; });
    co_return entries;
}

} // namespace

LedgerController::LedgerController(WorkspaceController *workspace, QObject *parent)
    : QObject(parent), _workspace(workspace)
{
    const QPointer<LedgerController> self(this);
    // The loader looks up _store at each load, so replacing the store is enough to redirect later
    // loads; false keeps the list when the last observer lets go.
    _holder = new LedgerHolder([self] { return loadNewestFirst(self ? self->_store : nullptr); }, false, this);
    connect(_holder, &StateHolder::changed, this, &LedgerController::changed);
    if (_workspace)
        connect(_workspace, &WorkspaceController::rootChanged, this, &LedgerController::_rebuild);
    // Picks up a root that was set before the connection; the holder must exist by now, as
    // _rebuild uses it.
    _rebuild();
}

void LedgerController::_rebuild()
{
    const auto root = _workspace ? _workspace->root() : std::nullopt;
    _store = root ? std::make_shared<AccountingStore>(*root) : nullptr;
    emit storeChanged();
    // Another workspace's entries are never shown, not even while the new ones load.
    if (!_holder->isObserved() && _holder->hasValue())
        _holder->publish({});
    // Must follow the store's replacement: an observed holder starts loading at once and would
    // otherwise read the old file.
    _holder->markStale();
}

QCoro::Task<void> LedgerController::reload()
{
    return _holder->reload();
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

QCoro::Task<std::optional<LedgerEntry>> LedgerController::update(QString id, std::function<LedgerEntry(LedgerEntry)> change)
{
    const QPointer<LedgerController> self(this);
    const auto store = _store;
    if (!store)
        co_return std::nullopt;
    auto updating = store->update(std::move(id), std::move(change));
    const std::optional<LedgerEntry> entry = co_await std::move(updating);
    // Nothing was written when no entry matched, so the list needs no reload.
    if (entry && self) {
        auto reloading = self->reload();
        co_await std::move(reloading);
    }
    co_return entry;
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
