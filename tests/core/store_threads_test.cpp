#include "core/settings/settings_controller.h"
#include "features/accounting/data/accounting_store.h"
#include "features/library/data/library_repository.h"
#include "features/library/data/metadata_store.h"
#include "features/library/data/table_file.h"
#include "features/library/data/trash_store.h"

#include "support/await.h"
#include "support/files.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace std::chrono_literals;

namespace {

#ifndef _WIN32

// Runs `run` while `path` is a named pipe whose content arrives only once the UI thread's event
// loop has turned. A store that opened it on the UI thread would block that loop: the writer then
// gives up waiting after a grace period and the result is false (a failed check, not a hang).
bool readsOffUiThread(const QString &path, const QByteArray &content, const std::function<void()> &run)
{
    QFile::remove(path);
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (mkfifo(QFile::encodeName(path).constData(), 0600) != 0)
        return false;
    std::atomic<bool> ticked{false};
    bool tickedFirst = false;
    std::thread writer([&] {
        const auto deadline = std::chrono::steady_clock::now() + 3s;
        while (!ticked && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
        tickedFirst = ticked;
        // Non-blocking until a reader has the pipe open, so that a store that never reads it
        // cannot hang the test either.
        int fd = -1;
        while (fd < 0 && std::chrono::steady_clock::now() < deadline + 3s) {
            fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
            if (fd < 0)
                std::this_thread::sleep_for(1ms);
        }
        if (fd < 0)
            return;
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        [[maybe_unused]] const auto written = ::write(fd, content.constData(), size_t(content.size()));
        ::close(fd);
    });
    // Owned here, so that it can never fire after this function returned.
    QTimer tick;
    tick.setSingleShot(true);
    QObject::connect(&tick, &QTimer::timeout, [&] { ticked = true; });
    tick.start(0);
    run();
    writer.join();
    return tickedFirst;
}

#endif

// Records the thread each save runs on.
class ThreadRecordingSettingsService : public SettingsService {
public:
    using SettingsService::SettingsService;
    mutable std::atomic<QThread *> savedOn{nullptr};
    void save(const AppSettings &settings) const override
    {
        savedOn = QThread::currentThread();
        SettingsService::save(settings);
    }
};

} // namespace

#ifndef _WIN32

TEST(StoreThreads, StoresReadAndRewriteTheirFilesOnWorkers)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    const auto metadata = std::make_shared<MetadataStore>(root);
    const auto trash = std::make_shared<TrashStore>(root);
    const auto repository = std::make_shared<LibraryRepository>(root);
    AccountingStore ledger(root);
    const auto settingsService = std::make_shared<SettingsService>(root);
    SettingsController settings(settingsService);
    const QString note = QDir(root).filePath(QStringLiteral("note.md"));
    const QString table = QDir(root).filePath(QStringLiteral("t.json"));
    const QByteArray tableJson = R"({"type":"tolvane.table","version":1,"columns":[{"id":"c","title":"C"}],"rows":[]})";
    const QByteArray trashJson =
        R"([{"id":"a","name":"n.md","originalPath":"/o","trashedPath":"/t","isDir":false,"deletedAt":"2024-01-02T03:04:05"}])";

