#pragma once

#include "core/l10n/app_strings.h"
#include "features/library/application/library_state.h"
#include "holder_link.h"

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <qqmlintegration.h>

// Library entries as rows, for the lists that draw on the whole workspace (search, favorites):
// one snapshot of entries, shared with the state holder it came from, and the positions of the
// shown ones in it, so that tens of thousands of rows cost an int each. Follows the holder that
// a subclass names; by default every entry of it is shown.
class EntryListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(LibraryState *library READ library WRITE setLibrary NOTIFY libraryChanged)
    // For the location subtitles.
    Q_PROPERTY(AppStrings *strings READ strings WRITE setStrings NOTIFY stringsChanged)
    // True until the holder publishes for the first time.
    Q_PROPERTY(bool loading READ isLoading NOTIFY statusChanged)
    Q_PROPERTY(bool failed READ hasFailed NOTIFY statusChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        DisplayNameRole = Qt::UserRole,
        PathRole,
        KindRole,
        // The icon of the entry's kind (an icon file name without extension).
        GlyphRole,
        FavoriteRole,
        // The folder that holds the entry.
        FolderRole,
        // "Library" at the workspace root, otherwise "in" and the folder relative to the root.
        LocationRole,
    };
    Q_ENUM(Role)

    explicit EntryListModel(QObject *parent = nullptr);
    ~EntryListModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    LibraryState *library() const { return _library; }
    void setLibrary(LibraryState *library);
    AppStrings *strings() const { return _strings; }
    void setStrings(AppStrings *strings);
    bool isLoading() const { return !_published; }
    bool hasFailed() const { return _failed; }
    int count() const { return int(_rows.size()); }

    // {path, kind, folder} of a row; empty outside the rows.
    Q_INVOKABLE QVariantMap entryAt(int row) const;

    // The folder holding `path`, relative to `root` with "/" separators; empty at the root.
    static QString relativeFolder(const QString &root, const QString &path);

signals:
    void libraryChanged();
    void stringsChanged();
    void statusChanged();
    void countChanged();

protected:
    // The holder to follow in `library`.
    virtual EntriesHolder *_sourceOf(LibraryState *library) const = 0;
    // The holder published a value: what to show of it. Shows every entry by default.
    virtual void _sourceChanged(const QList<LibraryEntry> &entries);

    EntriesHolder *_source() const { return static_cast<EntriesHolder *>(_link.holder()); }
    const LibraryEntry &_entry(int row) const { return _entries.at(_rows.at(row)); }
    const QList<LibraryEntry> &_snapshot() const { return _entries; }
    // Shows `rows` (positions in `entries`), keeping the views' delegates when nothing moved.
    void _show(QList<LibraryEntry> entries, QList<int> rows);
    void _removeRow(int row);
    // Freeing a snapshot of the whole workspace takes the UI thread tens of milliseconds: a large
    // one that may be held here last is let go on a worker.
    static void _releaseOffThread(QList<LibraryEntry> entries);
    // Follows the holder of the current library again.
    void _attach();

private:
    void _onPublished();
    QString _location(const LibraryEntry &entry) const;

    QPointer<LibraryState> _library;
    QPointer<AppStrings> _strings;
    HolderLink _link{this};
    QList<LibraryEntry> _entries;
    QList<int> _rows;
    bool _published = false;
    bool _failed = false;
};
