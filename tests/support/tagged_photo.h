#pragma once

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <optional>

// Runs a tool to its end; its standard output, or nothing when it could not run or failed.
inline std::optional<QByteArray> runTool(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return std::nullopt;
    return p.readAllStandardOutput();
}

// The programs makeTaggedPhoto needs.
inline bool havePhotoTools()
{
    for (const char *tool : {"convert", "cjpeg", "exiftool"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            return false;
    }
    return true;
}

// A photo at `jpg` encoded by cjpeg and given a GPS position and a camera by exiftool.
inline QString makeTaggedPhotoAt(const QString &jpg)
{
    const QString ppm = jpg + QStringLiteral(".ppm");
    EXPECT_TRUE(runTool(QStringLiteral("convert"),
                        {QStringLiteral("-size"), QStringLiteral("96x64"), QStringLiteral("plasma:fractal"),
                         QStringLiteral("-depth"), QStringLiteral("8"), QStringLiteral("ppm:") + ppm}));
    EXPECT_TRUE(runTool(QStringLiteral("cjpeg"), {QStringLiteral("-outfile"), jpg, ppm}));
    EXPECT_TRUE(runTool(QStringLiteral("exiftool"),
                        {QStringLiteral("-q"), QStringLiteral("-overwrite_original"), QStringLiteral("-Make=Canon"),
                         QStringLiteral("-GPSLatitude=18.91368"), QStringLiteral("-GPSLatitudeRef=S"),
                         QStringLiteral("-GPSLongitude=47.53"), QStringLiteral("-GPSLongitudeRef=E"), jpg}));
    QFile::remove(ppm);
    return jpg;
}
