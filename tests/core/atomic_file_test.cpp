#include "core/errors.h"
#include "core/services/atomic_file.h"
#include "core/services/json_util.h"

#include <QFile>
#include <QFileDevice>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include "support/files.h"

#include <gtest/gtest.h>

#include <unistd.h>

TEST(WriteStringAtomic, CreatesMissingFoldersAndReplacesContent)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("a/b/c/settings.json"));
    writeStringAtomic(target, QStringLiteral("first"));
    writeStringAtomic(target, QStringLiteral("é – ✓"));
    EXPECT_EQ(readTestFile(target), QStringLiteral("é – ✓").toUtf8());
    // The temporary twin was renamed away, not left beside the target.
    EXPECT_FALSE(QFile::exists(target + QStringLiteral(".tmp")));
}

TEST(WriteStringAtomic, FailureInReadOnlyFolderKeepsPreviousTarget)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root ignores folder permissions";
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("data.json"));
    writeStringAtomic(target, QStringLiteral("{\"v\":1}"));
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    EXPECT_THROW(writeStringAtomic(target, QStringLiteral("{\"v\":2}")), AppError);
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(readTestFile(target), QByteArray("{\"v\":1}"));
}

TEST(WriteStringAtomic, FailureOnUnwritableTemporaryKeepsPreviousTarget)
{
    // Works as root too: the ".tmp" path is taken by a folder, so the write cannot start.
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("data.json"));
    writeStringAtomic(target, QStringLiteral("{\"v\":1}"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("data.json.tmp")));
    EXPECT_THROW(writeStringAtomic(target, QStringLiteral("{\"v\":2}")), AppError);
    EXPECT_EQ(readTestFile(target), QByteArray("{\"v\":1}"));
}

TEST(WriteStringAtomic, TargetAlwaysParsesWhenWriterIsKilled)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("stress.json"));
    for (int round = 0; round < 8; ++round) {
        QProcess writer;
        writer.start(QStringLiteral(ATOMIC_WRITE_STRESS), {target});
        ASSERT_TRUE(writer.waitForStarted());
        // Wait for the first complete write, then kill at a random moment of the loop.
        for (int i = 0; i < 200 && !QFile::exists(target); ++i)
            QThread::msleep(5);
        QThread::msleep(QRandomGenerator::global()->bounded(5, 60));
        writer.kill();
        writer.waitForFinished();
        const auto json = parseJson(readTestFile(target));
        ASSERT_TRUE(json.has_value()) << "torn target after round " << round;
        EXPECT_TRUE(json->contains("n"));
    }
}

TEST(AtomicLeftovers, OnlyTheTwinsOfTheWritesOwnTargetsAreRemoved)
{
    QTemporaryDir dir;
    const auto at = [&](const char *relative) { return dir.filePath(QString::fromUtf8(relative)); };
    const struct {
        const char *twin;
        const char *target;  // created beside it when set
        bool removed;
    } cases[] = {
        {"store.json.tmp", nullptr, true},          // a listed store file, even never written whole
        {"ws/a.md.tmp", "ws/a.md", true},
        {"ws/sub/c.txt.tmp", "ws/sub/c.txt", true},
        {"ws/sub/t.json.tmp", "ws/sub/t.json", true},
        {"ws/n.markdown.tmp", "ws/n.markdown", true},
        {"ws/b.md.tmp", nullptr, false},            // no note beside it: the user's own file
        {"ws/budget.tmp", "ws/budget", false},      // not a note or a table
        {"ws/photo.jpg.tmp", "ws/photo.jpg", false},
        {"ws/.data/d.md.tmp", "ws/.data/d.md", false},  // hidden folders are not entered
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(writeOldTestFile(at(c.twin)));
        if (c.target) {
            ASSERT_TRUE(writeOldTestFile(at(c.target)));
        }
    }
    // A folder of that name, and a twin being written right now, stay.
    ASSERT_TRUE(writeTestFile(at("ws/e.md"), "e"));
    ASSERT_TRUE(QDir().mkpath(at("ws/e.md.tmp")));
    ASSERT_TRUE(writeTestFile(at("ws/f.md"), "f"));
    ASSERT_TRUE(writeTestFile(at("ws/f.md.tmp"), "f2"));

    const QDateTime before = QDateTime::currentDateTime().addSecs(-60);
    EXPECT_EQ(removeAtomicLeftovers({at("store.json"), at("missing.json")}, before), 1);
    EXPECT_EQ(removeAtomicLeftoversBeside(at("ws"), {".md", ".markdown", ".txt", ".json"}, before), 4);
    for (const auto &c : cases) {
        EXPECT_EQ(QFileInfo::exists(at(c.twin)), !c.removed) << c.twin;
        if (c.target) {
            EXPECT_TRUE(QFileInfo::exists(at(c.target))) << c.target;
        }
    }
    EXPECT_TRUE(QFileInfo(at("ws/e.md.tmp")).isDir());
    EXPECT_TRUE(QFileInfo::exists(at("ws/f.md.tmp")));
}
