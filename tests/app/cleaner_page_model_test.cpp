/*
 * Tests CleanerPageModel against a real MetadataCleanerService and CleanerController, with only
 * the storing of finished copies faked. The fixture writes JPEG photos into a temporary directory,
 * tags them with exiftool and gives the service a folder there for its copies. Tests drive the
 * model, wait with eventually or awaitSync for background work, then compare roles, messages and
 * the files on disk. The number of files in the service's folder is the recurring check that no
 * copy is lost or left behind.
 */
#include "features/cleaner/presentation/cleaner_page_model.h"

#include "core/l10n/app_strings.h"
#include "support/await.h"
#include "support/eventually.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Role = CleanerPageModel::Role;

// Stores copies the way the library does (beside the original, or over it) and can be made to fail.
class FakeStore : public CleanedCopyStore {
public:
    struct Call {
        QString original;
        QString cleaned;
        bool replace;
    };
    // Calls are recorded before the failure check, so a failed attempt counts too.
    QList<Call> calls;
    bool fail = false;

    QCoro::Task<QString> storeCleaned(QString originalPath, QString cleanedPath, bool replace,
                                      std::optional<QString>, bool) override
    {
        calls.append({originalPath, cleanedPath, replace});
        if (fail)
            throw AppError(AppError::Kind::writeFailed, QStringLiteral("disk full"));
        // For photo0.jpg the target is photo0_clean.jpg beside it, or photo0.jpg itself when
        // replacing.
        const QFileInfo original(originalPath);
        const QString target = replace ? originalPath
                                       : original.dir().filePath(original.completeBaseName() + QStringLiteral("_clean.")
                                                                 + original.suffix());
        // QFile::copy refuses to overwrite, so an existing target has to go first. The cleaned
        // file stays where it is: when it disappears after a download, the code under test removed
        // it.
        QFile::remove(target);
        if (!QFile::copy(cleanedPath, target))
            throw AppError(AppError::Kind::writeFailed, QStringLiteral("copy failed"));
        co_return target;
    }
    QCoro::Task<QString> storeCleanedIn(QString, QString, QString, bool) override { co_return QString(); }
};

class CleanerPageModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // makePhotos runs exiftool to write the tags, so a missing tool stops here with a clear
        // message.
        ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("exiftool")).isEmpty())
            << "exiftool is needed (scripts/bootstrap installs it)";
        service = std::make_shared<MetadataCleanerService>(temporaryFolder());
        controller = std::make_unique<CleanerController>(service, &store);
        model = std::make_unique<CleanerPageModel>();
        // Checks the model's signals and indexes as it changes. In Warning mode a violation is
        // logged and does not fail the test.
        tester = std::make_unique<QAbstractItemModelTester>(model.get(),
                                                            QAbstractItemModelTester::FailureReportingMode::Warning);
        model->setController(controller.get());
        model->setStrings(&strings);
        // No minimum, so a finished job shows its result at once; the test of the minimum sets its
        // own.
        model->setMinimumRunMs(0);
    }

    QString temporaryFolder() const { return dir.filePath(QStringLiteral("blanqo-tmp")); }
    // Counts whatever files lie directly in the service's folder, delivered to the model or not. A
    // folder that does not exist yet gives an empty list. It does not use the model, so it also
    // works after the model is gone.
    QStringList copiesLeft() const
    {
        return QDir(temporaryFolder()).entryList(QDir::Files | QDir::NoDotAndDotDot);
    }

    // Photos with a GPS position; `sides` gives each one's size, so some take longer than others.
    QStringList makePhotos(const QList<int> &sides)
    {
        QStringList paths;
        for (int i = 0; i < sides.size(); ++i) {
            // Sides are in a 4:3 ratio: 1600 gives 1600 by 1200 pixels, 48 gives 48 by 36. The
            // index shifts the red channel, so photos of equal size still differ.
            QImage image(sides[i], sides[i] * 3 / 4, QImage::Format_RGB32);
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    image.setPixel(x, y, qRgb((x * 7 + i * 40) & 255, (y * 5) & 255, (x ^ y) & 255));
            const QString path = dir.filePath(QStringLiteral("photo%1.jpg").arg(i));
            // EXPECT rather than ASSERT, since ASSERT needs a function that returns void.
            EXPECT_TRUE(image.save(path, "JPG", 90));
            paths.append(path);
        }
        QProcess tool;
        // One run tags the whole batch. Without -overwrite_original exiftool would leave a backup
        // beside each photo.
        tool.start(QStringLiteral("exiftool"), QStringList{QStringLiteral("-q"), QStringLiteral("-overwrite_original"),
                                                           QStringLiteral("-GPSLatitude=18.9"),
                                                           QStringLiteral("-GPSLatitudeRef=S"),
                                                           QStringLiteral("-Artist=Rado")}
                                                   + paths);
        EXPECT_TRUE(tool.waitForFinished(60000) && tool.exitCode() == 0);
        return paths;
    }

    QVariant role(int row, Role r) const { return model->data(model->index(row), r); }
    // True when no row is running, queued or busy, each has findings, and no batch or pending work
    // remains. A failed inspection must give non-null findings as well, or the test with missing
    // files would time out.
    bool idle() const
    {
        for (int i = 0; i < model->count(); ++i) {
            if (role(i, Role::RunningRole).toBool() || role(i, Role::QueuedRole).toBool()
                || role(i, Role::BusyRole).toBool() || role(i, Role::FindingsRole).isNull())
                return false;
        }
        return !model->cleaningAll() && model->pending() == 0;
    }

    // Members are destroyed in reverse order: the tester and the model go before the controller
    // and the store they work with, and the directory is removed last.
    QTemporaryDir dir;
    AppStrings strings{QStringLiteral("en")};
    FakeStore store;
    std::shared_ptr<MetadataCleanerService> service;
    std::unique_ptr<CleanerController> controller;
    std::unique_ptr<CleanerPageModel> model;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(CleanerPageModelTest, AudioFilesAreOfferedAsAudio)
{
    // None of these files is created, so the kind can come only from the name; take.FLAC covers an
    // upper-case extension.
    EXPECT_EQ(model->addPaths({dir.filePath(QStringLiteral("take.FLAC")), dir.filePath(QStringLiteral("voice.m4a")),
                               dir.filePath(QStringLiteral("song.mp3")), dir.filePath(QStringLiteral("memo.opus")),
                               dir.filePath(QStringLiteral("tape.wav")), dir.filePath(QStringLiteral("talk.ogg"))}),
              6);
    for (int row = 0; row < 6; ++row) EXPECT_EQ(role(row, Role::KindRole).toString(), QStringLiteral("audio")) << row;
}

