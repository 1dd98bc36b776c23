/*
 * Turns the list a state holder publishes into rows for a view. Setting the library makes _attach
 * link to the holder the subclass picks; each later publication runs _onPublished, which hands a
 * value to _sourceChanged, and by default that ends in _show. Rows are positions into the _entries
 * snapshot, so _show replaces the two together. Reads go from row to position to entry without
 * asking the holder.
 */
#include "entry_list_model.h"

#include "browse_model.h"
#include "core/services/on_worker.h"

#include <QDir>
#include <QFileInfo>

#include <numeric>
#include <utility>

EntryListModel::EntryListModel(QObject *parent) : QAbstractListModel(parent) {}

EntryListModel::~EntryListModel() = default;

int EntryListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_rows.size());
}

QVariant EntryListModel::data(const QModelIndex &index, int role) const
{
    // Callers must pass an index in range: by default Q_ASSERT is compiled out of release builds.
    Q_ASSERT(checkIndex(index, QAbstractItemModel::CheckIndexOption::IndexIsValid |
                                   QAbstractItemModel::CheckIndexOption::ParentIsInvalid));
    const LibraryEntry &entry = _entry(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case DisplayNameRole:
        return entry.displayName();
    case PathRole:
        return entry.path;
    case KindRole:
        return BrowseModel::kindName(entry.kind);
    case GlyphRole:
        return BrowseModel::glyphFor(BrowseModel::kindName(entry.kind));
    case FavoriteRole:
        return entry.favorite;
    case FolderRole:
        return QFileInfo(entry.path).path();
    case LocationRole:
        return _location(entry);
    default:
        return {};
    }
}

QHash<int, QByteArray> EntryListModel::roleNames() const
{
    return {{DisplayNameRole, "displayName"}, {PathRole, "path"},     {KindRole, "kind"},
            {GlyphRole, "glyph"},             {FavoriteRole, "favorite"}, {FolderRole, "folder"},
            {LocationRole, "location"}};
}

void EntryListModel::setLibrary(LibraryState *library)
{
    if (library == _library)
        return;
    _library = library;
    // Sent before _attach, so a slot on this signal still finds the previous rows.
    emit libraryChanged();
    _attach();
}

void EntryListModel::setStrings(AppStrings *strings)
{
    if (strings == _strings)
        return;
    _strings = strings;
    emit stringsChanged();
    // Only the location text is built from the strings, so the other roles need no refresh.
    if (!_rows.isEmpty())
        emit dataChanged(index(0), index(int(_rows.size()) - 1), {LocationRole});
}

QVariantMap EntryListModel::entryAt(int row) const
{
    // Checked at run time, unlike data(): with 3 rows, both -1 and 3 give an empty map.
    if (row < 0 || row >= _rows.size())
        return {};
    const LibraryEntry &entry = _entry(row);
    return {{QStringLiteral("path"), entry.path},
            {QStringLiteral("kind"), BrowseModel::kindName(entry.kind)},
            {QStringLiteral("folder"), QFileInfo(entry.path).path()}};
}

QString EntryListModel::relativeFolder(const QString &root, const QString &path)
{
    // Both sides get the same form before they are compared: root "/w/" becomes "/w", so
    // "/w/x.txt" gives an empty string and "/w/a/x.txt" gives "a". A path outside the root keeps
    // leading dots, as "../b" for "/b/x.txt".
    const QString folder = QDir::cleanPath(QDir::fromNativeSeparators(QFileInfo(path).path()));
    const QString top = QDir::cleanPath(QDir::fromNativeSeparators(root));
    // relativeFilePath would give "." here, which _location would print as a folder name.
    if (folder == top)
        return {};
    return QDir(top).relativeFilePath(folder);
}

QString EntryListModel::_location(const LibraryEntry &entry) const
{
    const auto repository = _library ? _library->repository() : nullptr;
    const QString folder = repository ? relativeFolder(repository->root(), entry.path) : QString();
    if (folder.isEmpty())
        return _strings ? _strings->library() : QStringLiteral("Library");
    return (_strings ? _strings->inFolder() : QStringLiteral("in")) + u' ' + folder;
}

void EntryListModel::_attach()
{
    const bool wasPublished = _published;
    const bool wasFailed = _failed;
    // Reset before linking, because _onPublished compares against these flags to decide whether
    // the status changed.
    _published = false;
    _failed = false;
    _link.link(_library ? _sourceOf(_library) : nullptr, [this] { _onPublished(); });
    // Clears the previous holder's rows. A new holder that already has a value or a failure is
    // then read at once, without waiting for its next publication.
    _show({}, {});
    if (_source() && (_source()->hasValue() || _source()->hasFailed()))
        _onPublished();
    else if (wasPublished != _published || wasFailed != _failed)
        emit statusChanged();
}

void EntryListModel::_onPublished()
{
    EntriesHolder *source = _source();
    if (!source)
        return;
    const bool wasPublished = _published;
    const bool wasFailed = _failed;
    // Failure is tested first, so a holder that has both a failure and a value shows no rows.
    // Failing also counts as published, which ends the loading state.
    if (source->hasFailed()) {
        _published = true;
        _failed = true;
        _show({}, {});
    } else if (source->hasValue()) {
        _published = true;
        _failed = false;
        _sourceChanged(source->value());
    }
    if (wasPublished != _published || wasFailed != _failed)
        emit statusChanged();
}

void EntryListModel::_sourceChanged(const QList<LibraryEntry> &entries)
{
    QList<int> rows(entries.size());
    std::iota(rows.begin(), rows.end(), 0);
    _show(entries, std::move(rows));
}

void EntryListModel::_show(QList<LibraryEntry> entries, QList<int> rows)
{
    // Compares paths, not positions: old entries a, b, c with rows 0, 2 and new entries a, c with
    // rows 0, 1 show the same two paths, so no reset is needed. This must run before _entries is
    // replaced, while _rows still matches it.
    bool samePaths = rows.size() == _rows.size();
    for (qsizetype i = 0; samePaths && i < rows.size(); ++i)
        samePaths = entries.at(rows.at(i)).path == _entries.at(_rows.at(i)).path;
    QList<LibraryEntry> left = std::exchange(_entries, std::move(entries));
    if (samePaths) {
        // Same entries in the same order: views keep their position and delegates.
        _rows = std::move(rows);
        if (!_rows.isEmpty())
            emit dataChanged(index(0), index(int(_rows.size()) - 1));
    } else {
        const qsizetype before = _rows.size();
        beginResetModel();
        _rows = std::move(rows);
        endResetModel();
        // A reset may keep the count, for example when two rows swap places.
        if (before != _rows.size())
            emit countChanged();
    }
    _releaseOffThread(std::move(left));
}

void EntryListModel::_removeRow(int row)
{
    // Only the position goes. The snapshot keeps the entry, so the remaining positions still point
    // at the right ones.
    beginRemoveRows({}, row, row);
    _rows.removeAt(row);
    endRemoveRows();
    emit countChanged();
}

void EntryListModel::_releaseOffThread(QList<LibraryEntry> entries)
{
    if (entries.size() < 1000)
        return;
    auto release = onWorker([last = std::move(entries)] {});
    Q_UNUSED(release)
}
