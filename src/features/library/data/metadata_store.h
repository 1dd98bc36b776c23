#pragma once

#include "core/services/async_mutex.h"
#include "features/library/domain/entry_meta.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

// Metadata keyed by workspace-relative path, in file order.
class MetadataMap {
public:
    const EntryMeta *find(const QString &key) const;
    EntryMeta value(const QString &key) const;
    // An existing key keeps its place; a new one goes last.
    void insert(const QString &key, EntryMeta meta);
    std::optional<EntryMeta> take(const QString &key);
    const QStringList &keys() const { return _keys; }
    bool isEmpty() const { return _keys.isEmpty(); }
    qsizetype size() const { return _keys.size(); }

    // Every entry, or only those that are not empty (what the file holds).
    OrderedJson toJson(bool skipEmpty) const;

private:
    QStringList _keys;
    QHash<QString, EntryMeta> _values;
};

// Favorites, tags and note separators in ".clipboard/metadata.json". Hold it in a shared_ptr:
// an operation keeps its store alive until it ends.
class MetadataStore : public std::enable_shared_from_this<MetadataStore> {
public:
    explicit MetadataStore(QString root);

    const QString &root() const { return _root; }
    QString filePath() const;
    // Where a damaged file is kept before it is first replaced.
    QString corruptCopyPath() const;

    // Read afresh at every call, on a worker; a missing or damaged file gives an empty map.
    QCoro::Task<MetadataMap> load() const;
    // From the map of the last load or change (this store is the file's writer); the file is
    // read only when nothing has been loaded yet.
    QCoro::Task<EntryMeta> get(QString path) const;
    QCoro::Task<void> setFavorite(QString path, bool favorite);
    QCoro::Task<void> setTags(QString path, QStringList tags);
    // Normalised first; a blank separator removes the stored one.
    QCoro::Task<void> setNoteSeparator(QString path, std::optional<QString> separator);
    // Re-keys the entry and everything inside it.
    QCoro::Task<void> move(QString from, QString to);
    // The same for each (from, to), with one write.
    QCoro::Task<void> moveAll(QList<QPair<QString, QString>> moves);

    // Workspace-relative path with "/" separators; "." for the root.
    QString relKey(const QString &path) const { return relKeyFor(_root, path); }
    static QString relKeyFor(const QString &root, const QString &path);

    // Blocking read, for workers; `damaged` tells a file that exists but could not be used.
    static MetadataMap readMap(const QString &file, bool *damaged = nullptr);

private:
    QCoro::Task<void> _mutate(std::function<void(MetadataMap &)> change);
    // Blocking read-modify-write, for workers; the map as it now stands.
    static MetadataMap _mutateNow(const QString &file, const QString &corruptCopy,
                                  const std::function<void(MetadataMap &)> &change);

    QString _root;
    // Loads are queued with the writes; both touch the cache only on the owner's thread.
    mutable AsyncMutex _mutex;
    mutable std::optional<MetadataMap> _cache;
};
