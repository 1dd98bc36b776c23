#pragma once

#include "core/l10n/app_strings.h"
#include "features/library/application/library_controller.h"
#include "features/library/application/library_state.h"
#include "features/library/domain/table_document.h"

#include <QAbstractTableModel>
#include <QCoroTask>
#include <QFont>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>

#include <optional>

#include <qqmlintegration.h>

class TableEditor;

// The cells of the shown columns: one model row per table row, one model column per shown column.
class TableCellsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TableCellsModel(TableEditor *editor);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    friend class TableEditor;
    TableEditor *_editor;
};

// One model row: the titles of the shown columns, and whether each is a hidden one.
class TableHeaderModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Role { HiddenRole = Qt::UserRole };

    explicit TableHeaderModel(TableEditor *editor);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    friend class TableEditor;
    TableEditor *_editor;
};

// The table screen's working copy of a table file. It follows the file's state holder and takes
// each document read from disk that differs from the last one taken, unless the screen holds
// unsaved changes. Edits change only the working copy, cell by cell, so that typing touches one
// model index; saving writes it through the library's controller.
class TableEditor : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(LibraryController *controller READ controller WRITE setController NOTIFY controllerChanged)
    Q_PROPERTY(AppStrings *strings READ strings WRITE setStrings NOTIFY stringsChanged)
    Q_PROPERTY(QString path READ path WRITE setPath NOTIFY pathChanged)
    // The file's name without extension.
    Q_PROPERTY(QString fileTitle READ fileTitle NOTIFY pathChanged)
    // True until the file has been read once.
    Q_PROPERTY(bool loading READ loading NOTIFY statusChanged)
    // The file was read and is not a table (or could not be read).
    Q_PROPERTY(bool incompatible READ incompatible NOTIFY statusChanged)
    Q_PROPERTY(bool hasDocument READ hasDocument NOTIFY statusChanged)
    Q_PROPERTY(bool editing READ editing WRITE setEditing NOTIFY editingChanged)
    // Columns titled in square brackets are left out unless this is on.
    Q_PROPERTY(bool showHidden READ showHidden WRITE setShowHidden NOTIFY columnsChanged)
    Q_PROPERTY(bool hasChanges READ hasChanges NOTIFY hasChangesChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    // The shown columns and the rows.
    Q_PROPERTY(int columnCount READ columnCount NOTIFY columnsChanged)
    Q_PROPERTY(int rowCount READ rowCount NOTIFY rowsChanged)
    // The document has columns and every one of them is left out.
    Q_PROPERTY(bool allHidden READ allHidden NOTIFY columnsChanged)
    Q_PROPERTY(QAbstractItemModel *cells READ cells CONSTANT)
    Q_PROPERTY(QAbstractItemModel *header READ header CONSTANT)

public:
    explicit TableEditor(QObject *parent = nullptr);
    ~TableEditor() override;

    LibraryController *controller() const { return _controller; }
    void setController(LibraryController *controller);
    AppStrings *strings() const { return _strings; }
    void setStrings(AppStrings *strings);
    QString path() const { return _path; }
    void setPath(const QString &path);
    QString fileTitle() const;
    bool loading() const { return _loading; }
    bool incompatible() const { return _incompatible; }
    bool hasDocument() const { return _doc.has_value(); }
    bool editing() const { return _editing; }
    // Leaving edit mode leaves the hidden columns out again; the changes stay.
    void setEditing(bool on);
    bool showHidden() const { return _showHidden; }
    void setShowHidden(bool on);
    bool hasChanges() const { return _hasChanges; }
    bool saving() const { return _saving; }
    int columnCount() const { return int(_shown.size()); }
    int rowCount() const { return _doc ? int(_doc->rows.size()) : 0; }
    bool allHidden() const { return _doc && !_doc->columns.isEmpty() && _shown.isEmpty(); }
    QAbstractItemModel *cells() { return &_cells; }
    QAbstractItemModel *header() { return &_header; }

    // The working copy, or nothing while no table is shown.
    const std::optional<TableDocument> &document() const { return _doc; }
    // The document column behind a shown column.
    const TableColumnDef &shownColumn(int column) const { return _doc->columns.at(_shown.at(column)); }

    // `column` counts the shown columns.
    Q_INVOKABLE void setCell(int row, int column, const QString &text);
    // A blank title keeps the old one; any other is taken as typed.
    Q_INVOKABLE void setColumnTitle(int column, const QString &title);
    Q_INVOKABLE void addColumn();
    Q_INVOKABLE void addRow();
    Q_INVOKABLE void toggleEditing() { setEditing(!_editing); }
    // Shows or leaves out the hidden columns, and says which in `notice`.
    Q_INVOKABLE void toggleShowHidden();
    Q_INVOKABLE void save();
    // The widths the shown columns' texts ask for, each within [minimum, maximum]: the longest
    // line of the title (with `markWidth` before a hidden column's) or of any cell, plus `padding`.
    Q_INVOKABLE QVariantList naturalWidths(const QFont &cellFont, const QFont &titleFont, qreal padding,
                                           qreal markWidth, qreal minimum, qreal maximum) const;

    // The Task form of save, for the tests.
    QCoro::Task<void> saveTask();

signals:
    void controllerChanged();
    void stringsChanged();
    void pathChanged();
    void statusChanged();
    void editingChanged();
    void hasChangesChanged();
    void savingChanged();
    // The set of shown columns (or their count) changed.
    void columnsChanged();
    void rowsChanged();
    // For the snack bar.
    void message(const QString &text);
    // A short hint beside the edit button.
    void notice(const QString &text);

private:
    void _attach();
    void _detach();
    void _received();
    void _take(TableDocument document);
    void _drop();
    // Which document columns are shown, from the titles and the show-hidden switch.
    void _reshow();
    void _markChanged();
    void _setHasChanges(bool on);
    QString _text(QString (AppStrings::*getter)() const, const char *fallback) const;

    QPointer<LibraryController> _controller;
    QPointer<AppStrings> _strings;
    QString _path;
    QPointer<TableDocumentHolder> _holder;
    // The folder's listing carries the watch that tells when the file changed on disk.
    QPointer<EntriesHolder> _folder;
    QMetaObject::Connection _holderConnection;

    std::optional<TableDocument> _doc;
    // The last document taken from disk or saved. Two documents are equal exactly when their
    // indented JSON is, and comparing them costs no JSON text on the UI thread.
    std::optional<TableDocument> _lastTaken;
    // Document column indexes of the shown columns, in order.
    QList<int> _shown;
    bool _loading = false;
    bool _incompatible = false;
    bool _editing = false;
    bool _showHidden = false;
    bool _hasChanges = false;
    bool _saving = false;

    TableCellsModel _cells{this};
    TableHeaderModel _header{this};
};
