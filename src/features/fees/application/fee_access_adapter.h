#pragma once

#include "core/services/fee_access.h"

#include <QPointer>

class TariffsController;

// The tariffs in force and the fee optimizer behind the core seam.
class FeeAccessAdapter : public FeeAccess {
public:
    explicit FeeAccessAdapter(TariffsController *tariffs);

    QList<OrderedJson> tariffs() const override;
    std::optional<FeePlanRecord> plan(qsizetype index, bool withdraw, qint64 amount, bool viaApp,
                                      bool toOtherOperator) const override;

private:
    QPointer<TariffsController> _tariffs;
};
