#pragma once

#include <QDir>
#include <QString>

#include <algorithm>

// Path pieces that accept both separators, since paths come from the system, the index files
// and the screens alike.
inline QString parentPath(const QString &path)
{
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return cut <= 0 ? path.left(cut + 1) : path.left(cut);
}

// Keeps the folder's own separator style, so that a joined path compares equal to one the
// caller built the same way.
inline QString joinPath(const QString &folder, const QString &name)
{
    if (folder.endsWith(u'/') || folder.endsWith(u'\\'))
        return folder + name;
    const QChar separator = folder.contains(u'/') ? QChar(u'/') : QDir::separator();
    return folder + separator + name;
}
