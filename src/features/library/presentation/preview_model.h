#pragma once

#include "core/l10n/app_strings.h"
#include "features/library/application/library_controller.h"
#include "holder_link.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <qqmlintegration.h>

// The pages of the preview screen: the explicit list it was handed (the search results), or the
// media of the shown file's folder in the browse sort and filter, rebuilt whenever the listing,
// the index, the sort, the filter or the selection changes. It follows the page on show by its
// path, so that a listing that arrives or changes moves the page to where that file now is.
class PreviewModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(LibraryState *library READ library WRITE setLibrary NOTIFY libraryChanged)
    Q_PROPERTY(LibraryController *controller READ controller WRITE setController NOTIFY controllerChanged)
    Q_PROPERTY(AppStrings *strings READ strings WRITE setStrings NOTIFY stringsChanged)
    // The file the screen was opened on.
    Q_PROPERTY(QString path READ path WRITE setPath NOTIFY pathChanged)
    // The list to page through, in order; empty for the folder's media.
    Q_PROPERTY(QStringList paths READ paths WRITE setPaths NOTIFY pathsChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    // The page on show; the screen sets it as pages turn, the model moves it when the page's file
    // moves in the list.
    Q_PROPERTY(int currentIndex READ currentIndex WRITE setCurrentIndex NOTIFY currentIndexChanged)
    Q_PROPERTY(QString currentPath READ currentPath NOTIFY currentChanged)
    Q_PROPERTY(QString currentName READ currentName NOTIFY currentChanged)
    Q_PROPERTY(QString currentKind READ currentKind NOTIFY currentChanged)
    // A delete runs.
    Q_PROPERTY(bool deleting READ isDeleting NOTIFY deletingChanged)

public:
    enum Role {
        PathRole = Qt::UserRole,
        NameRole,
        KindRole,
        FavoriteRole,
        SelectedRole,
        // Drawn as a picture (the extension can be decoded), rather than as an information block.
        RenderableRole,
        ModifiedRole,
    };
    Q_ENUM(Role)

    explicit PreviewModel(QObject *parent = nullptr);
    ~PreviewModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    LibraryState *library() const { return _library; }
    void setLibrary(LibraryState *library);
    LibraryController *controller() const { return _controller; }
    void setController(LibraryController *controller);
    AppStrings *strings() const { return _strings; }
    void setStrings(AppStrings *strings);
    QString path() const { return _path; }
    void setPath(const QString &path);
    QStringList paths() const { return _paths; }
    void setPaths(const QStringList &paths);
    int count() const { return int(_rows.size()); }
    int currentIndex() const { return _current; }
    void setCurrentIndex(int index);
    QString currentPath() const { return _currentPath; }
    QString currentName() const;
    QString currentKind() const;
    bool isDeleting() const { return _deleting; }

    // The page's path; empty outside the pages.
    Q_INVOKABLE QString pathAt(int row) const { return row >= 0 && row < _rows.size() ? _rows.at(row).path : QString(); }
    // -1 when the path is not listed.
    Q_INVOKABLE int indexOf(const QString &path) const;
    Q_INVOKABLE void toggleFavorite(int row);
    // Adds the path to the shared selection, or takes it out.
    Q_INVOKABLE void toggleSelected(const QString &path);
    // Moves the page on show to the trash (the screen has asked first); then shows the page at the
    // same place, the one before when it was the last, or asks to close when it was the only one.
    Q_INVOKABLE void deleteCurrent();
    // The file and no text to the clipboard, with the outcome as a message.
    Q_INVOKABLE void copy(const QString &path);
    // Hands the file to the system's default application; a file nothing opens is let be.
    Q_INVOKABLE static void openExternally(const QString &path);

    // The paths compared the same way on every platform.
    static QString normalized(const QString &path);
    // What the pages would be, from the current sources (the tests call it through the model).
    QList<LibraryEntry> buildRows() const;

    QCoro::Task<QString> toggleFavoriteTask(QString path, bool favorite);
    // Empty on success, the failure's text otherwise.
    QCoro::Task<QString> deleteTask(QString path);
    QCoro::Task<QString> copyTask(QString path);

signals:
    void libraryChanged();
    void controllerChanged();
    void stringsChanged();
    void pathChanged();
    void pathsChanged();
    void countChanged();
    void currentIndexChanged();
    void currentChanged();
    void deletingChanged();
    // The screen should show `index` (the page on show moved, or a delete chose where to go).
    void jumpRequested(int index);
    // The only page was deleted.
    void closeRequested();
    // An outcome for a short message, in the interface language.
    void message(const QString &text);

private:
    void _attach();
    void _rebuild();
    void _setCurrent(int index);
    LibraryEntry _standalone(const QString &path) const;
    QString _failureText() const;

    QPointer<LibraryState> _library;
    QPointer<LibraryController> _controller;
    QPointer<AppStrings> _strings;
    QString _path;
    QStringList _paths;
    HolderLink _directoryLink{this};
    HolderLink _indexLink{this};
    QList<QMetaObject::Connection> _stateConnections;
    QList<LibraryEntry> _rows;
    QSet<QString> _selected;
    // Deleted here: left out even before the listings catch up.
    QSet<QString> _removed;
    // The index's positions by normalised path, for the explicit list; rebuilt with the index.
    mutable QHash<QString, int> _indexPositions;
    mutable QHash<QString, QDateTime> _standaloneTimes;
    int _current = 0;
    QString _currentPath;
    bool _deleting = false;
    bool _updating = false;
    // Where to go once the deleted file has left the pages.
    std::optional<std::pair<QString, int>> _afterDelete;
};
