/*
 * Keeps the ordered list of pending attachment paths and serves it as rows to QML. addUrls()
 * funnels into add() and removeAll() into remove(), so row signals and countChanged come from
 * those two alone. Name, kind and drawable are not stored: data() works them out from the path at
 * each request.
 */
#include "chat_attachments.h"

#include "core/services/file_names.h"

#include <QDir>

ChatAttachments::ChatAttachments(QObject *parent) : QAbstractListModel(parent) {}

int ChatAttachments::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_paths.size());
}

QHash<int, QByteArray> ChatAttachments::roleNames() const
{
    return {{PathRole, "path"}, {NameRole, "name"}, {DrawableRole, "drawable"}, {KindRole, "kind"}};
}

QVariant ChatAttachments::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= _paths.size())
        return {};
    const QString &path = _paths.at(index.row());
    if (role == PathRole)
        return path;
    const QVariantMap info = describe(path);
    switch (role) {
    case NameRole: return info.value(QStringLiteral("name"));
    case DrawableRole: return info.value(QStringLiteral("drawable"));
    case KindRole: return info.value(QStringLiteral("kind"));
    default: return {};
    }
}

void ChatAttachments::add(const QStringList &paths)
{
    QStringList fresh;
    for (const QString &raw : paths) {
        if (raw.trimmed().isEmpty())
            continue;
        // Cleaned before the duplicate test, so "/a//b.png" and "/a/./b.png" both become
        // "/a/b.png" and take one row. fresh is searched too, for repeats within one call.
        const QString path = QDir::cleanPath(raw);
        if (!_paths.contains(path) && !fresh.contains(path))
            fresh << path;
    }
    if (fresh.isEmpty())
        return;
    // The last row is inclusive: with 2 paths pending and 3 fresh ones, rows 2 to 4 are announced.
    // An empty fresh would give an inverted range, hence the return above.
    beginInsertRows({}, int(_paths.size()), int(_paths.size() + fresh.size() - 1));
    _paths << fresh;
    endInsertRows();
    emit countChanged();
}

void ChatAttachments::addUrls(const QList<QUrl> &urls)
{
    QStringList paths;
    for (const QUrl &url : urls) {
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    add(paths);
}

void ChatAttachments::remove(const QString &path)
{
    // No cleaning here: the path must be spelled as stored, and an unknown one changes nothing and
    // emits nothing.
    const qsizetype row = _paths.indexOf(path);
    if (row < 0)
        return;
    beginRemoveRows({}, int(row), int(row));
    _paths.removeAt(row);
    endRemoveRows();
    emit countChanged();
}

void ChatAttachments::removeAll(const QStringList &paths)
{
    for (const QString &path : paths)
        remove(path);
}

QString ChatAttachments::kindOf(const QString &path, bool isDir)
{
    if (isDir)
        return QStringLiteral("folder");
    // The extension keeps its dot and is lowered first, so "A.MD" counts as a note.
    const QString ext = fileExtension(path).toLower();
    if (isImageExtension(ext))
        return QStringLiteral("image");
    if (isVideoExtension(ext))
        return QStringLiteral("video");
    if (ext == u".md" || ext == u".markdown" || ext == u".txt")
        return QStringLiteral("note");
    if (ext == u".json")
        return QStringLiteral("table");
    return QStringLiteral("other");
}

QVariantMap ChatAttachments::describe(const QString &path)
{
    return {{QStringLiteral("name"), lastPathComponent(path)},
            {QStringLiteral("drawable"), canRenderThumbnail(path)},
            {QStringLiteral("kind"), kindOf(path)}};
}
