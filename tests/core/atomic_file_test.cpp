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
