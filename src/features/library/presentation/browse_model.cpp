/*
 * Presents one folder's entries as a flat Qt list model, with rows taken from a listing holder
 * that the library state hands out. A change of library, folder or filter goes through _attach,
 * which picks the holder, observes it and empties the rows; a change of sort or of the holder's
 * value goes straight to _rebuild. Both end in _setRows, the one place that writes the rows.
 * Filter, sort and selection live in the library state, so setters write there and its signals
 * bring the change back. Folder counts follow a second holder, taken up on loadStats and dropped
 * when folder or library changes.
 */
#include "browse_model.h"

#include <QDir>

#include <algorithm>
#include <array>
#include <optional>

namespace {

// Indexed by the numeric value of EntryKind and searched in reverse by kindFromName, so the order
// must match the enum's declaration: EntryKind::video is 3 and gives "video".
constexpr std::array<const char *, 6> kindNames{"folder", "note", "image", "video", "table", "other"};
// Indexed by the numeric value of SortOption; a new or moved option needs the same change here.
constexpr std::array<const char *, 6> sortNames{"nameAsc", "nameDesc", "newest", "oldest", "sizeAsc", "sizeDesc"};

QString sortName(SortOption option)
{
    return QString::fromLatin1(sortNames[size_t(option)]);
}

} // namespace

BrowseModel::BrowseModel(QObject *parent) : QAbstractListModel(parent) {}

// A listing nobody shows stops following changes on disk.
BrowseModel::~BrowseModel()
{
    // The holders are held by QPointer, which turns null if a holder was destroyed first, hence
    // the checks.
    if (_source)
        _source->release(this);
    if (_statsSource)
        _statsSource->release(this);
}

// A flat list: a valid parent is a row, and rows have no children.
int BrowseModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_rows.size());
}

QVariant BrowseModel::data(const QModelIndex &index, int role) const
{
    Q_ASSERT(checkIndex(index, QAbstractItemModel::CheckIndexOption::IndexIsValid |
                                   QAbstractItemModel::CheckIndexOption::ParentIsInvalid));
    const LibraryEntry &entry = _rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case DisplayNameRole:
        return entry.displayName();
    case NameRole:
        return entry.name;
    case PathRole:
        return entry.path;
    case KindRole:
        return kindName(entry.kind);
    case SizeRole:
        return entry.size;
    case SizeTextRole:
        return sizeText(entry.size);
    case ModifiedRole:
        return entry.modified;
    case FavoriteRole:
        return entry.favorite;
    case ThumbnailRole:
        return entry.kind == EntryKind::image && canRenderThumbnail(entry.path);
    case TagsRole:
        return entry.tags;
    case SelectedRole:
        // Looked up in the shared set at each call rather than stored in the row, so
        // _onSelectionChanged has to tell views to ask again.
        return _library && _library->selectedEntries().contains(entry.path);
    case GlyphRole:
        return glyphFor(kindName(entry.kind));
    default:
        return {};
    }
}

QHash<int, QByteArray> BrowseModel::roleNames() const
{
    return {{NameRole, "name"},         {DisplayNameRole, "displayName"}, {PathRole, "path"},
            {KindRole, "kind"},         {SizeRole, "size"},               {SizeTextRole, "sizeText"},
            {ModifiedRole, "modified"}, {FavoriteRole, "favorite"},       {ThumbnailRole, "thumbnail"},
            {TagsRole, "tags"},         {SelectedRole, "selected"},       {GlyphRole, "glyph"}};
}

