#pragma once

#include "core/services/async_mutex.h"
#include "features/fees/domain/fee_tariff.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

// The user's fee grids: one JSON file, rewritten whole and atomically. Writes and the reset go
// through the mutex so they apply in call order; file work runs on a pool thread.
class TariffStore {
public:
    explicit TariffStore(QString filePath);

    // "fee_tariffs.json" in the per-user application-support folder.
    static QString defaultFilePath();
    const QString &filePath() const { return _path; }

    // Nothing for a missing, unreadable or foreign file, or one without a valid operator.
    QCoro::Task<std::optional<QList<OperatorTariff>>> load();
    // Throws AppError when the file cannot be written.
    QCoro::Task<void> save(QList<OperatorTariff> tariffs);
    // Deletes the file, so the built-in grids apply again.
    QCoro::Task<void> reset();

private:
    QString _path;
    AsyncMutex _mutex;
};