TEST_F(CleanerPageModelTest, AddsOnlyNewMediaUpToTwentyAndSaysWhenSomeWereLeftOut)
{
    QSignalSpy messages(model.get(), &CleanerPageModel::message);
    // A text file and a folder add nothing, and say nothing.
    EXPECT_EQ(model->addPaths({dir.filePath(QStringLiteral("notes.txt")), dir.path()}), 0);
    EXPECT_EQ(model->count(), 0);
    EXPECT_EQ(messages.count(), 0);

    QStringList paths{dir.filePath(QStringLiteral("a.jpg")), dir.filePath(QStringLiteral("b.MP4")),
                      dir.filePath(QStringLiteral("c.pdf")), dir.filePath(QStringLiteral("./a.jpg"))};
    // Four paths but three jobs: ./a.jpg is the same file as a.jpg and is dropped without a
    // message.
    EXPECT_EQ(model->addPaths(paths), 3);
    EXPECT_EQ(model->selectedIndex(), 0);
    EXPECT_EQ(role(1, Role::KindRole).toString(), QStringLiteral("video"));
    EXPECT_EQ(role(2, Role::KindRole).toString(), QStringLiteral("document"));
    EXPECT_EQ(messages.count(), 0);

    QStringList many;
    for (int i = 0; i < 25; ++i)
        many.append(dir.filePath(QStringLiteral("img%1.png").arg(i)));
    // Three jobs are present, so 17 of the 25 fit under the limit of 20: img0 to img16, the last
    // of them in row 19. The eight left out give one message between them.
    EXPECT_EQ(model->addPaths(many), 17);
    EXPECT_EQ(model->count(), 20);
    EXPECT_EQ(role(19, Role::NameRole).toString(), QStringLiteral("img16.png"));
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.at(0).at(0).toString(), strings.tooManyFiles());
    // The missing files' inspections fail without a crash or a stuck spinner.
    ASSERT_TRUE(eventually([&] { return idle(); }, 20000));
    EXPECT_TRUE(role(0, Role::InspectFailedRole).toBool());
}

