/*
 * Keeps the list of deleted items in a JSON index and works out where each one sits in the trash
 * folder, without moving the items themselves. There is no cache, so each query reads the index
 * again. The writers, addAll() and removeAll(), run their whole read, edit and write as one job
 * queued on the mutex; list() and find() read on a worker without it, and readIndex() reads on the
 * calling thread.
 */
#include "features/library/data/trash_store.h"

#include "core/services/atomic_file.h"
#include "core/services/on_worker.h"
#include "features/library/domain/library_entry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

TrashStore::TrashStore(QString root) : _root(std::move(root)) {}

QString TrashStore::trashDir() const
{
    return QDir(_root).filePath(QStringLiteral(".clipboard/trash"));
}

QString TrashStore::indexPath() const
{
    return QDir(_root).filePath(QStringLiteral(".clipboard/trash.json"));
}

QString TrashStore::corruptCopyPath() const
{
    return indexPath() + QStringLiteral(".corrupt");
}

QString TrashStore::cleanId(const QString &id)
{
    QString clean;
    clean.reserve(id.size());
    for (const QChar c : id) {
        const char16_t u = c.unicode();
        // Only ASCII passes, so the result holds no separator and no dot: "../7f" becomes "7f".
        if ((u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'-')
            clean.append(c);
    }
    return clean;
}

QString TrashStore::resolve(const TrashEntry &entry) const
{
    return resolveIn(trashDir(), entry);
}

// An id of "../7f" with the name "n.md" gives "7f__n.md" in the trash folder.
QString TrashStore::resolveIn(const QString &trashDir, const TrashEntry &entry)
{
    // The prefix keeps even a name of "." or ".." a plain file name inside the folder.
    return QDir(trashDir).filePath(cleanId(entry.id) + QStringLiteral("__") + lastPathComponent(entry.name));
}

QList<TrashEntry> TrashStore::readIndex() const
{
    return _readIndexAt(indexPath(), corruptCopyPath());
}

QList<TrashEntry> TrashStore::_readIndexAt(const QString &path, const QString &corruptCopy)
{
    if (!QFileInfo::exists(path))
        return {};
    // Taken once, so that all entries of one read are parsed against the same time.
    const QDateTime now = QDateTime::currentDateTime();
    try {
        const auto json = readJsonFile(path);
        if (json && json->is_array()) {
            QList<TrashEntry> entries;
            bool valid = true;
            for (const auto &item : *json) {
                if (!item.is_object())
                    continue;
                auto entry = TrashEntry::fromJson(item, now);
                if (!entry) {
                    // One refused entry rejects the whole index; otherwise the next write would
                    // store the shortened list as the full one.
                    valid = false;
                    break;
                }
                entries.append(std::move(*entry));
            }
            if (valid)
                return entries;
        }
    } catch (...) {
    }
    // The copy is made while reading, because addAll() goes on to write a new index over the
    // damaged one. An existing copy is kept, so the earliest damage is what remains.
    if (!QFileInfo::exists(corruptCopy))
        QFile::copy(path, corruptCopy);
    return {};
}

void TrashStore::_writeIndexAt(const QString &path, const QList<TrashEntry> &entries)
{
    OrderedJson json = OrderedJson::array();
    for (const auto &entry : entries)
        json.push_back(entry.toJson());
    writeStringAtomic(path, dumpJson(json));
}

QCoro::Task<QList<TrashEntry>> TrashStore::list() const
{
    // The job gets copies of the paths and nothing uses the store after the suspension, so no
    // shared_from_this() is needed here.
    const QString path = indexPath();
    const QString corruptCopy = corruptCopyPath();
    auto work = onWorker([path, corruptCopy] {
        QList<TrashEntry> entries = _readIndexAt(path, corruptCopy);
        // Only the returned list is sorted; the index keeps its order. Entries with equal times
        // may come out in either order.
        std::sort(entries.begin(), entries.end(),
                  [](const TrashEntry &a, const TrashEntry &b) { return a.deletedAt > b.deletedAt; });
        return entries;
    });
    co_return (co_await std::move(work)).take();
}

QCoro::Task<std::optional<TrashEntry>> TrashStore::find(QString id) const
{
    const QString path = indexPath();
    const QString corruptCopy = corruptCopyPath();
    auto work = onWorker([path, corruptCopy, id]() -> std::optional<TrashEntry> {
        // Ids are compared as stored, not through cleanId(), and the first match in file order
        // wins.
        for (const auto &entry : _readIndexAt(path, corruptCopy))
            if (entry.id == id)
                return entry;
        return std::nullopt;
    });
    co_return (co_await std::move(work)).take();
}

QCoro::Task<void> TrashStore::add(TrashEntry entry)
{
    QList<TrashEntry> entries;
    entries.append(std::move(entry));
    auto adding = addAll(std::move(entries));
    co_await std::move(adding);
}

QCoro::Task<void> TrashStore::addAll(QList<TrashEntry> added)
{
    auto self = shared_from_this();
    const QString path = indexPath();
    const QString corruptCopy = corruptCopyPath();
    // Named first: GCC 12 destroys a temporary of a co_await expression twice.
    auto work = [path, corruptCopy, added] {
        // Reading inside the locked job lets two queued additions both survive: the second starts
        // from what the first wrote.
        QList<TrashEntry> entries = _readIndexAt(path, corruptCopy);
        // Ids are not checked for duplicates, which is why removal has to drop every match.
        entries.append(added);
        _writeIndexAt(path, entries);
    };
    auto adding = lockedOnWorker(self->_mutex, std::move(work));
    co_await std::move(adding);
}

QCoro::Task<void> TrashStore::remove(QString id)
{
    auto removing = removeAll(QStringList{id});
    co_await std::move(removing);
}

QCoro::Task<void> TrashStore::removeAll(QStringList ids)
{
    auto self = shared_from_this();
    const QString path = indexPath();
    const QString corruptCopy = corruptCopyPath();
    auto work = [path, corruptCopy, ids] {
        const QSet<QString> gone(ids.begin(), ids.end());
        QList<TrashEntry> entries = _readIndexAt(path, corruptCopy);
        const auto removed = entries.removeIf([&](const TrashEntry &e) { return gone.contains(e.id); });
        // Unknown ids cause no write. A damaged index reads as empty, so a removal leaves it in
        // place too.
        if (removed > 0)
            _writeIndexAt(path, entries);
    };
    auto removing = lockedOnWorker(self->_mutex, std::move(work));
    co_await std::move(removing);
}
