#pragma once

#include "features/fees/application/tariffs_controller.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>

#include <qqmlintegration.h>

// The tariff screens' access to the operator list. An operator crosses to QML as
// {name, official, withdraw, transfer, transferOther, transferApp}, each grid a list of
// {min, max, fee} numbers (exact: amounts have at most 15 digits); absent grids are empty lists.
class TariffBook : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(TariffsController *tariffs READ tariffs WRITE setTariffs NOTIFY tariffsChanged)
    // [{name, official}] in list order.
    Q_PROPERTY(QVariantList operators READ operators NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QString filePath READ filePath CONSTANT)

public:
    explicit TariffBook(QObject *parent = nullptr);

    TariffsController *tariffs() const { return _tariffs; }
    void setTariffs(TariffsController *tariffs);
    QVariantList operators() const;
    bool busy() const { return _busy; }
    static QString filePath() { return TariffStore::defaultFilePath(); }

    Q_INVOKABLE QVariantMap operatorData(const QString &name) const;
    // Empty grids, no optional grid, not official.
    Q_INVOKABLE QVariantMap newOperator(const QString &name) const;
    Q_INVOKABLE bool exists(const QString &name) const;
    Q_INVOKABLE bool isBuiltIn(const QString &name) const;
    // The editor's checks in order: "name" (empty after trimming), "taken" (another operator has
    // the new name), "grids" (withdrawal or same-operator grid empty); "" when it may be saved.
    Q_INVOKABLE QString check(const QString &name, const QString &storedName, const QVariantList &withdraw,
                              const QVariantList &transfer) const;

    // Each ends with saved() or failed(message).
    Q_INVOKABLE void save(const QVariantMap &tariff, const QString &previousName);
    Q_INVOKABLE void remove(const QString &name);
    Q_INVOKABLE void restoreOfficial(const QString &storedName);
    Q_INVOKABLE void resetToDefaults();

    static OperatorTariff toTariff(const QVariantMap &map);
    static QVariantMap fromTariff(const OperatorTariff &tariff);

signals:
    void tariffsChanged();
    void changed();
    // The stored grids could not be read; the list shown before (or the built-in one) stays.
    void loadFailed();
    void busyChanged();
    void saved();
    // The kind of the failure (AppError::Kind); the screen shows its text.
    void failed(int kind);

private:
    void _run(QCoro::Task<void> task);

    QPointer<TariffsController> _tariffs;
    bool _busy = false;
};

// Grid helpers for the editor screens; no state.
class TariffGrids : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE static QVariantList sortedByMin(const QVariantList &grid);
    Q_INVOKABLE static bool overlaps(const QVariantList &grid);
    // The bracket "Add a bracket" proposes: after the largest max, 5 000 wide, no fee.
    Q_INVOKABLE static QVariantMap proposedBracket(const QVariantList &grid);
    // {min, max, fee} from the dialog's texts, or an empty map when they do not make a bracket.
    Q_INVOKABLE static QVariantMap bracketFromTexts(const QString &from, const QString &to, const QString &fee);
    Q_INVOKABLE static QString formatAr(double amount);

    static QList<FeeBracket> toGrid(const QVariantList &grid);
    static QVariantList fromGrid(const QList<FeeBracket> &grid);
};
