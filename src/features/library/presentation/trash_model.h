/*
 * Offers the trash to QML as a flat list that follows the library set on it. The rows are a copy
 * of what the holder last published, and loading and failed come from two flags that are reset
 * whenever another library is set.
 */
#pragma once

#include "features/library/application/library_state.h"
#include "holder_link.h"

#include <QAbstractListModel>
#include <QList>
#include <QPointer>

#include <qqmlintegration.h>

// The trash screen's rows: the trash entries, newest first, as the trash holder lists them.
class TrashModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(LibraryState *library READ library WRITE setLibrary NOTIFY libraryChanged)
    // True until the trash is read for the first time.
    Q_PROPERTY(bool loading READ isLoading NOTIFY statusChanged)
    Q_PROPERTY(bool failed READ hasFailed NOTIFY statusChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        IdRole = Qt::UserRole,
        NameRole,
        OriginalPathRole,
        IsDirRole,
        DeletedAtRole,
    };
    Q_ENUM(Role)

    explicit TrashModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    LibraryState *library() const { return _library; }
    void setLibrary(LibraryState *library);
    // Also true while no library is set, because nothing has been published then.
    bool isLoading() const { return !_published; }
    bool hasFailed() const { return _failed; }
    int count() const { return int(_rows.size()); }

signals:
    void libraryChanged();
    void statusChanged();
    void countChanged();

private:
    void _onPublished();
    void _apply(QList<TrashEntry> rows);

    QPointer<LibraryState> _library;
    HolderLink _link{this};
    // Kept in the holder's order, which _apply relies on when it matches old and new entries by
    // id.
    QList<TrashEntry> _rows;
    // Set by the first result, be it a value or a failure.
    bool _published = false;
    bool _failed = false;
};