void BrowseModel::setLibrary(LibraryState *library)
{
    if (library == _library)
        return;
    if (_library)
        disconnect(_library, nullptr, this, nullptr);
    // The statistics holder came from the old library, so it is let go before the pointer is
    // replaced.
    _detachStats();
    _library = library;
    if (_library) {
        // A filter switches between the direct and the recursive listing, so the holder itself may
        // change; a new sort merely reorders the current one.
        connect(_library, &LibraryState::browseFilterChanged, this, [this] {
            emit filterChanged();
            _attach();
        });
        connect(_library, &LibraryState::browseSortChanged, this, [this] {
            emit sortChanged();
            _rebuild();
        });
        connect(_library, &LibraryState::selectedEntriesChanged, this, &BrowseModel::_onSelectionChanged);
    }
    // These properties are read through the library, so their values may all differ now even
    // though no setter of theirs ran.
    emit libraryChanged();
    emit selectionChanged();
    emit filterChanged();
    emit sortChanged();
    _attach();
}

void BrowseModel::setFolder(const QString &folder)
{
    if (folder == _folder)
        return;
    _folder = folder;
    _detachStats();
    emit folderChanged();
    _attach();
}

QString BrowseModel::filter() const
{
    const auto kind = _library ? _library->browseFilter() : std::nullopt;
    return kind ? kindName(*kind) : QStringLiteral("all");
}

// "all" and unknown names both become an empty optional, which removes the filter.
void BrowseModel::setFilter(const QString &name)
{
    if (_library)
        _library->setBrowseFilter(kindFromName(name));
}

QString BrowseModel::sort() const
{
    return sortName(_library ? _library->browseSort() : SortOption::nameAsc);
}

void BrowseModel::setSort(const QString &name)
{
    if (!_library)
        return;
    // An unknown name matches no option and leaves the sort as it was, whereas setFilter would
    // clear the filter.
    for (const auto option : allSortOptions)
        if (sortName(option) == name)
            _library->setBrowseSort(option);
}

QVariantList BrowseModel::sortOptions() const
{
    QVariantList options;
    for (const auto option : allSortOptions)
        options.append(QVariantMap{{QStringLiteral("value"), sortName(option)},
                                   {QStringLiteral("textKey"), sortOptionTextKey(option)}});
    return options;
}

void BrowseModel::refresh()
{
    if (_library && !_folder.isEmpty()) {
        _library->markDirectoryStale(_folder);
        _library->markStatsStale(_folder);
    }
}

QVariantMap BrowseModel::stats() const
{
    if (!_statsReady)
        return {};
    return {{QStringLiteral("folders"), _stats.folders},
            {QStringLiteral("images"), _stats.images},
            {QStringLiteral("notes"), _stats.notes},
            {QStringLiteral("tables"), _stats.tables},
            {QStringLiteral("videos"), _stats.videos}};
}

void BrowseModel::loadStats()
{
    if (!_library || _folder.isEmpty())
        return;
    DirStatsHolder *holder = _library->dirStats(QDir::cleanPath(_folder));
    // Connecting only when the holder differs keeps repeated calls from stacking connections,
    // which would run _readStats several times per change.
    if (holder != _statsSource) {
        disconnect(_statsConnection);
        if (_statsSource)
            _statsSource->release(this);
        _statsSource = holder;
        _statsConnection = connect(holder, &StateHolder::changed, this, &BrowseModel::_readStats);
    }
    holder->observe(this);
    // The holder may already have its value, in which case no change signal needs to come; reading
    // now covers that.
    _readStats();
}

void BrowseModel::_detachStats()
{
    disconnect(_statsConnection);
    if (_statsSource)
        _statsSource->release(this);
    _statsSource = nullptr;
    // State is cleared before the signal, so a listener that reads stats() gets the empty map;
    // nothing is emitted if no counts were visible.
    const bool wasReady = _statsReady;
    _statsReady = false;
    _stats = {};
    if (wasReady)
        emit statsChanged();
}

void BrowseModel::_readStats()
{
    if (!_statsSource)
        return;
    const bool ready = _statsSource->isReady();
    // A holder that is not ready reads as default counts, so published statistics disappear while
    // it is in that state, unlike the rows, which stay during a reload.
    const DirStats stats = ready ? _statsSource->value() : DirStats{};
    if (ready == _statsReady && stats == _stats)
        return;
    _statsReady = ready;
    _stats = stats;
    emit statsChanged();
}

