/*
 * Keeps an editable copy of one table document in step with the holder that reads it, and shows it
 * to views through a cell model and a header model. Setting the controller or the path runs
 * _attach, which lets go of the old holders and copy; _received then passes each new document to
 * _take. Both models store no data and read the editor's _doc and _shown, so every structural
 * change to these sits between begin and end calls on the models. Edits change the copy and raise
 * hasChanges, and saveTask writes a snapshot of it.
 */
#include "table_editor.h"

#include "core/errors.h"
#include "core/l10n/error_text.h"
#include "core/services/detached.h"
#include "features/library/domain/library_entry.h"

#include <QFileInfo>
#include <QFontMetricsF>

#include <algorithm>

// --- models -----------------------------------------------------------------------------

TableCellsModel::TableCellsModel(TableEditor *editor) : _editor(editor) {}

int TableCellsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : _editor->rowCount();
}

int TableCellsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : _editor->columnCount();
}

QVariant TableCellsModel::data(const QModelIndex &index, int role) const
{
    Q_ASSERT(checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid));
    if (role != Qt::DisplayRole)
        return {};
    // The model column counts shown columns only, so it is mapped to a document column first. With
    // _shown {0, 2}, model column 1 reads the cell stored under the id of document column 2.
    return _editor->document()->rows.at(index.row()).cell(_editor->shownColumn(index.column()).id);
}

QHash<int, QByteArray> TableCellsModel::roleNames() const
{
    return {{Qt::DisplayRole, "display"}};
}

TableHeaderModel::TableHeaderModel(TableEditor *editor) : _editor(editor) {}

int TableHeaderModel::rowCount(const QModelIndex &parent) const
{
    // The single title row exists only while there is a document; a document whose columns are all
    // hidden still has the row, with no columns in it.
    return parent.isValid() || !_editor->hasDocument() ? 0 : 1;
}

int TableHeaderModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : _editor->columnCount();
}

QVariant TableHeaderModel::data(const QModelIndex &index, int role) const
{
    Q_ASSERT(checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid));
    const TableColumnDef &column = _editor->shownColumn(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return column.title;
    case HiddenRole:
        return isBracketColumnTitle(column.title);
    default:
        return {};
    }
}

QHash<int, QByteArray> TableHeaderModel::roleNames() const
{
    return {{Qt::DisplayRole, "display"}, {HiddenRole, "hidden"}};
}

// --- the editor -------------------------------------------------------------------------

TableEditor::TableEditor(QObject *parent) : QObject(parent) {}

TableEditor::~TableEditor()
{
    // The holders have this editor registered as an observer, so it must be released before it
    // goes away.
    _detach();
}

void TableEditor::setController(LibraryController *controller)
{
    if (controller == _controller)
        return;
    _controller = controller;
    emit controllerChanged();
    _attach();
}

void TableEditor::setStrings(AppStrings *strings)
{
    if (strings == _strings)
        return;
    _strings = strings;
    emit stringsChanged();
}

void TableEditor::setPath(const QString &path)
{
    if (path == _path)
        return;
    _path = path;
    emit pathChanged();
    _attach();
}

QString TableEditor::fileTitle() const
{
    return _path.isEmpty() ? QString() : fileBaseName(_path);
}

QString TableEditor::_text(QString (AppStrings::*getter)() const, const char *fallback) const
{
    return _strings ? (_strings->*getter)() : QString::fromUtf8(fallback);
}

void TableEditor::_detach()
{
    // Cut before the releases, so that nothing they set off can reach _received.
    disconnect(_holderConnection);
    if (_holder)
        _holder->release(this);
    if (_folder)
        _folder->release(this);
    _holder = nullptr;
    _folder = nullptr;
}

// Starts over for the current controller and path. Unsaved edits of the previous file are
// discarded, and without a controller or a path the editor stays empty and not loading.
void TableEditor::_attach()
{
    _detach();
    _drop();
    // Must be cleared before _received can run, or the edits of the old file would keep the new
    // file's document out.
    _hasChanges = false;
    _incompatible = false;
    LibraryState *state = _controller ? _controller->state() : nullptr;
    _loading = state && !_path.isEmpty();
    if (_loading) {
        _holder = state->tableDocument(_path);
        _folder = state->directory(QFileInfo(_path).path());
        // Connected before the observe calls below, so a change published while they run is not
        // missed.
        _holderConnection = connect(_holder, &StateHolder::changed, this, &TableEditor::_received);
        _folder->observe(this);
        _holder->observe(this);
    }
    emit hasChangesChanged();
    emit statusChanged();
    // A holder that was already read may have no further change to announce, so its result is
    // taken here. If observing has delivered it already, the comparison with _lastTaken makes the
    // second pass harmless.
    if (_holder && (_holder->isReady() || _holder->hasFailed()))
        _received();
}

