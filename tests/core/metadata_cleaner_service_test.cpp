/*
 * Exercises the cleaning service on files in a temporary folder: a real tagged photo, a damaged
 * and a missing one, a tiny image with a fake handler, and old copies to be purged. The service
 * hands back asynchronous results, and awaitSync runs the event loop until each is there, which
 * the threading test depends on. Failures are expected as reports rather than exceptions, so the
 * tests read status, error and findings from the result and then look at what is left in the
 * folder.
 */
#include "features/cleaner/application/metadata_cleaner_service.h"

#include "features/cleaner/data/file_io.h"
#include "support/await.h"
#include "support/tagged_photo.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSemaphore>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>

namespace blanqo {
// These printers live in the enums' own namespace because GoogleTest finds them by
// argument-dependent lookup. Failed comparisons then show names instead of numbers.
inline void PrintTo(CleanStatus s, std::ostream *os) { *os << cleanStatusName(s); }
inline void PrintTo(MediaFormat f, std::ostream *os) { *os << mediaFormatName(f); }
} // namespace blanqo

using blanqo::CleanStatus;
using blanqo::MediaFormat;
using blanqo::MetadataCategory;

namespace {

bool haveTools()
{
    return havePhotoTools();
}

QString makeTaggedPhoto(const QTemporaryDir &dir)
{
    return makeTaggedPhotoAt(dir.filePath(QStringLiteral("photo.jpg")));
}

// Gives an empty list for a folder that does not exist too, so callers need not know whether the
// service created it.
QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot);
}

bool hasCategory(const std::vector<blanqo::MetadataFinding> &findings, MetadataCategory category)
{
    // The category alone is not enough: the finding must also be flagged as sensitive.
    return std::any_of(findings.begin(), findings.end(),
                       [&](const blanqo::MetadataFinding &f) { return f.category == category && f.sensitive; });
}

// A JPEG "handler" that records its thread and cannot finish until the calling thread's event
// loop has run a timer: if the service did the work on the calling thread, it would time out.
class GatedHandler : public blanqo::FormatHandler {
public:
    // Borrowed, and must be set before sanitize runs, because _pass uses it unchecked.
    QSemaphore *gate = nullptr;
    // Mutable because the handler's methods are const, and atomic because the service's thread
    // writes what the test's thread reads.
    mutable std::atomic<QThread *> sanitizeThread{nullptr};
    mutable std::atomic<QThread *> scanThread{nullptr};

    blanqo::HandlerResult sanitize(const std::filesystem::path &input, const std::filesystem::path &output,
                                   const blanqo::CleanOptions &) const override
    {
        sanitizeThread = QThread::currentThread();
        _pass();
        // Passes the gate first, then copies the input unchanged, so the service finds an output
        // file to verify.
        blanqo::writeFileBytes(output, blanqo::readFileBytes(input));
        return {};
    }
    blanqo::HandlerResult scan(const std::filesystem::path &, const blanqo::CleanOptions &) const override
    {
        // Does not wait at the gate: the single permit is spent by sanitize, and a scan waiting
        // for another would time out.
        scanThread = QThread::currentThread();
        return {};
    }

private:
    void _pass() const
    {
        // Waits up to 10 s for one permit, then throws, so blocked work ends in a failed check
        // instead of a test that hangs.
        if (!gate->tryAcquire(1, 10000))
            throw std::runtime_error("the calling thread's event loop did not run");
    }
};

} // namespace

TEST(MetadataCleanerService, CleansARealPhotoIntoItsTemporaryFolderAndVerifiesTheCopy)
{
    // Missing tools fail the test instead of skipping it, so a machine without them cannot pass by
    // accident.
    if (!haveTools())
        GTEST_FAIL() << "convert, cjpeg and exiftool are needed (scripts/bootstrap installs them)";
    QTemporaryDir dir;
    const QString photo = makeTaggedPhoto(dir);
    // Neither level of this path exists yet, so the service has to create both before it can write
    // the copy.
    const QString temporary = dir.filePath(QStringLiteral("tmp/blanqo"));
    const MetadataCleanerService service(temporary);

    const auto inspection = awaitSync(service.inspect(photo));
    EXPECT_FALSE(inspection.error);
    EXPECT_EQ(inspection.format, MediaFormat::jpeg);
    EXPECT_TRUE(hasCategory(inspection.findings, MetadataCategory::gps));

    const auto report = awaitSync(service.clean(photo));
    EXPECT_EQ(report.status, CleanStatus::verifiedClean) << report.toJson();
    EXPECT_TRUE(hasCategory(report.removed(), MetadataCategory::gps));
    EXPECT_TRUE(report.remaining().empty());
    ASSERT_TRUE(report.outputPath);
    const QFileInfo copy(QString::fromStdString(*report.outputPath));
    EXPECT_EQ(copy.absolutePath(), QFileInfo(temporary).absoluteFilePath());
    // The copy takes the base name of the original, followed by _clean_ and a further part.
    EXPECT_TRUE(copy.fileName().startsWith(QStringLiteral("photo_clean_")));

    // An independent reader finds neither the position nor the camera in the copy.
    const auto tags = runTool(QStringLiteral("exiftool"),
                              {QStringLiteral("-s"), QStringLiteral("-GPS:all"), QStringLiteral("-Make"),
                               copy.absoluteFilePath()});
    ASSERT_TRUE(tags);
    EXPECT_TRUE(tags->trimmed().isEmpty()) << tags->constData();
}

