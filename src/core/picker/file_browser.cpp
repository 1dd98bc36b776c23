/*
 * Lists the direct children of one folder at a time and offers them as rows of a Qt list model,
 * with history, shortcuts and a selection. Each change of folder goes through _show, which records
 * the new state at once and starts _load; that runs listBrowserFolder on a worker thread and swaps
 * in the rows afterwards. A generation counter ties a result to its request, so a late listing
 * cannot replace a newer one. Folders are cleaned before they are stored, which lets them be
 * compared as plain text. The selection holds paths, not rows, so it outlives a change of folder.
 */
#include "core/picker/file_browser.h"

#include "core/platform/file_names.h"
#include "core/services/detached.h"

#include <QCoroFuture>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QtConcurrent>

#include <algorithm>

QString formatFileSize(std::optional<qint64> bytes)
{
    if (!bytes || *bytes < 0)
        return QString();
    const qint64 n = *bytes;
    constexpr qint64 kib = 1024, mib = kib * 1024, gib = mib * 1024;
    if (n < kib)
        return QStringLiteral("%1 B").arg(n);
    // The unit is chosen before rounding: 1536 bytes give 1.5 and show as "2 KB", while 1048575
    // bytes are still below one mib and show as "1024 KB".
    if (n < mib)
        return QStringLiteral("%1 KB").arg(qRound64(double(n) / kib));
    if (n < gib)
        return QStringLiteral("%1 MB").arg(double(n) / mib, 0, 'f', 1);
    return QStringLiteral("%1 GB").arg(double(n) / gib, 0, 'f', 1);
}

QString cleanBrowserPath(const QString &path)
{
    if (path.isEmpty())
        return path;
    return QString::fromStdU16String(tolvane::platform::cleanPath(path.toStdU16String()));
}

QString userProfileDir()
{
    const QString profile = qEnvironmentVariable("USERPROFILE");
    return profile.isEmpty() ? QDir::homePath() : profile;
}

std::vector<BrowserShortcut> browserShortcuts(const QString &profileDir,
                                              const std::function<bool(const QString &)> &isDir)
{
    std::vector<BrowserShortcut> out;
    // Without a usable profile folder the named folders are not probed either; the roots below are
    // still offered.
    if (!profileDir.isEmpty() && isDir(profileDir)) {
        out.push_back({QStringLiteral("home"), profileDir});
        const std::pair<const char *, const char *> named[] = {
            {"desktop", "Desktop"}, {"documents", "Documents"}, {"downloads", "Downloads"}};
        for (const auto &[key, folder] : named) {
            const QString path = QDir(profileDir).filePath(QString::fromLatin1(folder));
            if (isDir(path))
                out.push_back({QString::fromLatin1(key), path});
        }
    }
#ifdef _WIN32
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const QString root = QStringLiteral("%1:\\").arg(QLatin1Char(letter));
        if (isDir(root))
            out.push_back({QStringLiteral("%1:").arg(QLatin1Char(letter)), root});
    }
#else
    // No drive letters here: the file-system root stands in for them.
    if (isDir(QStringLiteral("/")))
        out.push_back({QStringLiteral("/"), QStringLiteral("/")});
#endif
    return out;
}

const QStringList &browserImageExtensions()
{
    static const QStringList images{"jpg", "jpeg", "png", "webp", "gif", "bmp", "heic", "heif",
                                    "svg", "tiff", "tif", "avif", "ico"};
    return images;
}

const QStringList &browserMediaExtensions()
{
    // Built on the first call from the image list, so the order in which static objects are
    // initialised does not matter; the returned reference stays valid until the program exits.
    static const QStringList media = browserImageExtensions()
                                     + QStringList{"mp4", "mov", "webm", "avi", "mkv", "m4v", "pdf", "docx", "xlsx", "pptx",
                                                   "odt", "ods", "odp", "epub",
                                                   "mp3", "flac", "ogg", "oga", "opus", "wav", "m4a", "m4b"};
    return media;
}

