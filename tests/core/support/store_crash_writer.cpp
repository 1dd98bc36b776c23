// Rewrites one store's file through the store's own write path, version after version, until it
// is killed; prints "written <pid>" once the first version is on disk. The crash-consistency test
// kills it at random moments and reads the file back.
//   store_crash_writer <store> <folder>, then one first version a line on standard input
#include "core/settings/settings_controller.h"
#include "core/settings/settings_service.h"
#include "features/accounting/data/accounting_store.h"
#include "features/assistant/data/assistant_config_store.h"
#include "features/fees/data/tariff_store.h"
#include "features/fees/domain/fee_tariff.h"
#include "features/library/data/library_repository.h"
#include "features/library/data/metadata_store.h"
#include "features/library/data/trash_store.h"
#include "features/library/domain/table_document.h"
#include "features/tasks/data/task_store.h"

#include "core/support/store_versions.h"
#include "support/memory_secret_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Writer = std::function<QCoro::Task<void>(qint64)>;

// Version n, then every older entry removed: one or two entries at any moment.
QCoro::Task<void> writeTrash(std::shared_ptr<TrashStore> trash, qint64 n)
{
    const QString id = QString::number(n);
    // Named before each co_await: GCC 12 destroys a temporary of a co_await expression twice.
    const TrashEntry added{id, storeVersionText(n), QStringLiteral("/o"), QStringLiteral("/t"), false,
                           QDateTime::currentDateTime()};
    auto adding = trash->add(added);
    co_await std::move(adding);
    auto listing = trash->list();
    const QList<TrashEntry> entries = co_await std::move(listing);
    for (const auto &entry : entries) {
        if (entry.id == id)
            continue;
        auto removing = trash->remove(entry.id);
        co_await std::move(removing);
    }
}

QCoro::Task<void> writeTask(std::shared_ptr<TaskStore> tasks, qint64 n)
{
    TaskDoc doc = TaskDoc::create();
    doc.id = QStringLiteral("t");
    doc.title = storeVersionText(n);
    co_await tasks->save(doc);
}

// Each writer owns its store for the life of the process, as the application does.
Writer writerFor(const QString &store, const QString &folder)
{
    if (store == u"settings") {
        auto controller = std::make_shared<SettingsController>(std::make_shared<SettingsService>(folder));
        return [controller](qint64 n) { return controller->setNoteSeparator(storeVersionText(n)); };
    }
    if (store == u"metadata") {
        auto metadata = std::make_shared<MetadataStore>(folder);
        const QString note = QDir(folder).filePath(QStringLiteral("a.md"));
        return [metadata, note](qint64 n) { return metadata->setTags(note, {storeVersionText(n)}); };
    }
    if (store == u"trash") {
        auto trash = std::make_shared<TrashStore>(folder);
        return [trash](qint64 n) { return writeTrash(trash, n); };
    }
    if (store == u"ledger") {
        auto ledger = std::make_shared<AccountingStore>(folder);
        return [ledger](qint64 n) {
            LedgerEntry entry;
            entry.id = QStringLiteral("e");
            entry.amount = n;
            entry.date = QDateTime::currentDateTime();
            entry.note = storeVersionText(n);
            return ledger->upsert(entry);
        };
    }
    if (store == u"tasks") {
        auto tasks = std::make_shared<TaskStore>(folder);
        return [tasks](qint64 n) { return writeTask(tasks, n); };
    }
    if (store == u"tariffs") {
        auto tariffs = std::make_shared<TariffStore>(QDir(folder).filePath(QStringLiteral("fee_tariffs.json")));
        return [tariffs](qint64 n) {
            QList<OperatorTariff> list = madagascarTariffs();
            list.first().name = storeVersionText(n);
            return tariffs->save(list);
        };
    }
    if (store == u"assistant") {
        auto config = std::make_shared<AssistantConfigStore>(folder, std::make_shared<MemorySecretStore>());
        return [config](qint64 n) {
            return config->save(AssistantConfig().withProviderSettings(LlmProviderKind::openai,
                                                                       {QString(), storeVersionText(n), QString()}));
        };
    }
    if (store == u"notes" || store == u"tables") {
        auto repository = std::make_shared<LibraryRepository>(folder);
        if (store == u"notes") {
            const QString note = QDir(folder).filePath(QStringLiteral("note.md"));
            return [repository, note](qint64 n) { return repository->writeTextFile(note, storeVersionText(n)); };
        }
        const QString table = QDir(folder).filePath(QStringLiteral("table.json"));
        return [repository, table](qint64 n) {
            TableDocument document;
            document.columns.append(TableColumnDef{QStringLiteral("c"), QStringLiteral("C")});
            document.rows.append(TableRowData{QStringLiteral("r")}.withCell(QStringLiteral("c"), storeVersionText(n)));
            return repository->writeTextFile(table, document.toPrettyJson());
        };
    }
    return {};
}

QCoro::Task<void> writeForever(Writer write, qint64 first)
{
    for (qint64 n = first;; ++n) {
        co_await write(n);
        if (n == first) {
            std::printf("written %d\n", int(::getpid()));
            std::fflush(stdout);
        }
    }
}

int runWriter(int argc, char **argv, qint64 first)
{
    QCoreApplication app(argc, argv);
    const Writer write = writerFor(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
    if (!write)
        return 2;
    QTimer::singleShot(0, [write, first] { writeForever(write, first); });
    return app.exec();
}

} // namespace

// Starting a Qt process costs far more than the few milliseconds a kill waits: this process
// stays single-threaded and forks one writer per line it reads (the first version), reaps it
// once killed and says "dead".
int main(int argc, char **argv)
{
    if (argc < 3)
        return 2;
    char line[64];
    while (std::fgets(line, sizeof line, stdin)) {
        const qint64 first = std::atoll(line);
        std::fflush(stdout);
        const pid_t pid = ::fork();
        if (pid < 0)
            return 3;
        if (pid == 0) {
            // A test that stops early kills this helper: its writer must not outlive it.
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            return runWriter(argc, argv, first);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        std::puts("dead");
        std::fflush(stdout);
    }
    return 0;
}
