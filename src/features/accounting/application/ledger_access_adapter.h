#pragma once

#include "core/services/ledger_access.h"

#include <QPointer>

class LedgerController;

// The ledger behind the core seam: reads and writes go through the controller, so that the
// store's lock orders them with the screens' and the screens show the result.
class LedgerAccessAdapter : public LedgerAccess {
public:
    explicit LedgerAccessAdapter(LedgerController *ledger);

    bool available() const override;
    QCoro::Task<QList<LedgerRecord>> entries() override;
    QCoro::Task<void> save(LedgerRecord entry) override;
    QCoro::Task<void> remove(QString id) override;
    QCoro::Task<std::optional<LedgerRecord>> update(QString id, std::function<LedgerRecord(LedgerRecord)> change) override;

private:
    QPointer<LedgerController> _ledger;
};