std::optional<std::vector<BrowserRow>> listBrowserFolder(const QString &folder, bool includeFiles,
                                                         const QStringList &fileExtensions)
{
    const QDir dir(folder);
    const QFileInfo info(folder);
    if (!info.isDir() || !info.isReadable())
        return std::nullopt;
    // QDir leaves out dangling links unless System is set. Hidden also brings in dot names, which
    // the loop drops, and entries with the Windows hidden attribute, which stay.
    QDir::Filters filters = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;
    const QFileInfoList entries = dir.entryInfoList(filters, QDir::NoSort);
    // An empty list alone does not tell an empty folder from an unreadable one. The first must
    // give an empty vector, the second nullopt, which the model reports as failed.
    if (entries.isEmpty() && !dir.isReadable())
        return std::nullopt;
    std::vector<BrowserRow> folders, files;
    for (const QFileInfo &e : entries) {
        const QString name = e.fileName();
        if (name.startsWith(u'.'))
            continue;
        // Links are shown as what they are, never followed to their target's kind.
        const bool isDir = !e.isSymLink() && e.isDir();
        if (isDir) {
            folders.push_back({name, e.absoluteFilePath(), true, std::nullopt});
        } else if (includeFiles) {
            // A link to a folder lands in this branch too, and passes a filter only by its own
            // suffix. suffix() is what follows the last dot, so "a.tar.gz" is matched as "gz".
            if (!fileExtensions.isEmpty() && !fileExtensions.contains(e.suffix().toLower()))
                continue;
            std::optional<qint64> size;
            // exists() follows links, so a dangling link keeps an unknown size and gets an empty
            // size label.
            if (e.exists())
                size = e.size();
            files.push_back({name, e.absoluteFilePath(), false, size});
        }
    }
    const auto byName = [](const BrowserRow &a, const BrowserRow &b) {
        return a.name.toLower() < b.name.toLower();
    };
    std::sort(folders.begin(), folders.end(), byName);
    std::sort(files.begin(), files.end(), byName);
    folders.insert(folders.end(), files.begin(), files.end());
    return folders;
}

namespace {

// Goes by the name alone, without opening the file. The video list is separate from
// browserMediaExtensions: "3gp" counts as a video here but is not offered in "mediaFiles" mode,
// and a PDF is "other".
QString kindOf(const BrowserRow &row)
{
    if (row.isDir)
        return QStringLiteral("folder");
    const QString ext = QFileInfo(row.name).suffix().toLower();
    const QStringList &images = browserImageExtensions();
    static const QStringList videos{"mp4", "mov", "webm", "avi", "mkv", "m4v", "3gp"};
    if (images.contains(ext))
        return QStringLiteral("image");
    if (videos.contains(ext))
        return QStringLiteral("video");
    if (ext == u"md" || ext == u"txt")
        return QStringLiteral("note");
    if (ext == u"json")
        return QStringLiteral("table");
    return QStringLiteral("other");
}

bool thumbnailable(const BrowserRow &row)
{
    // Narrower than the image kind: "photo.heic" has the kind "image" but gets no thumbnail.
    static const QStringList decodable{"jpg", "jpeg", "png", "webp", "gif", "bmp"};
    return !row.isDir && decodable.contains(QFileInfo(row.name).suffix().toLower());
}

} // namespace

// The shortcuts are probed once, here, which fits their CONSTANT property: a drive plugged in
// later does not appear in this model.
FileBrowserModel::FileBrowserModel(QObject *parent)
    : QAbstractListModel(parent),
      _shortcuts(browserShortcuts(userProfileDir(), [](const QString &p) { return QFileInfo(p).isDir(); }))
{
}

int FileBrowserModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_rows.size());
}

