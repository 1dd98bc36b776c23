/*
 * Turns a list of paths, or else one folder's listing, into preview pages, and holds on to the
 * page on show by its path rather than its row. Setting the library, the path or the paths runs
 * _attach, which links the sources and calls _rebuild; later changes in those sources lead there
 * too. _rebuild takes the wanted rows from buildRows, alters the model as gently as the difference
 * allows, then settles the page through _setCurrent. The favorite, delete and copy commands run as
 * coroutines whose resulting text becomes a message, and a delete returns to _rebuild through
 * _removed and _afterDelete.
 */
#include "preview_model.h"

#include "browse_model.h"
#include "core/clipboard/note_clipboard.h"
#include "core/errors.h"
#include "core/services/detached.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>

namespace {

QString folderOf(const QString &path)
{
    return QFileInfo(path).path();
}

// Media is defined by exclusion, so a kind added to EntryKind counts as media until it is named
// here. SearchModel::mediaPaths makes the same test and has to stay in step.
bool isMedia(const LibraryEntry &entry)
{
    return entry.kind != EntryKind::folder && entry.kind != EntryKind::note && entry.kind != EntryKind::table;
}

// Whether `part` is `whole` with some items left out, order kept.
bool isSubsequence(const QList<LibraryEntry> &part, const QList<LibraryEntry> &whole)
{
    // One forward walk over both lists: [a, c] in [a, b, c] skips b and succeeds, while [c, a]
    // fails because nothing is left after c. Equal lists and an empty `part` succeed too.
    qsizetype at = 0;
    for (const LibraryEntry &entry : part) {
        while (at < whole.size() && whole.at(at).path != entry.path)
            ++at;
        if (at == whole.size())
            return false;
        // Steps past the match, so that a path occurring twice in `part` needs two occurrences in
        // `whole`.
        ++at;
    }
    return true;
}

} // namespace

PreviewModel::PreviewModel(QObject *parent) : QAbstractListModel(parent) {}

PreviewModel::~PreviewModel() = default;

int PreviewModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_rows.size());
}

QVariant PreviewModel::data(const QModelIndex &index, int role) const
{
    Q_ASSERT(checkIndex(index, QAbstractItemModel::CheckIndexOption::IndexIsValid |
                                   QAbstractItemModel::CheckIndexOption::ParentIsInvalid));
    const LibraryEntry &entry = _rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case NameRole:
        return entry.name;
    case PathRole:
        return entry.path;
    case KindRole:
        return BrowseModel::kindName(entry.kind);
    case FavoriteRole:
        return entry.favorite;
    case SelectedRole:
        // Read from the copy _rebuild last took, so a selection change shows once the rebuild it
        // triggers has run.
        return _selected.contains(entry.path);
    case RenderableRole:
        return entry.kind == EntryKind::image && canRenderThumbnail(entry.path);
    case ModifiedRole:
        return entry.modified;
    default:
        return {};
    }
}

QHash<int, QByteArray> PreviewModel::roleNames() const
{
    return {{PathRole, "path"},         {NameRole, "name"},
            {KindRole, "kind"},         {FavoriteRole, "favorite"},
            {SelectedRole, "selected"}, {RenderableRole, "renderable"},
            {ModifiedRole, "modified"}};
}

void PreviewModel::setLibrary(LibraryState *library)
{
    if (library == _library)
        return;
    _library = library;
    emit libraryChanged();
    _attach();
}

void PreviewModel::setController(LibraryController *controller)
{
    if (controller == _controller)
        return;
    // The rows do not depend on the controller, so nothing is rebuilt; each task picks it up when
    // it starts.
    _controller = controller;
    emit controllerChanged();
}

void PreviewModel::setStrings(AppStrings *strings)
{
    if (strings == _strings)
        return;
    _strings = strings;
    emit stringsChanged();
}

void PreviewModel::setPath(const QString &path)
{
    if (path == _path)
        return;
    _path = path;
    // The new file becomes the current one before any row holds it; the rebuild in _attach then
    // looks for its row.
    _currentPath = path;
    emit pathChanged();
    emit currentChanged();
    _attach();
}