TEST_F(CleanerPageModelTest, RemovingTheSelectedJobSelectsTheOneInItsPlaceOrTheNewLast)
{
    model->addPaths({dir.filePath(QStringLiteral("a.jpg")), dir.filePath(QStringLiteral("b.jpg")),
                     dir.filePath(QStringLiteral("c.jpg"))});
    // With a, b, c and b selected, removing row 1 moves c into its place and selects it. Removing
    // row 1 again leaves only a, so the selection falls back to row 0, and with the last job gone
    // it is -1.
    model->select(1);
    model->remove(1);
    EXPECT_EQ(role(model->selectedIndex(), Role::NameRole).toString(), QStringLiteral("c.jpg"));
    model->remove(1);
    EXPECT_EQ(role(model->selectedIndex(), Role::NameRole).toString(), QStringLiteral("a.jpg"));
    model->remove(0);
    EXPECT_EQ(model->selectedIndex(), -1);
    EXPECT_TRUE(model->selected().isEmpty());
}

TEST_F(CleanerPageModelTest, CleansOneJobAndKeepsTheRunningStateForTheMinimumTime)
{
    const QStringList photos = makePhotos({64});
    model->addPaths(photos);
    // Ten minutes, far beyond the 20-second waits below, so the minimum cannot run out during the
    // test.
    model->setMinimumRunMs(600000);
    model->clean(0);
    EXPECT_TRUE(role(0, Role::RunningRole).toBool());
    // The copy is written long before the minimum is over: the job still shows as running.
    ASSERT_TRUE(eventually([&] { return copiesLeft().size() == 1; }, 20000));
    // Delivers results already queued, so the checks below show that the model holds the job back
    // and not that the event has yet to arrive.
    QCoreApplication::processEvents();
    EXPECT_TRUE(role(0, Role::RunningRole).toBool());
    EXPECT_TRUE(role(0, Role::ReportRole).isNull());
    // Closing the page meanwhile deletes the late copy.
    model.reset();
    ASSERT_TRUE(eventually([&] { return copiesLeft().isEmpty(); }, 20000)) << copiesLeft().join(u',').toStdString();
}

TEST_F(CleanerPageModelTest, CleanAllDeliversInListOrderAndThenDownloadsReplacesAndErases)
{
    // The first photo is much larger: the second finishes first but is shown second.
    const QStringList photos = makePhotos({1600, 48, 48});
    model->addPaths(photos);
    ASSERT_TRUE(eventually([&] { return idle(); }, 20000));
    QList<int> order;
    // Notes the first time each row changes as a whole, which is signalled by an empty role list,
    // while it has a status. Updates to single roles are skipped, so order records when results
    // were shown.
    QObject::connect(model.get(), &QAbstractItemModel::dataChanged, [&](const QModelIndex &from, const QModelIndex &, const QList<int> &roles) {
        if (roles.isEmpty() && !role(from.row(), Role::StatusRole).toString().isEmpty() && !order.contains(from.row()))
            order.append(from.row());
    });
    model->cleanAll();
    EXPECT_TRUE(model->cleaningAll());
    EXPECT_EQ(model->batchTotal(), 3);
    ASSERT_TRUE(eventually([&] { return !model->cleaningAll(); }, 60000));
    EXPECT_EQ(order, (QList<int>{0, 1, 2}));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(role(i, Role::StatusRole).toString(), QStringLiteral("verifiedClean")) << i;
        EXPECT_FALSE(role(i, Role::ExpandedRole).toBool());
    }
    // The count then falls by one with each step below: the download leaves two, the replacement
    // one and the erasure none.
    EXPECT_EQ(copiesLeft().size(), 3);
    EXPECT_EQ(model->cleanedCopyCount(), 3);

    QSignalSpy messages(model.get(), &CleanerPageModel::message);
    // Read before the download, because the row drops its report and clean copy afterwards.
    const QString firstCopy = role(0, Role::CleanPathRole).toString();
    awaitSync(model->downloadTask(model->idAt(0)));
    ASSERT_EQ(store.calls.size(), 1);
    EXPECT_EQ(store.calls[0].cleaned, firstCopy);
    EXPECT_FALSE(store.calls[0].replace);
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("photo0_clean.jpg"))));
    EXPECT_FALSE(QFileInfo::exists(firstCopy));
    EXPECT_TRUE(role(0, Role::ReportRole).isNull());
    // Taking the message off the spy leaves the next step's message first, so each check reads the
    // one from its own action.
    EXPECT_EQ(messages.takeFirst().at(0).toString(), strings.fileDownloaded());

    // The tasks take a job's id, while eraseCleanCopy below takes a row. Downloading and replacing
    // keep the rows, so 1 and 2 still mean the second and third photo.
    awaitSync(model->replaceTask(model->idAt(1)));
    EXPECT_TRUE(store.calls.last().replace);
    EXPECT_EQ(messages.takeFirst().at(0).toString(), strings.fileReplaced());
    // The original now holds the cleaned bytes, and is inspected again.
    ASSERT_TRUE(eventually([&] { return !role(1, Role::FindingsRole).isNull(); }, 20000));
    const QVariantList findings = role(1, Role::FindingsRole).toList();
    for (const QVariant &finding : findings)
        EXPECT_NE(finding.toMap().value(QStringLiteral("category")).toString(), QStringLiteral("gps"));

    model->eraseCleanCopy(2);
    // Erasing returns no task to await, so the test polls until nothing is pending and the path is
    // empty.
    ASSERT_TRUE(eventually([&] { return model->pending() == 0 && role(2, Role::CleanPathRole).toString().isEmpty(); }));
    EXPECT_EQ(messages.takeFirst().at(0).toString(), strings.cleanCopyErased());
    EXPECT_TRUE(copiesLeft().isEmpty());
}

