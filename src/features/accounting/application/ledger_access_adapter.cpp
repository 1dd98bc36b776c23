/*
 * Translates between records that name their account, type and direction as text and the ledger's
 * typed entries, and passes each call on to the ledger controller. Reading reloads the list first,
 * so the records come from the file and not from an earlier load. Names coming in are parsed
 * before anything is written, and an unknown one ends the call with an invalidInput error.
 */
#include "features/accounting/application/ledger_access_adapter.h"

#include "core/errors.h"
#include "features/accounting/application/ledger_controller.h"

namespace {

LedgerRecord recordOf(const LedgerEntry &entry)
{
    return {entry.id,
            entry.date,
            entry.amount,
            ledgerAccountName(entry.account),
            ledgerTypeName(entry.type),
            ledgerDirectionName(entry.direction),
            entry.note};
}

template <typename T>
T named(std::optional<T> value, const QString &name)
{
    if (!value)
        throw AppError(AppError::Kind::invalidInput, QStringLiteral("Unknown ledger value: %1").arg(name));
    return *value;
}

// The controller's own writes quietly do nothing without a store; this check turns that case, and
// a controller already destroyed, into a noWorkspace error.
LedgerController &controllerOf(const QPointer<LedgerController> &ledger)
{
    if (!ledger || !ledger->hasStore())
        throw AppError(AppError::Kind::noWorkspace, QStringLiteral("No workspace for the ledger"));
    return *ledger;
}

} // namespace

LedgerAccessAdapter::LedgerAccessAdapter(LedgerController *ledger) : _ledger(ledger) {}

bool LedgerAccessAdapter::available() const
{
    return _ledger && _ledger->hasStore();
}

QCoro::Task<QList<LedgerRecord>> LedgerAccessAdapter::entries()
{
    // A local copy, because the adapter itself may be gone when the reload resumes.
    const QPointer<LedgerController> ledger = _ledger;
    co_await controllerOf(ledger).reload();
    // A failed load does not throw but leaves the old list in the holder; without this check,
    // stale records would pass for fresh ones.
    if (ledger && ledger->holder()->hasFailed())
        throw AppError(ledger->holder()->errorKind(), ledger->holder()->errorMessage());
    QList<LedgerRecord> records;
    if (ledger)
        for (const LedgerEntry &entry : ledger->entries())
            records.append(recordOf(entry));
    co_return records;
}

static LedgerEntry entryOf(const LedgerRecord &record)
{
    return {record.id,
            record.date,
            record.amount,
            named(ledgerAccountFromName(record.account), record.account),
            named(ledgerTypeFromName(record.type), record.type),
            named(ledgerDirectionFromName(record.direction), record.direction),
            record.note};
}

QCoro::Task<void> LedgerAccessAdapter::save(LedgerRecord record)
{
    const LedgerEntry entry = entryOf(record);
    co_await controllerOf(_ledger).save(entry);
}

QCoro::Task<std::optional<LedgerRecord>> LedgerAccessAdapter::update(QString id, std::function<LedgerRecord(LedgerRecord)> change)
{
    // Runs inside the store's locked change, so an unknown name in the changed record throws
    // before the file is rewritten.
    auto onEntry = [change = std::move(change)](LedgerEntry entry) { return entryOf(change(recordOf(entry))); };
    auto updating = controllerOf(_ledger).update(std::move(id), std::move(onEntry));
    const std::optional<LedgerEntry> entry = co_await std::move(updating);
    co_return entry ? std::optional(recordOf(*entry)) : std::nullopt;
}

QCoro::Task<void> LedgerAccessAdapter::remove(QString id)
{
    co_await controllerOf(_ledger).remove(std::move(id));
}