QVariant FileBrowserModel::data(const QModelIndex &index, int role) const
{
    // Checked only in builds with assertions enabled; elsewhere the caller must pass a valid
    // index, as the row is used unchecked.
    Q_ASSERT(checkIndex(index, QAbstractItemModel::CheckIndexOption::IndexIsValid));
    const BrowserRow &row = _rows[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case NameRole:
        return row.name;
    case PathRole:
        return row.path;
    case IsDirRole:
        return row.isDir;
    case SizeLabelRole:
        return formatFileSize(row.size);
    case KindRole:
        return kindOf(row);
    case ThumbnailRole:
        return thumbnailable(row);
    case SelectedRole:
        return _selected.contains(row.path);
    default:
        return {};
    }
}

QHash<int, QByteArray> FileBrowserModel::roleNames() const
{
    return {{NameRole, "name"},           {PathRole, "path"}, {IsDirRole, "isDir"},
            {SizeLabelRole, "sizeLabel"}, {KindRole, "kind"}, {ThumbnailRole, "thumbnail"},
            {SelectedRole, "selected"}};
}

void FileBrowserModel::setMode(const QString &mode)
{
    // Unknown names become "directory" before the comparison below, so setting one while already
    // in that mode does nothing.
    const QString known = mode == u"files" || mode == u"imageFiles" || mode == u"mediaFiles"
                              ? mode
                              : QStringLiteral("directory");
    if (known == _mode)
        return;
    _mode = known;
    _extensions = known == u"imageFiles"   ? browserImageExtensions()
                  : known == u"mediaFiles" ? browserMediaExtensions()
                                           : QStringList();
    const bool files = known != u"directory";
    emit modeChanged();
    // Crossing between folders and files resets multiple selection to that side's default. Going
    // from "imageFiles" to "mediaFiles" keeps whatever was set.
    if (files != _files) {
        _files = files;
        _multiple = files;
        emit selectionChanged();
    }
    // A folder already shown is listed again with the new filter.
    if (!_folder.isEmpty())
        reload();
}

bool FileBrowserModel::hasParent() const
{
    if (_folder.isEmpty())
        return false;
    QDir dir(_folder);
    // A root has no other folder above it, so the result is compared with the current one as well.
    // This works because _folder is already in its cleaned spelling.
    return dir.cdUp() && cleanBrowserPath(dir.absolutePath()) != _folder;
}

void FileBrowserModel::setMultipleSelection(bool on)
{
    if (on == _multiple)
        return;
    _multiple = on;
    // Turning multiple selection off drops the whole selection instead of keeping one entry.
    if (!on && !_selected.isEmpty()) {
        _selected.clear();
        // With no rows the last index would be -1, which is not a valid range to announce.
        if (!_rows.empty())
            emit dataChanged(index(0), index(int(_rows.size()) - 1), {SelectedRole});
    }
    emit selectionChanged();
}

QStringList FileBrowserModel::selectedPaths() const
{
    QStringList out(_selected.begin(), _selected.end());
    // QSet has no defined order; sorting gives the same list for the same selection.
    out.sort();
    return out;
}

QVariantList FileBrowserModel::shortcuts() const
{
    QVariantList out;
    // Cleaned here so that a shortcut can be compared with currentFolder: the drive path "C:\"
    // becomes "C:/".
    for (const auto &s : _shortcuts)
        out.append(QVariantMap{{QStringLiteral("key"), s.key}, {QStringLiteral("path"), cleanBrowserPath(s.path)}});
    return out;
}

void FileBrowserModel::start(const QString &initial)
{
    QString first;
    if (!initial.isEmpty() && QFileInfo(initial).isDir())
        first = initial;
    else if (QFileInfo(userProfileDir()).isDir())
        first = userProfileDir();
    else
#ifdef _WIN32
        first = QStringLiteral("C:\\");
#else
        first = QStringLiteral("/");
#endif
    // Cleared before _show, whose folderChanged also announces historyDepth. The first folder is
    // not pushed, so goBack returns false there.
    _history.clear();
    _show(cleanBrowserPath(first), false);
}

