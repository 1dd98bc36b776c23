// Rewrites one JSON file as fast as it can until killed; the atomic-write test kills it at
// random moments and checks that the target always parses.
#include "core/services/atomic_file.h"

#include <QCoreApplication>
#include <QString>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString target = QString::fromLocal8Bit(argv[1]);
    // Large enough that a torn write would be likely to show.
    const QString filler(64 * 1024, QLatin1Char('x'));
    for (qint64 i = 0;; ++i)
        writeStringAtomic(target, QStringLiteral("{\"n\":%1,\"pad\":\"%2\"}").arg(i).arg(filler));
}
