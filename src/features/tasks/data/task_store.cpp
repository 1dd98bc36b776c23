/*
 * Keeps each task as a JSON file and runs the file work on a worker under one mutex. A method
 * computes its paths first, packs them by value into a job, and hands that job to lockedOnWorker.
 * Jobs therefore never touch the store's own fields. Reading tolerates bad files by returning
 * nothing, whereas a failed deletion throws.
 */
#include "features/tasks/data/task_store.h"

#include "core/errors.h"
#include "core/services/atomic_file.h"
#include "core/services/json_util.h"
#include "core/services/on_worker.h"

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

std::optional<TaskDoc> readTask(const QString &path)
{
    const auto json = readJsonFile(path);
    return json ? TaskDoc::tryFromJson(*json) : std::nullopt;
}

} // namespace

TaskStore::TaskStore(QString workspaceRoot) : _root(std::move(workspaceRoot)) {}

QString TaskStore::folder() const
{
    return QDir(_root).filePath(QStringLiteral(".clipboard/tasks"));
}

QString TaskStore::fileFor(const QString &id) const
{
    // Works on a copy, one UTF-16 unit at a time: "a/b.c" gives "a_b_c.json". Dots are replaced
    // too, so ".." becomes "__".
    QString name = id;
    for (QChar &c : name) {
        const char16_t u = c.unicode();
        const bool kept = (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9')
                          || u == u'_' || u == u'-';
        if (!kept)
            c = u'_';
    }
    return folder() + QLatin1Char('/') + name + QStringLiteral(".json");
}

QCoro::Task<std::optional<TaskDoc>> TaskStore::load(QString id)
{
    const QString path = fileFor(id);
    // Under the lock: a read queued behind a save sees what that save wrote.
    auto work = [path] { return readTask(path); };
    auto reading = lockedOnWorker(_mutex, std::move(work));
    co_return co_await std::move(reading);
}

QCoro::Task<QList<TaskDoc>> TaskStore::loadAll()
{
    const QString dir = folder();
    auto work = [dir] {
        QList<TaskDoc> tasks;
        // A folder that does not exist yet lists no files, so the result is an empty list and not
        // an error.
        const QFileInfoList files = QDir(dir).entryInfoList({QStringLiteral("*.json")}, QDir::Files | QDir::Hidden);
        for (const auto &file : files)
            if (auto task = readTask(file.filePath()))
                tasks.append(std::move(*task));
        // Newest first; tasks with equal times come in no fixed order.
        std::sort(tasks.begin(), tasks.end(),
                  [](const TaskDoc &a, const TaskDoc &b) { return a.updatedAt > b.updatedAt; });
        return tasks;
    };
    auto reading = lockedOnWorker(_mutex, std::move(work));
    co_return co_await std::move(reading);
}

QCoro::Task<TaskDoc> TaskStore::save(TaskDoc doc)
{
    const QString path = fileFor(doc.id);
    const QString dir = folder();
    // Stamped on this by-value copy when save is called, before waiting for the lock; the same
    // copy is returned, so the caller gets the time that was written.
    doc.updatedAt = QDateTime::currentDateTime();
    const QString text = dumpJson(doc.toJson(), 2);
    // Named before the co_await: GCC 12 destroys a temporary of a co_await expression twice.
    auto work = [dir, path, text] {
        // The folder is created on demand, since the first save of a workspace may find none.
        QDir().mkpath(dir);
        writeStringAtomic(path, text);
    };
    auto saving = lockedOnWorker(_mutex, std::move(work));
    co_await std::move(saving);
    co_return doc;
}

QCoro::Task<std::optional<TaskDoc>> TaskStore::update(QString id, std::function<TaskDoc(TaskDoc)> change)
{
    const QString path = fileFor(id);
    const QString dir = folder();
    auto work = [dir, path, change = std::move(change)]() -> std::optional<TaskDoc> {
        std::optional<TaskDoc> doc = readTask(path);
        // A missing or unreadable task ends here, so change is not called and no file is created.
        if (!doc)
            return std::nullopt;
        TaskDoc changed = change(std::move(*doc));
        // Set after change has run, so it replaces any time that change put there. The path still
        // comes from the id argument, not from the changed document.
        changed.updatedAt = QDateTime::currentDateTime();
        QDir().mkpath(dir);
        writeStringAtomic(path, dumpJson(changed.toJson(), 2));
        return changed;
    };
    auto updating = lockedOnWorker(_mutex, std::move(work));
    co_return co_await std::move(updating);
}

QCoro::Task<void> TaskStore::remove(QString id)
{
    const QString path = fileFor(id);
    auto work = [path] {
        // Deleting a task that has no file succeeds silently; only a file that exists and cannot
        // be removed throws.
        if (QFileInfo::exists(path) && !QFile::remove(path))
            throw AppError(AppError::Kind::writeFailed, QStringLiteral("Cannot delete %1").arg(path));
    };
    auto removing = lockedOnWorker(_mutex, std::move(work));
    co_await std::move(removing);
}