void TableEditor::_received()
{
    if (!_holder || !(_holder->isReady() || _holder->hasFailed()))
        return;
    const bool wasLoading = _loading;
    _loading = false;
    // Unsaved changes win over whatever the disk holds now.
    if (_hasChanges) {
        if (wasLoading)
            emit statusChanged();
        return;
    }
    // A failed read becomes an empty optional, so it drops the table and sets incompatible just
    // below.
    const std::optional<TableDocument> document =
        _holder->isReady() ? _holder->value() : std::optional<TableDocument>();
    if (!document) {
        _drop();
        _incompatible = true;
        emit statusChanged();
        return;
    }
    // An equal document is not taken again: the models are not reset, and views keep their place
    // when the file is merely read again, for instance after this editor saved it.
    if (_doc && document == _lastTaken) {
        if (wasLoading)
            emit statusChanged();
        return;
    }
    _take(*document);
}

void TableEditor::_take(TableDocument document)
{
    // Both models depend on _doc and _shown, so both resets begin before either is touched and end
    // once both are consistent. The signals come last, when bound properties can read the final
    // state.
    _cells.beginResetModel();
    _header.beginResetModel();
    _doc = document;
    _lastTaken = std::move(document);
    _incompatible = false;
    _shown.clear();
    for (qsizetype i = 0; i < _doc->columns.size(); ++i)
        if (_showHidden || !isBracketColumnTitle(_doc->columns[i].title))
            _shown.append(int(i));
    _header.endResetModel();
    _cells.endResetModel();
    emit statusChanged();
    emit columnsChanged();
    emit rowsChanged();
}

// Empties the models and leaves edit mode. It does not emit statusChanged; both callers do so
// after setting their own flags.
void TableEditor::_drop()
{
    if (!_doc)
        return;
    _cells.beginResetModel();
    _header.beginResetModel();
    _doc.reset();
    _lastTaken.reset();
    _shown.clear();
    _header.endResetModel();
    _cells.endResetModel();
    // Runs after _doc is cleared, so the _reshow it may lead to returns at once instead of
    // resetting the models again.
    setEditing(false);
    emit columnsChanged();
    emit rowsChanged();
}

// Recomputes _shown and resets the models only if the list differs. Titles "Name", "[Id]", "Price"
// give {0, 2} with the switch off and {0, 1, 2} with it on. The caller emits columnsChanged.
void TableEditor::_reshow()
{
    if (!_doc)
        return;
    QList<int> shown;
    for (qsizetype i = 0; i < _doc->columns.size(); ++i)
        if (_showHidden || !isBracketColumnTitle(_doc->columns[i].title))
            shown.append(int(i));
    if (shown == _shown)
        return;
    _cells.beginResetModel();
    _header.beginResetModel();
    _shown = std::move(shown);
    _header.endResetModel();
    _cells.endResetModel();
}

void TableEditor::setEditing(bool on)
{
    // Only entering needs a document. Leaving must work without one, because _drop calls this
    // after clearing _doc.
    if (on && !_doc)
        return;
    if (on == _editing)
        return;
    _editing = on;
    emit editingChanged();
    if (!on)
        setShowHidden(false);
}

void TableEditor::setShowHidden(bool on)
{
    if (on == _showHidden)
        return;
    _showHidden = on;
    _reshow();
    // Emitted even when _shown stayed the same, because this signal also announces showHidden
    // itself.
    emit columnsChanged();
}

void TableEditor::toggleShowHidden()
{
    if (!_doc)
        return;
    setShowHidden(!_showHidden);
    emit notice(_showHidden ? _text(&AppStrings::showHiddenColumns, "Show hidden columns")
                            : _text(&AppStrings::hideHiddenColumns, "Hide masked columns"));
}

void TableEditor::_setHasChanges(bool on)
{
    if (on == _hasChanges)
        return;
    _hasChanges = on;
    emit hasChangesChanged();
}

void TableEditor::_markChanged()
{
    _setHasChanges(true);
}

