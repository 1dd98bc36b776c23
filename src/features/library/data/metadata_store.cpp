/*
 * Reads and writes per-entry metadata in one JSON file, keyed by path relative to the workspace
 * root. Every change takes the same route: the path becomes a key, a lambda describes the edit,
 * and a worker job queued on the mutex reads the file, applies the lambda and writes the result if
 * it differs. The map that comes back replaces the cache, from which later single lookups are
 * served. The jobs themselves touch neither the store nor the cache.
 */
#include "features/library/data/metadata_store.h"

#include "core/formatting/note_separator.h"
#include "core/services/atomic_file.h"
#include "core/services/on_worker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Keys use "/" whatever the platform, so "\\" counts as a separator too.
QString normalizedPath(QString path)
{
    return QDir::cleanPath(path.replace(u'\\', u'/'));
}

} // namespace

// The pointer refers into the hash, so it holds only until the map is next changed.
const EntryMeta *MetadataMap::find(const QString &key) const
{
    const auto it = _values.constFind(key);
    return it == _values.constEnd() ? nullptr : &it.value();
}

EntryMeta MetadataMap::value(const QString &key) const
{
    const EntryMeta *meta = find(key);
    return meta ? *meta : EntryMeta{};
}

void MetadataMap::insert(const QString &key, EntryMeta meta)
{
    // Must run before the hash insert: afterwards the key would look present, never reach _keys,
    // and be missing from toJson().
    if (!_values.contains(key))
        _keys.append(key);
    _values.insert(key, std::move(meta));
}

std::optional<EntryMeta> MetadataMap::take(const QString &key)
{
    const auto it = _values.find(key);
    if (it == _values.end())
        return std::nullopt;
    EntryMeta meta = std::move(it.value());
    _values.erase(it);
    // Both containers must lose the key together, since toJson() walks _keys and would give a
    // leftover key default metadata.
    _keys.removeOne(key);
    return meta;
}

OrderedJson MetadataMap::toJson(bool skipEmpty) const
{
    OrderedJson json = OrderedJson::object();
    for (const QString &key : _keys) {
        const EntryMeta &meta = _values.value(key);
        if (skipEmpty && meta.isEmpty())
            continue;
        json[toJsonString(key)] = meta.toJson();
    }
    return json;
}

MetadataStore::MetadataStore(QString root) : _root(std::move(root)) {}

QString MetadataStore::filePath() const
{
    return QDir(_root).filePath(QStringLiteral(".clipboard/metadata.json"));
}

QString MetadataStore::corruptCopyPath() const
{
    return filePath() + QStringLiteral(".corrupt");
}

MetadataMap MetadataStore::readMap(const QString &file, bool *damaged)
{
    if (damaged)
        *damaged = false;
    if (!QFileInfo::exists(file))
        return MetadataMap();
    try {
        const auto json = readJsonFile(file);
        if (json && json->is_object()) {
            MetadataMap map;
            bool readable = true;
            for (const auto &[key, value] : json->items()) {
                // A value that is not an object is skipped without counting as damage; the next
                // write leaves it out.
                if (!value.is_object())
                    continue;
                auto meta = EntryMeta::fromJson(value);
                // One refused entry rejects the whole file, because a partial map would be written
                // back by the next change as if it were complete.
                if (!meta) {
                    readable = false;
                    break;
                }
                map.insert(QString::fromStdString(key), std::move(*meta));
            }
            if (readable)
                return map;
        }
    } catch (...) {
    }
    // Reached by a failed read, a top level that is not an object, a refused entry or an
    // exception.
    if (damaged)
        *damaged = true;
    return MetadataMap();
}

QCoro::Task<MetadataMap> MetadataStore::load() const
{
    // Holds the store across the suspension, as the mutex and the cache are still needed
    // afterwards.
    auto self = shared_from_this();
    const QString file = filePath();
    // Under the mutex: a read never overtakes a write queued before it, so what it leaves in the
    // cache is never older than the file.
    auto work = [file] { return readMap(file); };
    auto reading = lockedOnWorker(self->_mutex, std::move(work));
    MetadataMap map = co_await std::move(reading);
    self->_cache = map;
    co_return map;
}

QCoro::Task<EntryMeta> MetadataStore::get(QString path) const
{
    auto self = shared_from_this();
    const QString key = relKey(path);
    if (!self->_cache) {
        auto loading = self->load();
        co_await std::move(loading);
    }
    // load() fills the cache even when the file is missing or damaged, so an empty map also spares
    // later calls a read.
    co_return self->_cache ? self->_cache->value(key) : EntryMeta{};
}

