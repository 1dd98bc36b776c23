/*
 * Shows the controller's entries as list rows, optionally for one account, and computes balances
 * from the whole list. A new ledger, a publication by the controller or a new filter leads to
 * _rebuild, which recomputes the totals and resets the rows. Writes go to the controller and come
 * back as rows through its changed() signal. save answers under a request number, while remove
 * reports only failures.
 */
#include "ledger_model.h"

#include "core/formatting/thousands_formatter.h"
#include "core/services/detached.h"

#include <QUuid>

#include <algorithm>

LedgerModel::LedgerModel(QObject *parent) : QAbstractListModel(parent) {}

LedgerModel::~LedgerModel()
{
    // Balances the observe() in setLedger.
    if (_ledger)
        _ledger->holder()->release(this);
}

int LedgerModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(_rows.size());
}

QVariant LedgerModel::data(const QModelIndex &index, int role) const
{
    // Callers must pass a valid top-level index; the check exists only in builds with assertions
    // enabled.
    Q_ASSERT(checkIndex(index, QAbstractItemModel::CheckIndexOption::IndexIsValid |
                                   QAbstractItemModel::CheckIndexOption::ParentIsInvalid));
    const LedgerEntry &entry = _rows.at(index.row());
    switch (role) {
    case IdRole:
        return entry.id;
    case Qt::DisplayRole:
    case NoteRole:
        return entry.note;
    case DateRole:
        return entry.date;
    case DateTextRole:
        return formatLedgerDate(entry.date);
    case AmountTextRole:
        // Both amount roles give the value without a sign; CreditRole tells the direction.
        return formatAr(entry.amount);
    case AmountDigitsRole:
        return QString::number(entry.amount);
    case CreditRole:
        return entry.direction == LedgerDirection::credit;
    case AccountRole:
        return int(entry.account);
    case TypeRole:
        return int(entry.type);
    default:
        return {};
    }
}

QHash<int, QByteArray> LedgerModel::roleNames() const
{
    return {{IdRole, "entryId"},          {NoteRole, "note"},         {DateRole, "date"},
            {DateTextRole, "dateText"},   {AmountTextRole, "amountText"}, {AmountDigitsRole, "amountDigits"},
            {CreditRole, "credit"},       {AccountRole, "account"},   {TypeRole, "entryType"}};
}

void LedgerModel::setLedger(LedgerController *ledger)
{
    if (ledger == _ledger)
        return;
    if (_ledger) {
        // Drops both connections made below, or the previous ledger would go on triggering
        // rebuilds here.
        disconnect(_ledger, nullptr, this, nullptr);
        _ledger->holder()->release(this);
    }
    _ledger = ledger;
    if (_ledger) {
        connect(_ledger, &LedgerController::changed, this, [this] {
            // A failed load also arrives as changed(), so the rows are refreshed first and the
            // failure is announced after them.
            _rebuild();
            if (_ledger && _ledger->holder()->hasFailed())
                emit loadFailed();
        });
        connect(_ledger, &LedgerController::storeChanged, this, &LedgerModel::ledgerChanged);
        // Connected first, so that a publication set off by observing reaches this model. The
        // _rebuild at the end covers a list that is already loaded.
        _ledger->holder()->observe(this);
    }
    emit ledgerChanged();
    _rebuild();
}

void LedgerModel::setFilter(int filter)
{
    // -1 means all accounts and 0 to 3 select a LedgerAccount; anything else, such as 4, is
    // treated as -1.
    if (filter < -1 || filter > int(LedgerAccount::cash))
        filter = -1;
    if (filter == _filter)
        return;
    _filter = filter;
    emit filterChanged();
    _rebuild();
}

