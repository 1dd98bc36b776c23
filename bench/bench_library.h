#pragma once

// The library the library benches drive: the real state and controller over a workspace folder,
// with the strings and the object standing for the screen that observes what is measured.

#include "core/l10n/app_strings.h"
#include "core/services/atomic_file.h"
#include "core/services/json_util.h"
#include "features/library/domain/trash_entry.h"
#include "generated_workspace.h"
#include "support/await.h"
#include "support/library_fixture.h"

#include <QDateTime>
#include <QDir>
#include <QUuid>

#include <cstdlib>

struct BenchLibrary : LibraryFixtureBase {
    QString root = QDir(dir.path()).canonicalPath() + QStringLiteral("/workspace");
    AppStrings strings{QStringLiteral("en")};
    // What the screen being measured observes.
    QObject screen;

    explicit BenchLibrary(const QString &workspaceRoot = QString())
    {
        if (!workspaceRoot.isEmpty())
            root = workspaceRoot;
        QDir().mkpath(root);
        if (!awaitSync(workspaceController.setRoot(root)))
            std::abort();
    }
    QString path(const QString &relative) const { return root + u'/' + relative; }

    // A trash of `count` items put in place directly, newest first once sorted; with
    // `itemBytes` > 0 each item's file is written too, else the index alone.
    QString makeTrash(int count, int itemBytes)
    {
        const QString trashDir = path(QStringLiteral(".clipboard/trash"));
        QDir().mkpath(trashDir);
        OrderedJson index = OrderedJson::array();
        const QDateTime now = QDateTime::currentDateTime();
        for (int i = 0; i < count; ++i) {
            const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
            const QString name = QStringLiteral("item_%1.jpg").arg(i);
            const QString trashed = trashDir + u'/' + id + QStringLiteral("__") + name;
            if (itemBytes > 0)
                bench_workspace::writeFile(trashed, QByteArray(itemBytes, 'x'));
            index.push_back(
                TrashEntry{id, name, path(name), trashed, i % 10 == 0, now.addSecs(-(i * 7919 % count))}.toJson());
        }
        writeStringAtomic(path(QStringLiteral(".clipboard/trash.json")), dumpJson(index));
        return trashDir;
    }
};
