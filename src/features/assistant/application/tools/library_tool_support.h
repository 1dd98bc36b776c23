#pragma once

#include "core/services/json_util.h"
#include "core/services/library_access.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <exception>
#include <optional>

class AgentToolContext;

// Helpers shared by the library tools.
namespace library_tools {

// The recurring parameter descriptions.
extern const QString pathHelp;
extern const QString destinationHelp;
extern const QStringList kindNames;

// Fails with "Introuvable : shown" when nothing is at `path`.
QCoro::Task<void> mustExist(QString path, QString shown);
// `given` resolved, once something is known to be there.
QCoro::Task<QString> existingPath(AgentToolContext &context, QString given);
QCoro::Task<bool> isFolder(QString path);
// The folder that holds `path`.
QString parentOf(const QString &path);
// A copy of the file beside it, moved to the trash, so the previous version can be restored.
QCoro::Task<void> backupToTrash(AgentToolContext &context, QString path);
QCoro::Task<QString> readNoteText(AgentToolContext &context, QString path);
// The table in its file form; fails when the file is not a table.
QCoro::Task<OrderedJson> readTableJson(AgentToolContext &context, QString path);
// The kind name equal to `text`, or nothing.
std::optional<QString> kindNamed(const QString &text);

// Tables in their file form: {"columns": [{id, title, type}], "rows": [{id, cells}]}.
QStringList columnTitles(const OrderedJson &table);
// The index of the column whose folded title is the folded text, else the n-th column.
qsizetype columnIndex(const OrderedJson &table, const QString &text);
// The index of the row a model's row number names.
qsizetype rowIndex(const OrderedJson &table, const OrderedJson &number);
OrderedJson newColumn(const QString &title);
OrderedJson newRow(const OrderedJson &table, const OrderedJson &values);
// A new table document with these columns and rows.
OrderedJson newTable(OrderedJson columns, OrderedJson rows);

// What search reads of a note or table besides its name, or empty text.
QCoro::Task<QString> searchableText(AgentToolContext &context, LibraryItem item);
// Around the first place the folded `word` occurs in `text`, or empty text.
QString snippet(const QString &text, const QString &word);

} // namespace library_tools
