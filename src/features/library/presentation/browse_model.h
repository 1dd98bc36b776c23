#pragma once

#include "features/library/application/library_state.h"

#include <QAbstractListModel>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

#include <qqmlintegration.h>

// The entries of one folder as the browse screen shows them: the folder's listing sorted by the
// shared sort option, or, while a kind filter is set, the recursive listing narrowed to it.
class BrowseModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(LibraryState *library READ library WRITE setLibrary NOTIFY libraryChanged)
    Q_PROPERTY(QString folder READ folder WRITE setFolder NOTIFY folderChanged)
    // "all" or an entry kind name; shared with every browse screen through the library state.
    Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY filterChanged)
    Q_PROPERTY(QString sort READ sort WRITE setSort NOTIFY sortChanged)
    // True until the listing publishes for the first time.
    Q_PROPERTY(bool loading READ isLoading NOTIFY statusChanged)
    Q_PROPERTY(bool failed READ hasFailed NOTIFY statusChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    // [{value, textKey}] in menu order; textKey names the AppStrings property.
    Q_PROPERTY(QVariantList sortOptions READ sortOptions CONSTANT)
    // The counts of the whole tree below the folder: {folders, images, notes, tables, videos}.
    // Empty until loadStats() was called for the current folder and the counts published.
    Q_PROPERTY(QVariantMap stats READ stats NOTIFY statsChanged)
    Q_PROPERTY(bool statsReady READ statsReady NOTIFY statsChanged)
    // The shared selection of every browse screen; selection mode is on while it is not empty.
    Q_PROPERTY(QStringList selection READ selection NOTIFY selectionChanged)
    Q_PROPERTY(int selectionCount READ selectionCount NOTIFY selectionChanged)
    // Whether at least one / every selected entry is an image. Entries selected elsewhere (another
    // folder or filter) are judged by their extension.
    Q_PROPERTY(bool selectionHasImage READ selectionHasImage NOTIFY selectionChanged)
    Q_PROPERTY(bool selectionAllImages READ selectionAllImages NOTIFY selectionChanged)
    // The folder's last path component.
    Q_PROPERTY(QString folderName READ folderName NOTIFY folderChanged)

public:
    enum Role {
        NameRole = Qt::UserRole,
        DisplayNameRole,
        PathRole,
        KindRole,
        SizeRole,
        SizeTextRole,
        ModifiedRole,
        FavoriteRole,
        ThumbnailRole,
        TagsRole,
        SelectedRole,
        // The icon of the entry's kind (an icon file name without extension).
        GlyphRole,
    };
    Q_ENUM(Role)

    explicit BrowseModel(QObject *parent = nullptr);
    ~BrowseModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    LibraryState *library() const { return _library; }
    void setLibrary(LibraryState *library);
    QString folder() const { return _folder; }
    void setFolder(const QString &folder);
    QString filter() const;
    void setFilter(const QString &name);
    QString sort() const;
    void setSort(const QString &name);
    bool isLoading() const { return !_published; }
    bool hasFailed() const { return _failed; }
    int count() const { return int(_rows.size()); }
    QVariantList sortOptions() const;
    QVariantMap stats() const;
    bool statsReady() const { return _statsReady; }
    QStringList selection() const;
    int selectionCount() const;
    bool selectionHasImage() const;
    bool selectionAllImages() const;
    QString folderName() const;

    // Re-reads the folder's listing.
    Q_INVOKABLE void refresh();
    // Starts following the folder's statistics; a folder change stops following them.
    Q_INVOKABLE void loadStats();

    Q_INVOKABLE void toggleSelected(const QString &path);
    // Selects every shown entry, or empties the selection when it already holds as many paths.
    Q_INVOKABLE void selectAll();
    Q_INVOKABLE void clearSelection();
    // The shown image paths among the selection.
    Q_INVOKABLE QStringList selectedImages() const;
    // The shown paths in display order, so that a view can keep its place across a new listing.
    Q_INVOKABLE QStringList paths() const;

    // Whether two paths name the same folder, backslash and "/" alike and trailing separators aside.
    Q_INVOKABLE static bool isSameFolder(const QString &a, const QString &b);
    // The icon of an entry kind ("folder", "note", ...); "file" for any other.
    Q_INVOKABLE static QString glyphFor(const QString &kind);

    // "2 Ko", "1.5 Mo": the same units in every language.
    static QString sizeText(qint64 bytes);
    static QString kindName(EntryKind kind);
    // Nothing for "all" or any other name.
    static std::optional<EntryKind> kindFromName(const QString &name);

signals:
    void libraryChanged();
    void folderChanged();
    void filterChanged();
    void sortChanged();
    void statusChanged();
    void countChanged();
    void statsChanged();
    void selectionChanged();

private:
    // Follows the listing that the folder and the filter call for.
    void _attach();
    void _rebuild();
    void _setRows(QList<LibraryEntry> rows);
    void _detachStats();
    void _readStats();
    void _onSelectionChanged();
    // By the shown entry when there is one, else by the path's extension.
    bool _isImage(const QString &path) const;

    QPointer<LibraryState> _library;
    QString _folder;
    QPointer<EntriesHolder> _source;
    QMetaObject::Connection _sourceConnection;
    QList<LibraryEntry> _rows;
    bool _published = false;
    bool _failed = false;
    QPointer<DirStatsHolder> _statsSource;
    QMetaObject::Connection _statsConnection;
    DirStats _stats;
    bool _statsReady = false;
};