void PreviewModel::setPaths(const QStringList &paths)
{
    if (paths == _paths)
        return;
    // _currentPath is left alone, so the page on show is kept if the new list holds its file.
    _paths = paths;
    emit pathsChanged();
    _attach();
}

void PreviewModel::setCurrentIndex(int index)
{
    // While the rows change the view's index moves with them; the rows decide the page after.
    if (_updating)
        return;
    // An equal index is not enough to skip the call: the row there may hold another file than
    // _currentPath.
    if (index < 0 || index >= _rows.size() || (index == _current && _rows.at(index).path == _currentPath))
        return;
    _setCurrent(index);
}

void PreviewModel::_setCurrent(int index)
{
    // An index outside the rows gives an empty path; _rebuild relies on this when no rows are
    // left. Both members are set before either signal, so that a slot reads a matching pair.
    const QString path = index >= 0 && index < _rows.size() ? _rows.at(index).path : QString();
    const bool indexChanged = index != _current;
    const bool pathChanged = path != _currentPath;
    _current = index;
    _currentPath = path;
    if (indexChanged)
        emit currentIndexChanged();
    if (pathChanged)
        emit currentChanged();
}

QString PreviewModel::currentName() const
{
    return lastPathComponent(_currentPath);
}

QString PreviewModel::currentKind() const
{
    if (_current >= 0 && _current < _rows.size())
        return BrowseModel::kindName(_rows.at(_current).kind);
    return _currentPath.isEmpty() ? QString() : BrowseModel::kindName(kindForFile(_currentPath));
}

int PreviewModel::indexOf(const QString &path) const
{
    const QString key = normalized(path);
    for (int i = 0; i < _rows.size(); ++i) {
        if (normalized(_rows.at(i).path) == key)
            return i;
    }
    return -1;
}

QString PreviewModel::normalized(const QString &path)
{
    // For comparison only, not for display or opening. On Windows "C:\a\.\B.png" becomes
    // "c:/a/b.png"; elsewhere the letter case is kept, since two names may differ by it alone.
    const QString clean = QDir::cleanPath(QDir::fromNativeSeparators(path));
#ifdef _WIN32
    return clean.toCaseFolded();
#else
    return clean;
#endif
}

LibraryEntry PreviewModel::_standalone(const QString &path) const
{
    // An entry made from the path alone, for a file no source has delivered. Its time is the
    // moment it was first asked for, not the file's own.
    LibraryEntry entry;
    entry.path = path;
    entry.name = lastPathComponent(path);
    entry.kind = kindForFile(path);
    // Kept per path, so that each rebuild does not make the picture look changed.
    auto found = _standaloneTimes.constFind(path);
    if (found == _standaloneTimes.cend())
        found = _standaloneTimes.insert(path, QDateTime::currentDateTime());
    entry.modified = *found;
    return entry;
}

void PreviewModel::_attach()
{
    // _attach runs again at each repository change, so the old connections must go first or every
    // signal would cause several rebuilds.
    for (const auto &connection : std::as_const(_stateConnections))
        disconnect(connection);
    _stateConnections.clear();
    _indexPositions.clear();
    const bool explicitList = !_paths.isEmpty();
    if (_library) {
        // Just one of the two links gets a holder: the index for an explicit list, the folder's
        // listing otherwise. The folder is that of _path, the file opened, whichever page is on
        // show.
        _directoryLink.link(explicitList || _path.isEmpty() ? nullptr : _library->directory(folderOf(_path)),
                            [this] { _rebuild(); });
        _indexLink.link(explicitList ? _library->libraryIndex() : nullptr, [this] {
            // buildRows fills the positions only when they are empty, so they must be cleared
            // before the rebuild or they would point into the former index.
            _indexPositions.clear();
            _rebuild();
        });
        const auto rebuild = [this] { _rebuild(); };
        _stateConnections = {
            connect(_library, &LibraryState::browseSortChanged, this, rebuild),
            connect(_library, &LibraryState::browseFilterChanged, this, rebuild),
            connect(_library, &LibraryState::selectedEntriesChanged, this, rebuild),
            // Per-workspace holders are new: follow them.
            connect(_library, &LibraryState::repositoryChanged, this, [this] { _attach(); }),
        };
    } else {
        _directoryLink.link(nullptr, {});
        _indexLink.link(nullptr, {});
    }
    // Needed without a library as well: the path alone still makes a page.
    _rebuild();
}