void TableEditor::setCell(int row, int column, const QString &text)
{
    if (!_doc || row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return;
    const QString &id = shownColumn(column).id;
    TableRowData &data = _doc->rows[row];
    // Text that is already there is not an edit, so a field that commits its old value does not
    // raise hasChanges.
    if (data.cell(id) == text)
        return;
    data = data.withCell(id, text);
    _markChanged();
    const QModelIndex index = _cells.index(row, column);
    emit _cells.dataChanged(index, index, {Qt::DisplayRole});
}

void TableEditor::setColumnTitle(int column, const QString &title)
{
    if (!_doc || column < 0 || column >= columnCount() || title.trimmed().isEmpty())
        return;
    // Goes through _shown to the document column: with _shown {0, 2}, column 1 renames document
    // column 2.
    TableColumnDef &def = _doc->columns[_shown[column]];
    if (def.title == title)
        return;
    def.title = title;
    _markChanged();
    // The column stays in place while its title is typed, even when it turns hidden.
    const QModelIndex index = _header.index(0, column);
    // The hidden mark is derived from the title, so both roles change together.
    emit _header.dataChanged(index, index, {Qt::DisplayRole, TableHeaderModel::HiddenRole});
}

void TableEditor::addColumn()
{
    if (!_doc)
        return;
    // The number counts all document columns, hidden ones included: with three columns, one of
    // them hidden, the new title ends in 4.
    const QString title = _text(&AppStrings::columnName, "Column") + u' ' + QString::number(_doc->columns.size() + 1);
    // The insert position counts shown columns, unlike the number above. The new column goes to
    // the end of both lists, so appending its document index keeps _shown in order and an insert
    // is enough in place of a reset.
    const int at = columnCount();
    _header.beginInsertColumns({}, at, at);
    _cells.beginInsertColumns({}, at, at);
    _doc = _doc->withNewColumn(title);
    _shown.append(int(_doc->columns.size() - 1));
    _cells.endInsertColumns();
    _header.endInsertColumns();
    _markChanged();
    emit columnsChanged();
}

void TableEditor::addRow()
{
    if (!_doc)
        return;
    const int at = rowCount();
    _cells.beginInsertRows({}, at, at);
    _doc = _doc->withNewRow();
    _cells.endInsertRows();
    _markChanged();
    emit rowsChanged();
}

QVariantList TableEditor::naturalWidths(const QFont &cellFont, const QFont &titleFont, qreal padding,
                                        qreal markWidth, qreal minimum, qreal maximum) const
{
    QVariantList widths;
    if (!_doc)
        return widths;
    const QFontMetricsF cellMetrics(cellFont);
    const QFontMetricsF titleMetrics(titleFont);
    // Measures line by line, because the advance of a whole multi-line text would add its lines
    // together. Empty text gives 0.
    const auto longestLine = [](const QFontMetricsF &metrics, const QString &text) {
        qreal longest = 0;
        for (const auto &line : QStringView(text).split(u'\n'))
            longest = std::max(longest, metrics.horizontalAdvance(line.toString()));
        return longest;
    };
    for (int column = 0; column < columnCount(); ++column) {
        const TableColumnDef &def = shownColumn(column);
        qreal width = longestLine(titleMetrics, def.title) + (isBracketColumnTitle(def.title) ? markWidth : 0);
        for (const auto &row : _doc->rows)
            width = std::max(width, longestLine(cellMetrics, row.cell(def.id)));
        // Title 60 plus mark 20 makes 80; a longest cell line of 100 raises that to 100, and
        // padding 16 gives 116, kept if the limits are 50 and 300. The minimum must not exceed the
        // maximum, as std::clamp requires.
        widths.append(std::clamp(width + padding, minimum, maximum));
    }
    return widths;
}

void TableEditor::save()
{
    // saveTask reports failed writes itself, so this handler is for errors that escape it.
    runDetached(this, saveTask(), [this](const AppError &error) {
        emit message(_strings ? _strings->errorText(error.kind()) : QStringLiteral("Something went wrong."));
    });
}

QCoro::Task<void> TableEditor::saveTask()
{
    // One save runs at a time; a call made during another returns without queuing.
    if (!_doc || _saving)
        co_return;
    // The editor, controller and strings may be destroyed while the write is awaited, hence the
    // guarded pointers. The path, document and success text are copied now, so later edits do not
    // alter what is being written.
    const QPointer<TableEditor> self(this);
    const QPointer<LibraryController> controller = _controller;
    const QPointer<AppStrings> strings = _strings;
    const QString path = _path;
    const TableDocument saved = *_doc;
    const QString done = _text(&AppStrings::noteSaved, "Note saved.");
    _saving = true;
    emit savingChanged();
    try {
        // Thrown inside the try so that a missing controller ends like a failed write, with saving
        // reset and a message shown.
        if (!controller)
            throw AppError(QStringLiteral("no library"));
        co_await controller->saveTable(path, saved);
    } catch (...) {
        // Uses the local pointer to the strings, not the member, since the editor may be gone by
        // now.
        const QString failure = handledErrorText(strings.data(), "Saving a table");
        if (self) {
            self->_saving = false;
            emit self->savingChanged();
            emit self->message(failure);
        }
        co_return;
    }
    if (!self || !_doc)
        co_return;
    // Remembering what was written lets _received recognise the same document when it comes back
    // from disk.
    _lastTaken = saved;
    _saving = false;
    emit savingChanged();
    // What was typed while the file was being written is still unsaved.
    _setHasChanges(*_doc != saved);
    setEditing(false);
    // Needed besides setEditing, which returns early, leaving the switch alone, when edit mode was
    // already off.
    setShowHidden(false);
    emit message(done);
}