TEST_F(CleanerPageModelTest, AFailedStoreSaysSoAndLeavesTheJobAsItWas)
{
    // Cleaning starts without waiting for the inspections; idle below waits for both.
    model->addPaths(makePhotos({48, 48}));
    model->cleanAll();
    ASSERT_TRUE(eventually([&] { return idle(); }, 60000));
    store.fail = true;
    QSignalSpy messages(model.get(), &CleanerPageModel::message);
    const QString copy = role(0, Role::CleanPathRole).toString();
    awaitSync(model->downloadAllTask());
    // The first error stops the run.
    EXPECT_EQ(store.calls.size(), 1);
    ASSERT_EQ(messages.count(), 1);
    // The store threw "disk full", but the user sees the general error text.
    EXPECT_EQ(messages.at(0).at(0).toString(), strings.genericError());
    EXPECT_EQ(role(0, Role::CleanPathRole).toString(), copy);
    EXPECT_TRUE(QFileInfo::exists(copy));
    EXPECT_FALSE(role(0, Role::ReportRole).isNull());

    store.fail = false;
    awaitSync(model->downloadAllTask());
    // Both files are saved in the second run, so the one whose store failed kept its copy and
    // could be tried again.
    EXPECT_EQ(messages.last().at(0).toString(), strings.filesSaved(2));
    EXPECT_TRUE(copiesLeft().isEmpty());
}

TEST_F(CleanerPageModelTest, StoppingCleanAllLeavesNoCopyBehindExceptDeliveredOnes)
{
    model->addPaths(makePhotos({900, 900, 900, 900, 900, 900}));
    ASSERT_TRUE(eventually([&] { return idle(); }, 20000));
    model->cleanAll();
    // Stops after at least one delivery but, with six photos of 900 by 675, while others are still
    // to be done; the checks on fewer than six copies and on uncleaned jobs depend on that gap.
    ASSERT_TRUE(eventually([&] { return model->batchDone() >= 1; }, 60000));
    model->stopCleanAll();
    EXPECT_FALSE(model->cleaningAll());
    ASSERT_TRUE(eventually([&] { return idle(); }, 60000));
    // Let the workers that were running finish and clear up after themselves.
    ASSERT_TRUE(eventually([&] { return copiesLeft().size() == model->cleanedCopyCount(); }, 60000))
        << copiesLeft().size() << " copies, " << model->cleanedCopyCount() << " delivered";
    EXPECT_LT(model->cleanedCopyCount(), 6);
    EXPECT_GT(model->uncleanedCount(), 0);
    // Gives a straggler time to leave a copy after the counts first agreed, then compares them
    // again.
    QTest::qWait(300);
    EXPECT_EQ(copiesLeft().size(), model->cleanedCopyCount());
}

TEST_F(CleanerPageModelTest, ADamagedFileGivesAFailedReportAndNoCopy)
{
    const QString photo = makePhotos({64}).constFirst();
    QFile file(photo);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.resize(200); // cut inside its EXIF segment
    file.close();
    model->addPaths({photo});
    model->clean(0);
    // Waits for a status rather than for idle, because the failed report itself is the result
    // under test.
    ASSERT_TRUE(eventually([&] { return !role(0, Role::StatusRole).toString().isEmpty(); }, 20000));
    EXPECT_EQ(role(0, Role::StatusRole).toString(), QStringLiteral("failed"));
    // A failed report opens by itself, unlike the verified ones in the batch test, which stay
    // folded.
    EXPECT_TRUE(role(0, Role::ExpandedRole).toBool());
    EXPECT_TRUE(role(0, Role::CleanPathRole).toString().isEmpty());
    EXPECT_TRUE(copiesLeft().isEmpty());
    // Still the 200 bytes it was cut to: the failed run did not change the original's size.
    EXPECT_EQ(QFileInfo(photo).size(), 200);
}

} // namespace