QList<LibraryEntry> PreviewModel::buildRows() const
{
    QList<LibraryEntry> rows;
    const QString shown = _currentPath.isEmpty() ? _path : _currentPath;
    if (!_paths.isEmpty()) {
        const EntriesHolder *index = static_cast<EntriesHolder *>(_indexLink.holder());
        // An empty index counts as not ready: the paths then get standalone entries instead of all
        // being dropped as unknown.
        const bool indexed = index && index->hasValue() && !index->value().isEmpty();
        if (indexed && _indexPositions.isEmpty()) {
            auto &positions = _indexPositions;
            const QList<LibraryEntry> &entries = index->value();
            positions.reserve(entries.size());
            for (int i = 0; i < entries.size(); ++i)
                positions.insert(normalized(entries.at(i).path), i);
        }
        // The order is that of _paths, not of the index. With paths a, b, c and an index holding c
        // and a, the rows are a, c: once there is an index, a path it lacks is left out.
        for (const QString &path : _paths) {
            if (_removed.contains(path))
                continue;
            if (!indexed) {
                rows.append(_standalone(path));
                continue;
            }
            const int at = _indexPositions.value(normalized(path), -1);
            if (at >= 0)
                rows.append(index->value().at(at));
        }
        // A file newer than the index still shows, alone, rather than an empty screen.
        if (rows.isEmpty() && !shown.isEmpty() && !_removed.contains(shown))
            rows.append(_standalone(shown));
    } else if (!_path.isEmpty()) {
        const EntriesHolder *listing = static_cast<EntriesHolder *>(_directoryLink.holder());
        // Until the listing arrives this is empty, and the shown file ends up as the only page.
        const QList<LibraryEntry> sorted =
            listing && listing->hasValue() && _library ? sortEntries(listing->value(), _library->browseSort())
                                                       : QList<LibraryEntry>();
        const std::optional<EntryKind> filter = _library ? _library->browseFilter() : std::nullopt;
        // Collected regardless of the filter, as the fallback for a shown file that the filter
        // hides.
        QList<LibraryEntry> media;
        for (const LibraryEntry &entry : sorted) {
            if (_removed.contains(entry.path))
                continue;
            if (isMedia(entry))
                media.append(entry);
            // A filter replaces the media test rather than narrowing it, so a filter on notes
            // lists notes.
            if (filter ? entry.kind == *filter : isMedia(entry))
                rows.append(entry);
        }
        const QString key = normalized(shown);
        const auto holdsShown = [&](const QList<LibraryEntry> &list) {
            return std::any_of(list.cbegin(), list.cend(),
                               [&](const LibraryEntry &entry) { return normalized(entry.path) == key; });
        };
        // The shown file must be among the pages. Opened on a picture while the filter is on
        // notes, the filtered rows lack it and the folder's media take their place; if those lack
        // it too, it stands alone. A file deleted here is not brought back.
        if (!_removed.contains(shown) && !holdsShown(rows))
            rows = holdsShown(media) ? media : QList<LibraryEntry>{_standalone(shown)};
    }
    return rows;
}

