#pragma once

#include "core/services/async_mutex.h"
#include "features/library/domain/trash_entry.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// The trash index ".clipboard/trash.json" and the folder ".clipboard/trash". Hold it in a
// shared_ptr: an operation keeps its store alive until it ends.
class TrashStore : public std::enable_shared_from_this<TrashStore> {
public:
    explicit TrashStore(QString root);

    const QString &root() const { return _root; }
    QString trashDir() const;
    QString indexPath() const;
    // The first copy of a damaged index; never overwritten.
    QString corruptCopyPath() const;

    // On a worker. Newest first; a missing or damaged index gives an empty list.
    QCoro::Task<QList<TrashEntry>> list() const;
    QCoro::Task<std::optional<TrashEntry>> find(QString id) const;
    QCoro::Task<void> add(TrashEntry entry);
    // One read and one write of the index for all of them.
    QCoro::Task<void> addAll(QList<TrashEntry> entries);
    // Drops every entry with that id.
    QCoro::Task<void> remove(QString id);
    QCoro::Task<void> removeAll(QStringList ids);

    // Where the item lives, always inside trashDir() whatever the index says.
    QString resolve(const TrashEntry &entry) const;
    static QString resolveIn(const QString &trashDir, const TrashEntry &entry);
    // The id with everything but A-Z, a-z, 0-9 and "-" removed.
    static QString cleanId(const QString &id);

    // Blocking read in file order; copies a damaged index to corruptCopyPath() once.
    QList<TrashEntry> readIndex() const;

private:
    // Blocking, for workers.
    static QList<TrashEntry> _readIndexAt(const QString &path, const QString &corruptCopy);
    static void _writeIndexAt(const QString &path, const QList<TrashEntry> &entries);

    QString _root;
    AsyncMutex _mutex;
};
