/*
 * Lists the entries published by a library's trash holder and reports loading, failure and count.
 * A new library or a publish leads to _onPublished, which updates the flags and hands the rows to
 * _apply, where they are removed singly or reset as a whole.
 */
#include "trash_model.h"

#include <utility>

TrashModel::TrashModel(QObject *parent) : QAbstractListModel(parent) {}

int TrashModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_rows.size());
}

QVariant TrashModel::data(const QModelIndex &index, int role) const
{
    Q_ASSERT(checkIndex(index, QAbstractItemModel::CheckIndexOption::IndexIsValid |
                                   QAbstractItemModel::CheckIndexOption::ParentIsInvalid));
    const TrashEntry &entry = _rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case NameRole:
        return entry.name;
    case IdRole:
        return entry.id;
    case OriginalPathRole:
        return entry.originalPath;
    case IsDirRole:
        return entry.isDir;
    case DeletedAtRole:
        return entry.deletedAt;
    default:
        return {};
    }
}

QHash<int, QByteArray> TrashModel::roleNames() const
{
    return {{IdRole, "trashId"},
            {NameRole, "name"},
            {OriginalPathRole, "originalPath"},
            {IsDirRole, "isDir"},
            {DeletedAtRole, "deletedAt"}};
}

void TrashModel::setLibrary(LibraryState *library)
{
    if (library == _library)
        return;
    _library = library;
    emit libraryChanged();
    const bool wasPublished = std::exchange(_published, false);
    const bool wasFailed = std::exchange(_failed, false);
    _link.link(_library ? _library->trash() : nullptr, [this] { _onPublished(); });
    beginResetModel();
    _rows.clear();
    endResetModel();
    if (wasPublished || wasFailed)
        emit statusChanged();
    // The new holder may already have a result that no later signal would announce, so it is read
    // now. Without a library, or before the first read, this returns at once.
    _onPublished();
}

void TrashModel::_apply(QList<TrashEntry> rows)
{
    const qsizetype before = _rows.size();
    // A few entries restored or deleted: their rows leave and the view keeps its place.
    QList<int> gone;
    qsizetype kept = 0;
    for (qsizetype i = 0; i < _rows.size(); ++i) {
        // Walks both lists in step, matching by id. Old a, b, c, d against new a, c gives kept 2
        // and gone {1, 3}. With new a, x, c the walk sticks at x, kept stays 1, and the list is
        // reset.
        if (kept < rows.size() && rows.at(kept).id == _rows.at(i).id)
            ++kept;
        else
            gone.append(int(i));
    }
    if (kept == rows.size() && !rows.isEmpty() && gone.size() <= 50) {
        // Removes from the back so the smaller indexes stay valid: row 3 goes first, then row 1.
        for (auto it = gone.crbegin(); it != gone.crend(); ++it) {
            beginRemoveRows({}, *it, *it);
            _rows.removeAt(*it);
            endRemoveRows();
        }
        _rows = std::move(rows);
    } else {
        beginResetModel();
        _rows = std::move(rows);
        endResetModel();
    }
    if (before != _rows.size())
        emit countChanged();
}

void TrashModel::_onPublished()
{
    // The cast holds because setLibrary links nothing but the library's trash holder; the pointer
    // is null without one.
    const auto *source = static_cast<TrashHolder *>(_link.holder());
    if (!source || !(source->hasValue() || source->hasFailed()))
        return;
    const bool wasPublished = _published;
    const bool wasFailed = _failed;
    // A failure counts as published too, so loading ends, and the rows are emptied below.
    _published = true;
    _failed = source->hasFailed();
    _apply(_failed ? QList<TrashEntry>() : source->value());
    if (wasPublished != _published || wasFailed != _failed)
        emit statusChanged();
}
