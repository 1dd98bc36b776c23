/*
 * Reads and rewrites one JSON ledger file on worker threads. upsert, update and remove each supply
 * only a step that edits the list in memory; _change wraps it in a locked cycle of read, edit and
 * write. load takes no lock and relies on the atomic replacement to see either the old file or the
 * new one whole.
 */
#include "features/accounting/data/accounting_store.h"

#include "core/errors.h"
#include "core/services/atomic_file.h"
#include "core/services/json_util.h"
#include "core/services/on_worker.h"

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

namespace {

// Leaves a change before anything is written.
struct NoSuchEntry {};

struct LedgerRead {
    QList<LedgerEntry> entries;
    // The file exists but is no ledger (unreadable, not JSON, no "entries" array).
    bool damaged = false;
};

LedgerRead readLedger(const QString &path)
{
    LedgerRead read;
    if (!QFileInfo::exists(path))
        return read;
    const auto json = readJsonFile(path);
    // Order matters: the object and key tests must pass before "entries" is looked up, since the
    // lookup expects the key to exist.
    if (!json || !json->is_object() || !json->contains("entries") || !(*json)["entries"].is_array()) {
        read.damaged = true;
        return read;
    }
    for (const auto &value : (*json)["entries"])
        if (auto entry = LedgerEntry::tryFromJson(value))
            read.entries.append(std::move(*entry));
    return read;
}

} // namespace

AccountingStore::AccountingStore(QString workspaceRoot) : _root(std::move(workspaceRoot)) {}

QString AccountingStore::filePath() const
{
    return QDir(_root).filePath(QStringLiteral(".clipboard/accounting.json"));
}

QCoro::Task<QList<LedgerEntry>> AccountingStore::load()
{
    const QString path = filePath();
    auto work = onWorker([path] { return readLedger(path).entries; });
    co_return (co_await std::move(work)).take();
}

QCoro::Task<void> AccountingStore::_change(std::function<void(QList<LedgerEntry> &)> change)
{
    const QString path = filePath();
    // Named before the co_await: GCC 12 destroys a temporary of a co_await expression twice.
    auto work = [path, change] {
        LedgerRead read = readLedger(path);
        if (read.damaged) {
            // QFile::copy refuses to overwrite, so an earlier copy is removed first and only the
            // latest damaged file is kept. If copying fails, the throw comes before the write and
            // the damaged ledger stays in place.
            const QString keep = path + QStringLiteral(".corrupt");
            QFile::remove(keep);
            if (!QFile::copy(path, keep))
                throw AppError(AppError::Kind::writeFailed, QStringLiteral("Cannot keep a copy of the damaged ledger"));
        }
        // Runs before the ledger is written, so a step that throws leaves the file as it was.
        change(read.entries);
        OrderedJson entries = OrderedJson::array();
        for (const auto &entry : std::as_const(read.entries))
            entries.push_back(entry.toJson());
        OrderedJson root = OrderedJson::object();
        root["version"] = 1;
        root["entries"] = std::move(entries);
        QDir().mkpath(QFileInfo(path).path());
        writeStringAtomic(path, dumpJson(root, 2));
    };
    // The lock spans both read and write. Without it, two appends could each read 3 entries and
    // each write 4, and one of the new entries would be lost.
    auto changing = lockedOnWorker(_mutex, std::move(work));
    co_await std::move(changing);
}

QCoro::Task<void> AccountingStore::upsert(LedgerEntry entry)
{
    std::function<void(QList<LedgerEntry> &)> change = [entry](QList<LedgerEntry> &entries) {
        for (auto &existing : entries) {
            if (existing.id == entry.id) {
                existing = entry;
                return;
            }
        }
        entries.append(entry);
    };
    auto changing = _change(std::move(change));
    co_await std::move(changing);
}

QCoro::Task<std::optional<LedgerEntry>> AccountingStore::update(QString id, std::function<LedgerEntry(LedgerEntry)> change)
{
    // Shared with the worker: it is written there and read here once the change has run.
    auto changed = std::make_shared<std::optional<LedgerEntry>>();
    std::function<void(QList<LedgerEntry> &)> step = [id, change = std::move(change), changed](QList<LedgerEntry> &entries) {
        for (auto &existing : entries) {
            if (existing.id == id) {
                existing = change(existing);
                // The callback may return another id; restoring it before the copy below keeps
                // both the file and the result under the id asked for.
                existing.id = id;
                *changed = existing;
                return;
            }
        }
        // A plain return would let _change rewrite the file, so a miss has to leave by throwing.
        throw NoSuchEntry();
    };
    auto changing = _change(std::move(step));
    try {
        co_await std::move(changing);
    } catch (const NoSuchEntry &) {
        co_return std::nullopt;
    }
    co_return *changed;
}

QCoro::Task<void> AccountingStore::remove(QString id)
{
    std::function<void(QList<LedgerEntry> &)> change = [id](QList<LedgerEntry> &entries) {
        // Removes every entry with this id; when there is none, the file is still rewritten and
        // the miss raises no error.
        entries.removeIf([&](const LedgerEntry &entry) { return entry.id == id; });
    };
    auto changing = _change(std::move(change));
    co_await std::move(changing);
}