void LedgerModel::_rebuild()
{
    const QList<LedgerEntry> all = _ledger ? _ledger->entries() : QList<LedgerEntry>();
    _available = 0;
    _perAccount.fill(0);
    QList<LedgerEntry> rows;
    for (const LedgerEntry &entry : all) {
        // Summed before the filter is applied, so the balances cover all accounts whichever one is
        // shown. A cash credit of 5000 and a cash debit of 2000 add 3000 to both the total and the
        // cash balance.
        _available += entry.signedAmount();
        _perAccount[size_t(entry.account)] += entry.signedAmount();
        if (_filter < 0 || int(entry.account) == _filter)
            rows.append(entry);
    }
    // The totals are already new at this point, so whoever reacts to the reset reads balances that
    // match the rows.
    beginResetModel();
    _rows = std::move(rows);
    endResetModel();
    emit rowsChanged();
}

QString LedgerModel::availableBalance() const
{
    return formatAr(_available);
}

QStringList LedgerModel::accountBalances() const
{
    QStringList out;
    // The order is that of LedgerAccount, whose values index _perAccount.
    for (const int64_t balance : _perAccount)
        out.append(formatAr(balance));
    return out;
}

bool LedgerModel::isValidAmount(const QString &text)
{
    const auto amount = parseAmount(text);
    return amount && *amount > 0;
}

LedgerEntry LedgerModel::makeEntry(const QString &id, const QDateTime &date, const QString &amountText, int account,
                                   int type, int direction, const QString &note)
{
    LedgerEntry entry;
    // An empty id marks a new entry: with a fresh UUID the store appends it, whereas a known id
    // replaces the stored entry in place.
    entry.id = id.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces) : id;
    entry.date = date;
    // save checks the text with isValidAmount beforehand, so this fallback to 0 does not reach the
    // store that way.
    entry.amount = parseAmount(amountText).value_or(0);
    // Keeps the value a valid index for the name tables and _perAccount: 7 becomes 3 (cash) and -2
    // becomes 0 (orangeMoney).
    entry.account = LedgerAccount(std::clamp(account, 0, int(LedgerAccount::cash)));
    entry.type = LedgerType(std::clamp(type, 0, int(LedgerType::expense)));
    entry.direction = LedgerDirection(std::clamp(direction, 0, int(LedgerDirection::debit)));
    entry.note = note.trimmed();
    return entry;
}

// The work may end before save() returns (a worker that finished before it was awaited): the
// caller only knows the request number once save() has returned, so the answer always comes later.
static void finishSave(const QPointer<LedgerModel> &model, int request, int errorKind)
{
    // Tested here and again when the queued call runs, since the model may be destroyed in
    // between.
    if (model)
        QMetaObject::invokeMethod(
            model.data(), [model, request, errorKind] {
                if (model)
                    emit model->saveFinished(request, errorKind);
            },
            Qt::QueuedConnection);
}

int LedgerModel::save(const QString &id, const QDateTime &date, const QString &amountText, int account, int type,
                      int direction, const QString &note)
{
    // 0 tells the caller that no save was started and that no saveFinished() will follow.
    if (!_ledger || !isValidAmount(amountText))
        return 0;
    const int request = ++_lastRequest;
    const QPointer<LedgerModel> self(this);
    // The values are passed as parameters, so they live in the coroutine frame after the temporary
    // lambda is gone.
    auto saving = [](QPointer<LedgerModel> model, int number, QCoro::Task<void> work) -> QCoro::Task<void> {
        co_await std::move(work);
        // -1 reports success; a failure carries the number of its AppError kind. When the work
        // throws, this line is skipped and the handler below answers instead, so a request is not
        // answered twice.
        finishSave(model, number, -1);
    }(self, request, _ledger->save(makeEntry(id, date, amountText, account, type, direction, note)));
    runDetached(this, std::move(saving), [self, request](const AppError &error) {
        finishSave(self, request, int(error.kind()));
    });
    return request;
}

// Nothing is returned to wait for: success shows only through the reloaded list, and a failure
// through failed().
void LedgerModel::remove(const QString &id)
{
    if (!_ledger)
        return;
    const QPointer<LedgerModel> self(this);
    auto removing = _ledger->remove(id);
    runDetached(this, std::move(removing), [self](const AppError &error) {
        if (self)
            emit self->failed(int(error.kind()));
    });
}
