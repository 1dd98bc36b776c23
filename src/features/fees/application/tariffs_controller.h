#pragma once

#include "core/state/state_holder.h"
#include "features/fees/data/tariff_store.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

using TariffsHolder = ValueHolder<QList<OperatorTariff>>;

// The operator list the fee screens and the assistant read. It is the built-in grids until the
// stored list has been read (and when there is none); every change writes the whole list through
// the store and is published only once written.
class TariffsController : public QObject {
    Q_OBJECT
public:
    // Starts load().
    explicit TariffsController(std::shared_ptr<TariffStore> store, QObject *parent = nullptr);

    // The built-in grids while loading or after an error.
    const QList<OperatorTariff> &current() const;
    bool loading() const { return _holder->isLoading(); }
    // The last read of the stored list failed; what was shown stays.
    bool hasFailed() const { return _holder->hasFailed(); }

    // The stored list, or the built-in grids when the store has none.
    QCoro::Task<void> load();
    // Replaces in place the first operator named `previousName` (default: the tariff's own
    // name), or appends the tariff; then saves.
    QCoro::Task<void> upsert(OperatorTariff tariff, std::optional<QString> previousName = std::nullopt);
    // Drops every operator of that name; then saves.
    QCoro::Task<void> remove(QString name);
    // A write error reaches the caller and keeps the published list.
    QCoro::Task<void> save(QList<OperatorTariff> list);
    // Deletes the stored file and publishes the built-in grids.
    QCoro::Task<void> resetToDefaults();

signals:
    // After each publication, list or error.
    void changed();
    // After a publication of an error.
    void loadFailed();

private:
    std::shared_ptr<TariffStore> _store;
    const QList<OperatorTariff> _builtIn;
    TariffsHolder *_holder;
};
