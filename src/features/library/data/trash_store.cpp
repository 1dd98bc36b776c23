#include "features/library/data/trash_store.h"

#include "core/services/atomic_file.h"
#include "features/library/domain/library_entry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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
        if ((u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'-')
            clean.append(c);
    }
    return clean;
}

QString TrashStore::resolve(const TrashEntry &entry) const
{
    // The prefix keeps even a name of "." or ".." a plain file name inside the folder.
    return QDir(trashDir()).filePath(cleanId(entry.id) + QStringLiteral("__")
                                     + lastPathComponent(entry.name));
}

QList<TrashEntry> TrashStore::readIndex() const
{
    const QString path = indexPath();
    if (!QFileInfo::exists(path))
        return {};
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
    if (!QFileInfo::exists(corruptCopyPath()))
        QFile::copy(path, corruptCopyPath());
    return {};
}

void TrashStore::_writeIndex(const QList<TrashEntry> &entries) const
{
    OrderedJson json = OrderedJson::array();
    for (const auto &entry : entries)
        json.push_back(entry.toJson());
    writeStringAtomic(indexPath(), dumpJson(json));
}

QCoro::Task<QList<TrashEntry>> TrashStore::list() const
{
    QList<TrashEntry> entries = readIndex();
    std::sort(entries.begin(), entries.end(),
              [](const TrashEntry &a, const TrashEntry &b) { return a.deletedAt > b.deletedAt; });
    co_return entries;
}

QCoro::Task<std::optional<TrashEntry>> TrashStore::find(QString id) const
{
    for (const auto &entry : readIndex())
        if (entry.id == id)
            co_return entry;
    co_return std::nullopt;
}

QCoro::Task<void> TrashStore::add(TrashEntry entry)
{
    auto self = shared_from_this();
    // Named first: GCC 12 destroys a temporary of a co_await expression twice.
    auto action = [self, entry]() -> QCoro::Task<void> {
        QList<TrashEntry> entries = self->readIndex();
        entries.append(entry);
        self->_writeIndex(entries);
        co_return;
    };
    co_await _mutex.run(std::move(action));
}

QCoro::Task<void> TrashStore::remove(QString id)
{
    auto self = shared_from_this();
    auto action = [self, id]() -> QCoro::Task<void> {
        QList<TrashEntry> entries = self->readIndex();
        const auto removed = entries.removeIf([&](const TrashEntry &e) { return e.id == id; });
        if (removed > 0)
            self->_writeIndex(entries);
        co_return;
    };
    co_await _mutex.run(std::move(action));
}
