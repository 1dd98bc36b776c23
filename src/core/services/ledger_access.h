#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// One accounting entry as other features see it; the enums travel by name ("orangeMoney",
// "sale", "credit"…).
struct LedgerRecord {
    QString id;
    QDateTime date{};
    // Whole Ariary, positive; the sign comes from the direction.
    qint64 amount = 0;
    QString account{};
    QString type{};
    QString direction{};
    QString note{};

    qint64 signedAmount() const { return direction == QLatin1String("credit") ? amount : -amount; }
    bool operator==(const LedgerRecord &) const = default;
};

// The ledger of the current workspace for other features (the assistant's tools). The accounting
// feature implements it with its controller, so that writes go through the store's lock and the
// screens show them.
class LedgerAccess {
public:
    virtual ~LedgerAccess() = default;

    // False without a workspace.
    virtual bool available() const = 0;
    // Read back from the file, newest first.
    virtual QCoro::Task<QList<LedgerRecord>> entries() = 0;
    // Adds the entry or replaces the one with its id; fails on an unknown enum name.
    virtual QCoro::Task<void> save(LedgerRecord entry) = 0;
    virtual QCoro::Task<void> remove(QString id) = 0;
    // Changes the entry in one locked read and write, so that a save from a screen cannot land
    // in between and be lost; `change` runs on a worker with what it captured by value. Nothing
    // when no entry has the id; fails on an unknown enum name in what `change` returns.
    virtual QCoro::Task<std::optional<LedgerRecord>> update(QString id, std::function<LedgerRecord(LedgerRecord)> change) = 0;
};
