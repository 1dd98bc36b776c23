#pragma once

#include "features/fees/application/tariffs_controller.h"
#include "features/fees/domain/fee_optimizer.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <qqmlintegration.h>

#include <optional>
#include <tuple>

// The fee screen's state: operator, kind, target, channel and amount in; the cheapest plan out,
// recomputed on every change. Amounts stay 64-bit on this side; QML gets formatted texts.
class FeeCalculator : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(TariffsController *tariffs READ tariffs WRITE setTariffs NOTIFY tariffsChanged)
    Q_PROPERTY(QString selectedName READ selectedName WRITE selectOperator NOTIFY changed)
    // 0 withdraw, 1 transfer.
    Q_PROPERTY(int kind READ kind WRITE setKind NOTIFY changed)
    // 0 same operator, 1 other operators.
    Q_PROPERTY(int target READ target WRITE setTarget NOTIFY changed)
    Q_PROPERTY(bool viaApp READ viaApp WRITE setViaApp NOTIFY changed)
    Q_PROPERTY(QString amountText READ amountText WRITE setAmountText NOTIFY changed)

    Q_PROPERTY(QStringList operatorNames READ operatorNames NOTIFY operatorNamesChanged)
    Q_PROPERTY(QString operatorName READ operatorName NOTIFY selectionChanged)
    Q_PROPERTY(bool official READ official NOTIFY selectionChanged)
    Q_PROPERTY(bool hasAppGrid READ hasAppGrid NOTIFY selectionChanged)
    Q_PROPERTY(QString otherNames READ otherNames NOTIFY selectionChanged)
    Q_PROPERTY(bool amountValid READ amountValid NOTIFY changed)
    Q_PROPERTY(bool hasPlan READ hasPlan NOTIFY changed)
    Q_PROPERTY(QString totalFee READ totalFee NOTIFY changed)
    Q_PROPERTY(bool split READ split NOTIFY changed)
    Q_PROPERTY(int operationCount READ operationCount NOTIFY changed)
    Q_PROPERTY(QStringList partLines READ partLines NOTIFY changed)
    Q_PROPERTY(bool hasSavings READ hasSavings NOTIFY changed)
    Q_PROPERTY(QString savings READ savings NOTIFY changed)

public:
    explicit FeeCalculator(QObject *parent = nullptr);

    TariffsController *tariffs() const { return _tariffs; }
    void setTariffs(TariffsController *tariffs);
    QString selectedName() const { return _selectedName; }
    // Selects the operator and turns the application channel off when it has no such grid.
    Q_INVOKABLE void selectOperator(const QString &name);
    int kind() const { return int(_kind); }
    void setKind(int kind);
    int target() const { return int(_target); }
    void setTarget(int target);
    bool viaApp() const { return _viaApp; }
    void setViaApp(bool viaApp);
    QString amountText() const { return _amountText; }
    void setAmountText(const QString &text);

    QStringList operatorNames() const { return _names; }
    QString operatorName() const;
    bool official() const;
    bool hasAppGrid() const;
    QString otherNames() const;
    bool amountValid() const { return _amount.has_value(); }
    bool hasPlan() const { return _plan.has_value(); }
    QString totalFee() const;
    bool split() const { return _plan && _plan->isSplit(); }
    int operationCount() const { return _plan ? _plan->operationCount() : 0; }
    QStringList partLines() const;
    bool hasSavings() const { return _plan && _plan->savings() > 0; }
    QString savings() const;

    // One line of the plan card: "25 000 Ar : 250 Ar" or "3 × 5 000 000 Ar : 7 500 Ar".
    static QString partLine(const FeePart &part);

signals:
    void tariffsChanged();
    void changed();
    // The stored grids could not be read; the list shown before (or the built-in one) stays.
    void loadFailed();
    void operatorNamesChanged();
    void selectionChanged();

private:
    const OperatorTariff *_selected() const;
    void _recompute();

    QPointer<TariffsController> _tariffs;
    QString _selectedName;
    QStringList _names;
    // What selectionChanged last announced: name, official, application grid, the others.
    std::tuple<QString, bool, bool, QString> _selection;
    FeeKind _kind = FeeKind::withdraw;
    TransferTarget _target = TransferTarget::same;
    bool _viaApp = false;
    QString _amountText;
    std::optional<int64_t> _amount;
    std::optional<FeePlan> _plan;
};