QStringList BrowseModel::selection() const
{
    if (!_library)
        return {};
    QStringList paths(_library->selectedEntries().begin(), _library->selectedEntries().end());
    // A QSet has no defined order; sorting gives callers a repeatable list.
    paths.sort();
    return paths;
}

int BrowseModel::selectionCount() const
{
    return _library ? int(_library->selectedEntries().size()) : 0;
}

// Scans the rows for each path, so the selection queries cost up to selected paths times rows.
bool BrowseModel::_isImage(const QString &path) const
{
    for (const auto &entry : _rows)
        if (entry.path == path)
            return entry.kind == EntryKind::image;
    return kindForFile(path) == EntryKind::image;
}

bool BrowseModel::selectionHasImage() const
{
    if (!_library)
        return false;
    const auto &selected = _library->selectedEntries();
    return std::any_of(selected.begin(), selected.end(), [this](const QString &p) { return _isImage(p); });
}

bool BrowseModel::selectionAllImages() const
{
    // std::all_of is true for an empty range, so an empty selection is excluded here.
    if (!_library || _library->selectedEntries().isEmpty())
        return false;
    const auto &selected = _library->selectedEntries();
    return std::all_of(selected.begin(), selected.end(), [this](const QString &p) { return _isImage(p); });
}

QStringList BrowseModel::selectedImages() const
{
    QStringList paths;
    if (!_library)
        return paths;
    for (const auto &path : selection())
        if (_isImage(path))
            paths.append(path);
    return paths;
}

QStringList BrowseModel::paths() const
{
    QStringList out;
    out.reserve(_rows.size());
    for (const auto &row : _rows)
        out.append(row.path);
    return out;
}

void BrowseModel::toggleSelected(const QString &path)
{
    if (!_library)
        return;
    QSet<QString> selected = _library->selectedEntries();
    // remove() returns false when the path was absent, which is the case where it has to be added.
    if (!selected.remove(path))
        selected.insert(path);
    _library->setSelectedEntries(std::move(selected));
}

void BrowseModel::selectAll()
{
    if (!_library)
        return;
    // Compares counts, not members; with no rows, 0 >= 0 holds and the selection is emptied.
    // Otherwise the shown paths replace the selection, dropping any selected elsewhere.
    if (_library->selectedEntries().size() >= _rows.size()) {
        _library->setSelectedEntries({});
        return;
    }
    QSet<QString> all;
    for (const auto &entry : std::as_const(_rows))
        all.insert(entry.path);
    _library->setSelectedEntries(std::move(all));
}

void BrowseModel::clearSelection()
{
    if (_library)
        _library->setSelectedEntries({});
}

void BrowseModel::_onSelectionChanged()
{
    // With no rows the last index would be -1, so there is no range to announce.
    if (!_rows.isEmpty())
        emit dataChanged(index(0), index(int(_rows.size()) - 1), {SelectedRole});
    emit selectionChanged();
}

// Kilobytes are rounded to whole numbers and megabytes to one decimal: 500 bytes give "0 Ko",
// 1572864 give "1.5 Mo". There is no larger unit, so 2 GiB reads "2048.0 Mo".
QString BrowseModel::sizeText(qint64 bytes)
{
    const double kilo = double(bytes) / 1024.0;
    if (kilo < 1024.0)
        return QString::number(kilo, 'f', 0) + QStringLiteral(" Ko");
    return QString::number(kilo / 1024.0, 'f', 1) + QStringLiteral(" Mo");
}

std::optional<EntryKind> BrowseModel::kindFromName(const QString &name)
{
    for (size_t i = 0; i < kindNames.size(); ++i)
        if (name == QLatin1String(kindNames[i]))
            return EntryKind(i);
    return std::nullopt;
}

QString BrowseModel::kindName(EntryKind kind)
{
    return QString::fromLatin1(kindNames[size_t(kind)]);
}