void PreviewModel::_rebuild()
{
    QList<LibraryEntry> rows = buildRows();
    const QString shown = _currentPath.isEmpty() ? _path : _currentPath;
    // Taken before the rows change, to tell at the end whether the page really moved.
    const QString before = _currentPath;
    const int beforeIndex = _current;
    _updating = true;
    // Refreshed before any row signal, because data() answers SelectedRole from it.
    _selected = _library ? _library->selectedEntries() : QSet<QString>();

    const int oldCount = int(_rows.size());
    const bool samePaths = rows.size() == _rows.size()
                           && std::equal(rows.cbegin(), rows.cend(), _rows.cbegin(),
                                         [](const auto &a, const auto &b) { return a.path == b.path; });
    if (samePaths) {
        // Same files in the same order, as after a selection change: the entries are still
        // replaced, since a favorite mark or a time may differ.
        _rows = std::move(rows);
        if (!_rows.isEmpty())
            emit dataChanged(index(0), index(int(_rows.size()) - 1));
    } else if (isSubsequence(rows, _rows)) {
        // Files left: remove their rows alone, so that the pages around stay built.
        QSet<QString> kept;
        for (const LibraryEntry &entry : std::as_const(rows))
            kept.insert(entry.path);
        // Backwards, so that a removal does not shift the rows still to be checked: from a, b, c,
        // d to a, d it removes row 2, then row 1.
        for (int i = int(_rows.size()) - 1; i >= 0; --i) {
            if (kept.contains(_rows.at(i).path))
                continue;
            beginRemoveRows({}, i, i);
            _rows.removeAt(i);
            endRemoveRows();
        }
        // The rows left are still the old entries; the new ones replace them, hence the signal
        // over the whole range.
        _rows = std::move(rows);
        if (!_rows.isEmpty())
            emit dataChanged(index(0), index(int(_rows.size()) - 1));
    } else if (isSubsequence(_rows, rows)) {
        // Everything before row i already matches the target. From [b] to [a, b, c]: a goes in at
        // 0, b is then found at 1, and c goes in at 2.
        for (int i = 0; i < rows.size(); ++i) {
            if (i < _rows.size() && _rows.at(i).path == rows.at(i).path)
                continue;
            beginInsertRows({}, i, i);
            _rows.insert(i, rows.at(i));
            endInsertRows();
        }
        _rows = std::move(rows);
        if (!_rows.isEmpty())
            emit dataChanged(index(0), index(int(_rows.size()) - 1));
    } else {
        // A new order, or files both gone and added (a, b to b, c), fits neither case above, so
        // the views start afresh.
        beginResetModel();
        _rows = std::move(rows);
        endResetModel();
    }
    // Cleared before the page is chosen, so that an index the screen sets in answer to
    // jumpRequested is accepted.
    _updating = false;
    if (oldCount != _rows.size())
        emit countChanged();

    // Where the page on show is now.
    int target = -1;
    // The place chosen by a delete counts only once the file is out of the rows; until then the
    // page on show is followed as usual.
    if (_afterDelete && indexOf(_afterDelete->first) < 0) {
        target = std::clamp(_afterDelete->second, 0, std::max(0, int(_rows.size()) - 1));
        _afterDelete.reset();
    } else {
        target = indexOf(shown);
        // The shown file is gone for another reason: stay at the same place, or at the last page.
        // At index 4 with three rows left, the page is 2.
        if (target < 0)
            target = std::clamp(_current, 0, std::max(0, int(_rows.size()) - 1));
    }
    if (_rows.isEmpty()) {
        // This also empties _currentPath, so the next rebuild looks for _path again.
        _setCurrent(0);
        return;
    }
    _setCurrent(target);
    // The path is compared too: after deleting row 1 of 3 the index is still 1, but another file
    // stands there.
    if (target != beforeIndex || _currentPath != before)
        emit jumpRequested(target);
    // The page's entry may have changed under the same path (its kind, once listed).
    emit currentChanged();
}

void PreviewModel::toggleFavorite(int row)
{
    if (row < 0 || row >= _rows.size())
        return;
    // The row is resolved to an entry now, as rows may move while the task runs. The entry in
    // _rows is not altered here.
    const LibraryEntry entry = _rows.at(row);
    // The model and the task are passed as parameters, which live in the coroutine's frame;
    // captures would die with the lambda at the first suspension. The QPointer tells afterwards
    // whether the model still exists.
    runDetached(this, [](QPointer<PreviewModel> self, QCoro::Task<QString> task) -> QCoro::Task<void> {
        const QString text = co_await std::move(task);
        if (self && !text.isEmpty())
            emit self->message(text);
    }(this, toggleFavoriteTask(entry.path, !entry.favorite)));
}

QCoro::Task<QString> PreviewModel::toggleFavoriteTask(QString path, bool favorite)
{
    // Taken before the wait, as the model may be gone after it; from there on only locals are
    // used.
    const QPointer<LibraryController> controller = _controller;
    const QString failure = _failureText();
    try {
        if (!controller)
            throw AppError(QStringLiteral("No library controller"));
        co_await controller->setFavorite(path, favorite, folderOf(path));
    } catch (...) {
        logError("Setting a favorite from the preview", currentError());
        co_return failure;
    }
    co_return QString();
}

