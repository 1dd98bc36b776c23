// Every store's file survives its writer being killed at any moment: after each SIGKILL the
// file reads back, through the store's own reader, as one whole version, the one before the
// kill or a newer one; never empty, torn or mixed.
#if defined(__linux__) && defined(STORE_CRASH_WRITER)

#include "core/services/json_util.h"
#include "core/settings/settings_service.h"
#include "features/accounting/data/accounting_store.h"
#include "features/assistant/data/assistant_config_store.h"
#include "features/fees/data/tariff_store.h"
#include "features/fees/domain/fee_tariff.h"
#include "features/library/data/metadata_store.h"
#include "features/library/data/table_file.h"
#include "features/library/data/trash_store.h"
#include "features/tasks/data/task_store.h"

#include "core/support/store_versions.h"
#include "support/await.h"
#include "support/files.h"
#include "support/memory_secret_store.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>

#include <csignal>

#include <sys/types.h>
#include <unistd.h>

namespace {

// The version the store's file holds, read as the application reads it; nothing when the file
// is not one whole version. The readers are lenient (a damaged file reads as empty), so the file
// must also parse as JSON where it is JSON.
using VersionReader = std::function<std::optional<qint64>(const QString &folder)>;

std::optional<qint64> strictJsonOk(const QString &path)
{
    return parseJson(readTestFile(path)) ? std::optional<qint64>(0) : std::nullopt;
}

const struct StoreCase {
    const char *name;
    const char *file;  // relative to the folder
    VersionReader read;
} kStores[] = {
    {"settings", "clipboard_settings.json",
     [](const QString &folder) {
         return storeVersionOf(SettingsService(folder).load().noteSeparator.value_or(QString()));
     }},
    {"metadata", ".clipboard/metadata.json",
     [](const QString &folder) {
         const auto store = std::make_shared<MetadataStore>(folder);
         return storeVersionOf(awaitSync(store->get(QDir(folder).filePath(QStringLiteral("a.md")))).tags.value(0));
     }},
    {"trash", ".clipboard/trash.json",
     [](const QString &folder) -> std::optional<qint64> {
         // Between the add of a version and the removal of the older ones, several whole entries.
         const QList<TrashEntry> entries = awaitSync(TrashStore(folder).list());
         std::optional<qint64> newest;
         for (const auto &entry : entries) {
             const auto version = storeVersionOf(entry.name);
             if (!version || QString::number(*version) != entry.id)
                 return std::nullopt;
             newest = std::max(newest.value_or(0), *version);
         }
         return newest;
     }},
    {"ledger", ".clipboard/accounting.json",
     [](const QString &folder) -> std::optional<qint64> {
         const QList<LedgerEntry> entries = awaitSync(AccountingStore(folder).load());
         if (entries.size() != 1)
             return std::nullopt;
         const auto version = storeVersionOf(entries.first().note);
         return version && *version == entries.first().amount ? version : std::nullopt;
     }},
    {"tasks", ".clipboard/tasks/t.json",
     [](const QString &folder) -> std::optional<qint64> {
         const auto task = awaitSync(TaskStore(folder).load(QStringLiteral("t")));
         return task ? storeVersionOf(task->title) : std::nullopt;
     }},
    {"tariffs", "fee_tariffs.json",
     [](const QString &folder) -> std::optional<qint64> {
         const auto list = awaitSync(TariffStore(QDir(folder).filePath(QStringLiteral("fee_tariffs.json"))).load());
         if (!list || list->size() != madagascarTariffs().size())
             return std::nullopt;
         return storeVersionOf(list->first().name);
     }},
    {"assistant", "assistant_settings.json",
     [](const QString &folder) -> std::optional<qint64> {
         AssistantConfigStore store(folder, std::make_shared<MemorySecretStore>());
         if (!strictJsonOk(store.filePath()))
             return std::nullopt;
         return storeVersionOf(awaitSync(store.load()).settingsFor(LlmProviderKind::openai).model);
     }},
    {"notes", "note.md",
     [](const QString &folder) {
         return storeVersionOf(QString::fromUtf8(readTestFile(QDir(folder).filePath(QStringLiteral("note.md")))));
     }},
    {"tables", "table.json",
     [](const QString &folder) -> std::optional<qint64> {
         const auto table = readTableFileNow(QDir(folder).filePath(QStringLiteral("table.json")));
         if (!table || table->rows.size() != 1)
             return std::nullopt;
         return storeVersionOf(table->rows.first().cell(QStringLiteral("c")));
     }},
};

void PrintTo(const StoreCase &store, std::ostream *out)
{
    *out << store.name;
}

// Killing a process leaves its written data in the page cache, so a memory-backed folder shows
// the same outcomes as a disk, without the disk's flush times.
QString scratchParent()
{
    return QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm") : QDir::tempPath();
}

constexpr int kKillsPerStore = 200;

class CrashConsistency : public ::testing::TestWithParam<StoreCase> {};

TEST_P(CrashConsistency, TheFileIsAlwaysOneWholeVersionAfterAKill)
{
    const StoreCase &store = GetParam();
    QTemporaryDir dir(QDir(scratchParent()).filePath(QStringLiteral("tolvane-crash-XXXXXX")));
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path();
    auto *random = QRandomGenerator::global();
    QProcess server;
    server.start(QStringLiteral(STORE_CRASH_WRITER), {QString::fromUtf8(store.name), folder});
    ASSERT_TRUE(server.waitForStarted(5000));
    const auto readLine = [&server]() -> QByteArray {
        while (!server.canReadLine())
            if (!server.waitForReadyRead(10000))
                return {};
        return server.readLine().trimmed();
    };
    qint64 onDisk = 0;
    int advanced = 0;
    for (int kill = 0; kill < kKillsPerStore; ++kill) {
        server.write(QByteArray::number(onDisk + 1) + '\n');
        // The first version of this run is on disk; the kill falls within the next few ms.
        const QByteArray written = readLine();
        ASSERT_TRUE(written.startsWith("written ")) << store.name << ": no first write";
        ::usleep(random->bounded(4000u));
        ASSERT_EQ(::kill(pid_t(written.mid(8).toInt()), SIGKILL), 0);
        ASSERT_EQ(readLine(), QByteArray("dead"));

        const auto version = store.read(folder);
        ASSERT_TRUE(version.has_value()) << store.name << ": not one whole version after kill " << kill << ": "
                                         << readTestFile(QDir(folder).filePath(QString::fromUtf8(store.file)))
                                                .left(120)
                                                .toStdString();
        ASSERT_GT(*version, onDisk) << store.name << ": an older version came back after kill " << kill;
        advanced += *version > onDisk + 1 ? 1 : 0;
        onDisk = *version;
    }
    server.closeWriteChannel();
    EXPECT_TRUE(server.waitForFinished(5000));
    // The kills did fall while writes were going on, not only after the first one.
    EXPECT_GT(advanced, 0) << store.name;
}

INSTANTIATE_TEST_SUITE_P(Stores, CrashConsistency, ::testing::ValuesIn(kStores),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace

#endif