void FileBrowserModel::openFolder(const QString &folder)
{
    // Existence is not checked here; a missing folder becomes the current one and shows up as
    // failed once its listing ends.
    _show(cleanBrowserPath(folder), true);
}

void FileBrowserModel::goUp()
{
    if (!hasParent())
        return;
    QDir dir(_folder);
    dir.cdUp();
    // Going up counts as a step forward in history, so goBack then returns to the child folder.
    openFolder(dir.absolutePath());
}

bool FileBrowserModel::goBack()
{
    if (_history.isEmpty())
        return false;
    // The entry is removed before _show emits its signals, and the folder being left is not
    // pushed, or two calls would bounce between the same folders. With history A, B and C shown,
    // this shows B and leaves A.
    _show(_history.takeLast(), false);
    return true;
}

void FileBrowserModel::toggle(const QString &path)
{
    if (_selected.contains(path))
        _selected.remove(path);
    else
        _selected.insert(path);
    // The path may belong to a folder shown earlier; then no row matches and only selectionChanged
    // goes out.
    for (size_t i = 0; i < _rows.size(); ++i)
        if (_rows[i].path == path)
            emit dataChanged(index(int(i)), index(int(i)), {SelectedRole});
    emit selectionChanged();
}

void FileBrowserModel::reload()
{
    _show(_folder, false);
}

QString FileBrowserModel::createFolder(const QString &name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("blank");
    const QString path = QDir(_folder).filePath(trimmed);
    // Also true for a file of that name. A dangling link counts as absent here, so mkdir fails and
    // the result is "error".
    if (QFileInfo::exists(path))
        return QStringLiteral("exists");
    if (!QDir(_folder).mkdir(trimmed))
        return QStringLiteral("error");
    // The listing is asynchronous: the new folder's row appears after this method has returned.
    reload();
    return QString();
}

void FileBrowserModel::_show(const QString &folder, bool pushHistory)
{
    // Opening the folder already shown adds no entry, so goBack never seems to do nothing. This
    // must run before _folder is overwritten.
    if (pushHistory && !_folder.isEmpty() && folder != _folder)
        _history.append(_folder);
    _folder = folder;
    // The rows of the previous folder stay in the model until _load replaces them; until then
    // loading is what marks them as outdated.
    _loading = true;
    _failed = false;
    emit folderChanged();
    emit stateChanged();
    runDetached(this, _load(folder, ++_generation), {});
}

// Takes the folder by value: the coroutine outlives the call that started it, and a reference
// could dangle after the first suspension.
QCoro::Task<void> FileBrowserModel::_load(QString folder, quint64 generation)
{
    QPointer<FileBrowserModel> self(this);
    // Copied before the worker starts, so that the other thread touches no member of the model.
    const bool includeFiles = _files;
    const QStringList extensions = _extensions;
    // Large folders and slow drives are listed off the UI thread. The future is made outside the
    // co_await: GCC 12 destroys lambda temporaries of a co_await expression twice.
    auto listing = QtConcurrent::run([folder, includeFiles, extensions] {
        return listBrowserFolder(folder, includeFiles, extensions);
    });
    auto rows = co_await listing;
    // The model may have been destroyed during the wait, so self is tested before its counter is
    // read. If A is opened as generation 1 and B as 2, A's late result finds 2 and is dropped;
    // loading stays true until B arrives.
    if (!self || generation != self->_generation)
        co_return;
    self->beginResetModel();
    self->_failed = !rows.has_value();
    // A failed listing empties the model, so rows of the previous folder are not left under the
    // new path.
    self->_rows = rows ? std::move(*rows) : std::vector<BrowserRow>{};
    self->endResetModel();
    // Cleared only after the reset, so a listener that sees loading end finds the new rows in
    // place.
    self->_loading = false;
    emit self->stateChanged();
}