    const struct {
        const char *what;
        QString file;
        QByteArray content;
        std::function<void()> run;
    } cases[] = {
        {"metadata load", metadata->filePath(), R"({"a.md":{"favorite":true}})",
         [&] { EXPECT_TRUE(awaitSync(metadata->load()).value(QStringLiteral("a.md")).favorite); }},
        {"metadata change", metadata->filePath(), R"({"a.md":{"favorite":true}})",
         [&] { awaitSync(metadata->setTags(QDir(root).filePath(QStringLiteral("b.md")), {QStringLiteral("x")})); }},
        {"trash list", trash->indexPath(), trashJson, [&] { EXPECT_EQ(awaitSync(trash->list()).size(), 1); }},
        {"trash find", trash->indexPath(), trashJson,
         [&] { EXPECT_TRUE(awaitSync(trash->find(QStringLiteral("a")))); }},
        {"trash add", trash->indexPath(), trashJson, [&] { awaitSync(trash->add(TrashEntry{QStringLiteral("b")})); }},
        {"trash remove", trash->indexPath(), trashJson, [&] { awaitSync(trash->remove(QStringLiteral("a"))); }},
        {"ledger load", ledger.filePath(), R"({"version":1,"entries":[]})",
         [&] { EXPECT_TRUE(awaitSync(ledger.load()).isEmpty()); }},
        {"ledger change", ledger.filePath(), R"({"version":1,"entries":[]})",
         [&] { awaitSync(ledger.remove(QStringLiteral("none"))); }},
        {"note read", note, "hello",
         [&] { EXPECT_EQ(awaitSync(repository->readTextFile(note)), QStringLiteral("hello")); }},
        {"table read", table, tableJson, [&] { EXPECT_TRUE(awaitSync(readTableFile(table))); }},
        {"settings load", settingsService->filePath(), R"({"themeMode":"dark"})",
         [&] {
             settings.ensureLoaded();
             awaitSync(settings.loaded());
             EXPECT_EQ(settings.current().themeMode, ThemeMode::dark);
         }},
    };
    for (const auto &c : cases)
        EXPECT_TRUE(readsOffUiThread(c.file, c.content, c.run)) << c.what;

    // The changes went through: each rewrote its file in place of the pipe.
    EXPECT_EQ(awaitSync(metadata->load()).value(QStringLiteral("b.md")).tags, QStringList{QStringLiteral("x")});
    EXPECT_TRUE(awaitSync(trash->list()).isEmpty());
}

#endif

TEST(StoreThreads, SettingsAreSavedOnAWorker)
{
    QTemporaryDir dir;
    const auto service = std::make_shared<ThreadRecordingSettingsService>(dir.path());
    SettingsController controller(service);
    controller.ensureLoaded();
    awaitSync(controller.setViewMode(ViewMode::list));
    ASSERT_NE(service->savedOn.load(), nullptr);
    EXPECT_NE(service->savedOn.load(), QCoreApplication::instance()->thread());
    EXPECT_EQ(service->load().viewMode, ViewMode::list);
}

// A listing asks for the metadata of every folder it shows; the store answers from what it last
// read or wrote, so the file is read once, not once per question.
TEST(MetadataStoreCache, GetAnswersFromTheLastReadOrWriteWithoutReadingTheFileAgain)
{
    QTemporaryDir dir;
    const auto store = std::make_shared<MetadataStore>(dir.path());
    ASSERT_TRUE(writeTestFile(store->filePath(), R"({"a.md":{"favorite":true}})"));
    const QString a = QDir(dir.path()).filePath(QStringLiteral("a.md"));
    EXPECT_TRUE(awaitSync(store->get(a)).favorite);

    // Gone from disk behind the store's back: a get that read the file again would see nothing.
    ASSERT_TRUE(QFile::remove(store->filePath()));
    EXPECT_TRUE(awaitSync(store->get(a)).favorite);

    // A change reads the file afresh (it is missing now) and the cache follows what it wrote.
    awaitSync(store->setTags(QDir(dir.path()).filePath(QStringLiteral("b.md")), {QStringLiteral("t")}));
    EXPECT_FALSE(awaitSync(store->get(a)).favorite);
    EXPECT_EQ(awaitSync(store->get(QDir(dir.path()).filePath(QStringLiteral("b.md")))).tags,
              QStringList{QStringLiteral("t")});
    ASSERT_TRUE(QFile::remove(store->filePath()));
    EXPECT_EQ(awaitSync(store->get(QDir(dir.path()).filePath(QStringLiteral("b.md")))).tags,
              QStringList{QStringLiteral("t")});
}