TEST(MetadataCleanerService, DamagedOrMissingFileGivesAReportAndLeavesNothingBehind)
{
    QTemporaryDir dir;
    const QString temporary = dir.filePath(QStringLiteral("blanqo"));
    const MetadataCleanerService service(temporary);
    const QString damaged = dir.filePath(QStringLiteral("damaged.jpg"));
    {
        // The inner block closes the file, so its bytes are on disk before the service reads it.
        QFile f(damaged);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A start of image and a segment whose length runs past the end of the file.
        f.write(QByteArray::fromHex("ffd8ffe1ffff45786966"));
    }

    const auto failed = awaitSync(service.clean(damaged));
    EXPECT_EQ(failed.status, CleanStatus::failed);
    EXPECT_EQ(failed.format, MediaFormat::jpeg);
    EXPECT_TRUE(failed.error && !failed.error->empty());
    EXPECT_FALSE(failed.outputPath);
    // A failed run must not leave a half-written copy in the folder.
    EXPECT_TRUE(entriesOf(temporary).isEmpty()) << entriesOf(temporary).join(u' ').toStdString();

    const auto missing = awaitSync(service.clean(dir.filePath(QStringLiteral("gone.jpg"))));
    EXPECT_EQ(missing.status, CleanStatus::failed);
    // The name ends in .jpg like the damaged file's, yet the format is unknown: the suffix alone
    // does not decide it, and there are no bytes to look at.
    EXPECT_EQ(missing.format, MediaFormat::unknown);

    const auto inspection = awaitSync(service.inspect(damaged));
    EXPECT_TRUE(inspection.error);
    EXPECT_TRUE(inspection.findings.empty());
}

TEST(MetadataCleanerService, CleanAndInspectRunOffTheCallingThread)
{
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("tiny.jpg"));
    {
        QFile f(input);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Just the start and end markers of a JPEG, enough to be recognised as one and routed to
        // the fake handler.
        f.write(QByteArray::fromHex("ffd8ffd9"));
    }
    QSemaphore gate;
    GatedHandler handler;
    handler.gate = &gate;
    blanqo::HandlerTable table;
    // The table receives the handler's address, so handler and gate are declared before it and
    // outlive both table and service.
    table.set(MediaFormat::jpeg, &handler);
    const MetadataCleanerService service(dir.filePath(QStringLiteral("blanqo")), table);

    // A timer of 0 ms does not fire here but once the event loop runs inside awaitSync. If clean
    // did its work on this thread, the loop could not start, the permit would never come and
    // sanitize would throw after 10 s.
    QTimer::singleShot(0, [&gate] { gate.release(); });
    const auto report = awaitSync(service.clean(input));
    EXPECT_EQ(report.status, CleanStatus::verifiedClean) << report.toJson();
    EXPECT_NE(handler.sanitizeThread.load(), nullptr);
    EXPECT_NE(handler.sanitizeThread.load(), QThread::currentThread());

    // Clears whatever the clean above may have recorded, so the checks below speak for inspect
    // alone.
    handler.scanThread = nullptr;
    const auto inspection = awaitSync(service.inspect(input));
    EXPECT_FALSE(inspection.error);
    EXPECT_NE(handler.scanThread.load(), nullptr);
    EXPECT_NE(handler.scanThread.load(), QThread::currentThread());
}

TEST(MetadataCleanerService, PurgeDeletesOnlyCopiesOlderThanADay)
{
    QTemporaryDir dir;
    const QString temporary = dir.filePath(QStringLiteral("blanqo"));
    const MetadataCleanerService service(temporary);
    EXPECT_EQ(awaitSync(service.purgeStaleCopies()), 0);  // the folder does not exist yet

    ASSERT_TRUE(QDir().mkpath(temporary));
    // Milliseconds times 1000 give the microseconds used in the names of copies.
    const qint64 now = QDateTime::currentMSecsSinceEpoch() * 1000;
    // The LL suffix matters: an hour is 3,600,000,000 microseconds, more than a 32-bit int can
    // hold.
    const qint64 hour = 3600LL * 1000 * 1000;
    // Both files are created now, so their file times are equally fresh and only the number in the
    // name tells their age. 25 and 23 hours lie one hour on either side of the limit, which keeps
    // a slow run from changing the outcome.
    const QString old = QStringLiteral("a_clean_%1.jpg").arg(now - 25 * hour);
    const QString recent = QStringLiteral("b_clean_%1.jpg").arg(now - 23 * hour);
    for (const QString &name : {old, recent}) {
        QFile f(QDir(temporary).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(awaitSync(service.purgeStaleCopies()), 1);
    EXPECT_EQ(entriesOf(temporary), QStringList{recent});
}