QString MetadataStore::relKeyFor(const QString &workspaceRoot, const QString &path)
{
    const QString root = normalizedPath(workspaceRoot);
    const QString target = normalizedPath(path);
    if (target == root)
        return QStringLiteral(".");
    // The added slash keeps a sibling out: with root "/w", "/w/a/b.md" gives "a/b.md" but
    // "/w2/b.md" does not match.
    if (target.startsWith(root + u'/'))
        return target.mid(root.size() + 1);
    // A root such as "/" keeps its slash after cleaning, so the test above looked for "//"; here
    // "/a.md" gives "a.md".
    if (root.endsWith(u'/') && target.startsWith(root))
        return target.mid(root.size());
    // Outside the root the key climbs: "/x/y" seen from "/w" is "../x/y".
    return QDir(root).relativeFilePath(target);
}

MetadataMap MetadataStore::_mutateNow(const QString &file, const QString &corruptCopy,
                                      const std::function<void(MetadataMap &)> &change)
{
    bool damaged = false;
    MetadataMap map = readMap(file, &damaged);
    const QString before = dumpJson(map.toJson(false));
    change(map);
    // Without a difference nothing is written, so a damaged file also stays as it is.
    if (dumpJson(map.toJson(false)) == before)
        return map;
    // An unreadable file still holds the user's tags: keep its first copy before replacing it.
    if (damaged && !QFileInfo::exists(corruptCopy))
        QFile::copy(file, corruptCopy);
    // The file omits empty entries while the returned map keeps them; lookups agree, since value()
    // gives empty metadata for an unknown key.
    writeStringAtomic(file, dumpJson(map.toJson(true)));
    return map;
}

QCoro::Task<void> MetadataStore::_mutate(std::function<void(MetadataMap &)> change)
{
    auto self = shared_from_this();
    const QString file = filePath();
    const QString corruptCopy = corruptCopyPath();
    // Named first: GCC 12 destroys a temporary of a co_await expression twice.
    auto work = [file, corruptCopy, change] { return _mutateNow(file, corruptCopy, change); };
    auto writing = lockedOnWorker(self->_mutex, std::move(work));
    MetadataMap map = co_await std::move(writing);
    // If the co_await throws, this is not reached and the earlier cache stays.
    self->_cache = std::move(map);
}

QCoro::Task<void> MetadataStore::setFavorite(QString path, bool favorite)
{
    const QString key = relKey(path);
    // The lambda edits the map just read from the file, not the cache, so tags set by a change
    // queued earlier survive this one.
    std::function<void(MetadataMap &)> change = [key, favorite](MetadataMap &map) {
        map.insert(key, map.value(key).copyWith(favorite));
    };
    co_await _mutate(std::move(change));
}

QCoro::Task<void> MetadataStore::setTags(QString path, QStringList tags)
{
    const QString key = relKey(path);
    std::function<void(MetadataMap &)> change = [key, tags](MetadataMap &map) {
        map.insert(key, map.value(key).copyWith(std::nullopt, tags));
    };
    co_await _mutate(std::move(change));
}

QCoro::Task<void> MetadataStore::setNoteSeparator(QString path, std::optional<QString> separator)
{
    const QString key = relKey(path);
    const auto normalized = NoteSeparator::normalize(separator);
    std::function<void(MetadataMap &)> change = [key, normalized](MetadataMap &map) {
        // copyWith() takes an empty optional as "keep", so removing the separator needs the
        // explicit flag.
        map.insert(key, map.value(key).copyWith(std::nullopt, std::nullopt, normalized, !normalized));
    };
    co_await _mutate(std::move(change));
}

QCoro::Task<void> MetadataStore::move(QString from, QString to)
{
    QList<QPair<QString, QString>> moves;
    moves.append({from, to});
    auto moving = moveAll(std::move(moves));
    co_await std::move(moving);
}

QCoro::Task<void> MetadataStore::moveAll(QList<QPair<QString, QString>> moves)
{
    QList<QPair<QString, QString>> keys;
    keys.reserve(moves.size());
    for (const auto &[from, to] : std::as_const(moves))
        keys.append({relKey(from), relKey(to)});
    std::function<void(MetadataMap &)> change = [keys](MetadataMap &map) {
        // Pairs apply in order to the map as already changed: a to b followed by b to c leaves a's
        // entry at c.
        for (const auto &[oldKey, newKey] : keys) {
            const QString prefix = oldKey + u'/';
            // A copy of the key list, because the loop removes and adds keys as it goes.
            const QStringList present = map.keys();
            for (const QString &key : present) {
                if (key != oldKey && !key.startsWith(prefix))
                    continue;
                // Moving "a" to "b/c" turns "a/n.md" into "b/c" plus "/n.md", and "a" itself into
                // "b/c". Metadata already stored under the new key is replaced.
                if (auto meta = map.take(key))
                    map.insert(newKey + key.mid(oldKey.size()), std::move(*meta));
            }
        }
    };
    co_await _mutate(std::move(change));
}