void PreviewModel::toggleSelected(const QString &path)
{
    if (!_library)
        return;
    QSet<QString> selected = _library->selectedEntries();
    // remove() returns false when the path was not selected, which makes this a toggle. _selected
    // follows through selectedEntriesChanged.
    if (!selected.remove(path))
        selected.insert(path);
    _library->setSelectedEntries(std::move(selected));
}

void PreviewModel::deleteCurrent()
{
    // One delete at a time. The task gets its own copy of the path, so turning the page meanwhile
    // does not change which file goes.
    if (_deleting || _rows.isEmpty() || _currentPath.isEmpty())
        return;
    runDetached(this, [](QPointer<PreviewModel> self, QCoro::Task<QString> task) -> QCoro::Task<void> {
        const QString text = co_await std::move(task);
        if (self && !text.isEmpty())
            emit self->message(text);
    }(this, deleteTask(_currentPath)));
}

QCoro::Task<QString> PreviewModel::deleteTask(QString path)
{
    const QPointer<PreviewModel> self(this);
    const QPointer<LibraryController> controller = _controller;
    const QString failure = _failureText();
    // Place and count are measured before the wait, because the listing may drop the file while
    // the move runs.
    const int at = indexOf(path);
    const int count = int(_rows.size());
    _deleting = true;
    emit deletingChanged();
    bool done = false;
    try {
        if (!controller)
            throw AppError(QStringLiteral("No library controller"));
        co_await controller->moveToTrash(path, folderOf(path));
        done = true;
    } catch (...) {
        logError("Deleting from the preview", currentError());
    }
    // The model may have been destroyed during the wait, so its members are reached only through
    // `self` from here.
    if (!self)
        co_return QString();
    // Reset on failure as well as success, or no further delete could start.
    self->_deleting = false;
    emit self->deletingChanged();
    if (!done)
        co_return failure;
    // Must precede the rebuild, since the listing may still hold the file.
    self->_removed.insert(path);
    if (self->_library && self->_library->selectedEntries().contains(path)) {
        QSet<QString> selected = self->_library->selectedEntries();
        selected.remove(path);
        self->_library->setSelectedEntries(std::move(selected));
    }
    // The count is from before the delete, so 1 means that no page is left to go to.
    if (count <= 1) {
        emit self->closeRequested();
        co_return QString();
    }
    // The next file moves up into the freed place, so the index stays, except at the end: of 5
    // pages, deleting index 2 shows 2 again, deleting index 4 shows 3.
    self->_afterDelete = std::make_pair(path, at == count - 1 ? at - 1 : at);
    self->_rebuild();
    co_return QString();
}

void PreviewModel::copy(const QString &path)
{
    runDetached(this, [](QPointer<PreviewModel> self, QCoro::Task<QString> task) -> QCoro::Task<void> {
        const QString text = co_await std::move(task);
        // Unlike the other commands, copying reports its success too, so the text is sent without
        // a test.
        if (self)
            emit self->message(text);
    }(this, copyTask(path)));
}

QCoro::Task<QString> PreviewModel::copyTask(QString path)
{
    // Read only after the wait, hence the guarded pointer; with no strings object the English
    // texts serve.
    const QPointer<AppStrings> strings = _strings;
    int placed = 0;
    const QStringList media(path);
    try {
        // An exception leaves `placed` at 0, so it gives the same message as a copy that placed
        // nothing.
        placed = co_await copyNoteToClipboard(QString(), media);
    } catch (...) {
        logError("Copying from the preview", currentError());
    }
    QString outcome;
    if (placed > 0)
        outcome = strings ? strings->copiedWithFiles(placed) : QStringLiteral("Text and %1 file(s) copied").arg(placed);
    else
        outcome = strings ? strings->copyFailed() : QStringLiteral("Failed to copy to clipboard.");
    co_return outcome;
}

void PreviewModel::openExternally(const QString &path)
{
    // fromLocalFile keeps characters such as # and % as part of the file name, where parsing the
    // path as a URL would not.
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

QString PreviewModel::_failureText() const
{
    return _strings ? _strings->genericError() : QStringLiteral("Something went wrong.");
}