namespace {

// Separators as "/", without trailing ones (a lone "/" stays).
QString trimmedFolder(const QString &path)
{
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    return p;
}

} // namespace

// Compares text, so case counts and ".." is not resolved; "C:\docs\" and "C:/docs" match.
bool BrowseModel::isSameFolder(const QString &a, const QString &b)
{
    return trimmedFolder(a) == trimmedFolder(b);
}

QString BrowseModel::folderName() const
{
    const QString p = trimmedFolder(_folder);
    // Without a separator lastIndexOf gives -1 and the whole text is returned; "/home/docs/" gives
    // "docs" and a lone "/" gives empty text.
    return p.mid(p.lastIndexOf(QLatin1Char('/')) + 1);
}

QString BrowseModel::glyphFor(const QString &kind)
{
    // "other" is left out on purpose of the lookup: it falls through to "file".
    static const QStringList glyphs{QStringLiteral("folder"), QStringLiteral("note"), QStringLiteral("image"),
                                    QStringLiteral("video"), QStringLiteral("table")};
    return glyphs.contains(kind) ? kind : QStringLiteral("file");
}

void BrowseModel::_attach()
{
    disconnect(_sourceConnection);
    // Released only after the next listing is observed: a folder shared by both keeps its watch.
    const QPointer<EntriesHolder> left = _source;
    _source = nullptr;
    _published = false;
    _failed = false;
    if (_library && !_folder.isEmpty()) {
        const QString folder = QDir::cleanPath(_folder);
        _source = _library->browseFilter() ? _library->dirRecursive(folder) : _library->directory(folder);
        // Connected before observing, so a change signalled during observe() is not missed.
        _sourceConnection = connect(_source, &StateHolder::changed, this, &BrowseModel::_rebuild);
        _source->observe(this);
    }
    // If both are the same holder, releasing it would undo the observe() just made.
    if (left && left != _source)
        left->release(this);
    // A different listing: what was shown belongs to another folder or filter.
    _setRows({});
    // Picks up a listing that is already available without waiting for a change signal.
    _rebuild();
    // The flags were reset above without a signal, so this is emitted even when _rebuild changed
    // nothing.
    emit statusChanged();
}

void BrowseModel::_rebuild()
{
    if (!_source || !_library)
        return;
    const bool wasPublished = _published;
    const bool wasFailed = _failed;
    if (_source->isReady()) {
        _published = true;
        _failed = false;
        const auto kind = _library->browseFilter();
        // The shared sort option applies to the unfiltered listing; the filtered one is shown in
        // the order entriesForFilter returns.
        _setRows(kind ? entriesForFilter(_source->value(), QDir::cleanPath(_folder), *kind)
                      : sortEntries(_source->value(), _library->browseSort()));
    } else if (_source->hasFailed()) {
        // A failure also counts as published, which ends the loading state.
        _published = true;
        _failed = true;
        _setRows({});
    }
    // Loading again after a change: the previous rows stay until the new listing arrives.
    if (wasPublished != _published || wasFailed != _failed)
        emit statusChanged();
}

void BrowseModel::_setRows(QList<LibraryEntry> rows)
{
    bool samePaths = rows.size() == _rows.size();
    // Paths are compared position by position, stopping at the first difference, so a mere
    // reordering counts as a new listing.
    for (qsizetype i = 0; samePaths && i < rows.size(); ++i)
        samePaths = rows[i].path == _rows[i].path;
    if (samePaths) {
        // Same entries in the same order: views keep their position and delegates.
        _rows = std::move(rows);
        // No roles are named, which tells views that any of them may have changed, such as size or
        // favorite.
        if (!_rows.isEmpty())
            emit dataChanged(index(0), index(int(_rows.size()) - 1));
        return;
    }
    const int before = int(_rows.size());
    beginResetModel();
    _rows = std::move(rows);
    endResetModel();
    // Going from [a, b] to [b, a] resets the model but keeps the count at 2, so no count signal is
    // sent.
    if (before != _rows.size())
        emit countChanged();
}
