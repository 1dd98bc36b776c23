#pragma once

#include "features/accounting/application/ledger_controller.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QPointer>
#include <QStringList>

#include <array>

#include <qqmlintegration.h>

// The accounting screen's view of the ledger: the entries of the chosen account (all when the
// filter is -1), newest first, and the balances over the whole ledger. Amounts stay 64-bit
// integers on this side; QML gets them formatted, or as digits for the entry dialog.
class LedgerModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(LedgerController *ledger READ ledger WRITE setLedger NOTIFY ledgerChanged)
    Q_PROPERTY(bool hasWorkspace READ hasWorkspace NOTIFY ledgerChanged)
    Q_PROPERTY(int filter READ filter WRITE setFilter NOTIFY filterChanged)
    Q_PROPERTY(int count READ count NOTIFY rowsChanged)
    Q_PROPERTY(QString availableBalance READ availableBalance NOTIFY rowsChanged)
    Q_PROPERTY(bool availableNegative READ availableNegative NOTIFY rowsChanged)
    // formatAr of each account's balance, in account order.
    Q_PROPERTY(QStringList accountBalances READ accountBalances NOTIFY rowsChanged)

public:
    enum Role {
        IdRole = Qt::UserRole,
        NoteRole,
        DateRole,
        DateTextRole,
        AmountTextRole,
        AmountDigitsRole,
        CreditRole,
        AccountRole,
        TypeRole,
    };
    Q_ENUM(Role)

    explicit LedgerModel(QObject *parent = nullptr);
    ~LedgerModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    LedgerController *ledger() const { return _ledger; }
    void setLedger(LedgerController *ledger);
    bool hasWorkspace() const { return _ledger && _ledger->hasStore(); }
    int filter() const { return _filter; }
    void setFilter(int filter);
    int count() const { return int(_rows.size()); }
    QString availableBalance() const;
    bool availableNegative() const { return _available < 0; }
    QStringList accountBalances() const;

    // The dialog's amount rule: white space removed, an integer above 0.
    static bool isValidAmount(const QString &text);
    // Saves a new entry (empty id) or replaces the one with this id. Returns the number of the
    // request (0 for an invalid amount, nothing saved), which saveFinished() then reports.
    Q_INVOKABLE int save(const QString &id, const QDateTime &date, const QString &amountText, int account,
                         int type, int direction, const QString &note);
    Q_INVOKABLE void remove(const QString &id);

    static LedgerEntry makeEntry(const QString &id, const QDateTime &date, const QString &amountText, int account,
                                 int type, int direction, const QString &note);

signals:
    void ledgerChanged();
    void filterChanged();
    void rowsChanged();
    // The kind of the failure (AppError::Kind); the screen shows its text.
    void failed(int kind);
    // A save has ended: `errorKind` is -1 when it was written, else its AppError::Kind, so that the
    // entry dialog stays open with the text and what was typed.
    void saveFinished(int request, int errorKind);
    // The ledger could not be read; the entries shown before stay.
    void loadFailed();

private:
    void _rebuild();

    QPointer<LedgerController> _ledger;
    int _filter = -1;
    int _lastRequest = 0;
    QList<LedgerEntry> _rows;
    int64_t _available = 0;
    std::array<int64_t, 4> _perAccount{};
};
