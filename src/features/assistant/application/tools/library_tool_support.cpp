/*
 * Holds the helpers the library tools share: path checks, note and table reading, column and row
 * lookup, table building and the text side of search. Helpers called for a specific item turn bad
 * input into a ToolError with a message for the user, while the search helper answers with empty
 * text so that one unreadable file does not stop a search. Tables are JSON objects whose rows
 * store cells by column id, so positions and titles are translated through the column list.
 */
#include "features/assistant/application/tools/library_tool_support.h"

#include "core/errors.h"
#include "core/formatting/search_fold.h"
#include "core/services/file_names.h"
#include "core/services/on_worker.h"
#include "features/assistant/application/tools/agent_tool_context.h"
#include "features/assistant/domain/tool_args.h"
#include "features/assistant/domain/tool_error.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>

namespace library_tools {

const QString pathHelp =
    QStringLiteral("Chemin relatif au dossier de travail (ex. \"Clients/Ana/brief.md\"); \"\" = racine.");
// Must stay below pathHelp: it is built from it, and globals in one source file are initialised in
// order of definition.
const QString destinationHelp = QStringLiteral("Dossier de destination. ") + pathHelp;
const QStringList kindNames{QStringLiteral("folder"), QStringLiteral("note"),  QStringLiteral("image"),
                            QStringLiteral("video"),  QStringLiteral("table"), QStringLiteral("other")};

namespace {

// Notes and tables larger than this are not searched in.
constexpr qint64 maxSearchedBytes = 2 * 1024 * 1024;

QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Returns a reference either into the table, which must outlive it, or to the static empty array,
// so callers can loop without checking for a missing or wrongly typed key.
const OrderedJson &arrayAt(const OrderedJson &table, const char *key)
{
    static const OrderedJson empty = OrderedJson::array();
    const auto it = table.find(key);
    return it != table.end() && it->is_array() ? *it : empty;
}

QString textAt(const OrderedJson &object, const char *key)
{
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? fromJsonString(*it) : QString();
}

} // namespace

QCoro::Task<void> mustExist(QString path, QString shown)
{
    auto checking = onWorker([path] { return QFileInfo::exists(path); });
    if (!(co_await std::move(checking)).take())
        throw ToolError(QStringLiteral("Introuvable : ") + shown);
}

// Resolves first and then checks the disk, so callers get a path that existed at that moment.
QCoro::Task<QString> existingPath(AgentToolContext &context, QString given)
{
    QString path = co_await context.resolve(given);
    co_await mustExist(path, given);
    co_return path;
}

QCoro::Task<bool> isFolder(QString path)
{
    auto checking = onWorker([path] { return QFileInfo(path).isDir(); });
    co_return (co_await std::move(checking)).take();
}

QString parentOf(const QString &path)
{
    return QFileInfo(path).path();
}

// Trashes a duplicate and leaves the original in place, so a caller can then change the file while
// its earlier content sits in the trash.
QCoro::Task<void> backupToTrash(AgentToolContext &context, QString path)
{
    LibraryAccess &library = context.library();
    const QString copy = co_await library.duplicate(path);
    co_await library.moveToTrash(copy, parentOf(copy));
}

QCoro::Task<QString> readNoteText(AgentToolContext &context, QString path)
{
    LibraryAccess &library = context.library();
    // Tells a failed read from an empty note: an empty note still sets the value and is returned
    // normally.
    std::optional<QString> text;
    try {
        text = co_await library.readNote(path);
    } catch (...) {
    }
    if (!text)
        throw ToolError(QStringLiteral("Lecture impossible : ") + lastPathComponent(path));
    co_return *text;
}

QCoro::Task<OrderedJson> readTableJson(AgentToolContext &context, QString path)
{
    LibraryAccess &library = context.library();
    auto reading = library.readTable(path);
    std::optional<OrderedJson> table = co_await std::move(reading);
    // An empty result means the file is not a table. Exceptions from the read are not caught here,
    // unlike in readNoteText().
    if (!table)
        throw ToolError(QStringLiteral("Ce fichier n'est pas un tableau Tolvane : ") + context.rel(path));
    co_return std::move(*table);
}

// The match is exact and case-sensitive: "note" is accepted, "Note" gives nothing.
std::optional<QString> kindNamed(const QString &text)
{
    if (kindNames.contains(text))
        return text;
    return std::nullopt;
}

QStringList columnTitles(const OrderedJson &table)
{
    QStringList titles;
    // A column without a title still adds an empty string, so that an index in this list is also
    // the column's index.
    for (const auto &column : arrayAt(table, "columns"))
        titles.append(textAt(column, "title"));
    return titles;
}

// Tries titles first and a 1-based number second. With the titles "Nom" and "1", the text "1"
// gives index 1 by title, while "2" gives index 1 by number. Among equal titles the first wins.
qsizetype columnIndex(const OrderedJson &table, const QString &text)
{
    const QStringList titles = columnTitles(table);
    const QString wanted = foldForSearch(text.trimmed());
    for (qsizetype i = 0; i < titles.size(); ++i)
        if (foldForSearch(titles[i].trimmed()) == wanted)
            return i;
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (ok && n >= 1 && n <= titles.size())
        return n - 1;
    throw ToolError(QStringLiteral("Colonne inconnue : ") + text + QStringLiteral(" (colonnes : ") +
                    titles.join(QStringLiteral(", ")) + QStringLiteral(")"));
}

qsizetype rowIndex(const OrderedJson &table, const OrderedJson &number)
{
    // A value that is not an integer falls back to 0 and so to index -1, which the range test
    // rejects. In a table of three rows, 3 gives index 2 and 4 is refused.
    const qint64 index = ToolArgs::integerOf(number).value_or(0) - 1;
    if (index < 0 || index >= qint64(arrayAt(table, "rows").size()))
        throw ToolError(QStringLiteral("Ligne inexistante : ") + ToolArgs::textOf(number));
    return qsizetype(index);
}

OrderedJson newColumn(const QString &title)
{
    return OrderedJson{{"id", toJsonString(newId())}, {"title", toJsonString(title)}, {"type", "text"}};
}

// Values are matched to columns by position, and each column gets a cell. Short lists and nulls
// are filled with empty text and extra values are ignored: three columns with "x", null give "x",
// "", "".
OrderedJson newRow(const OrderedJson &table, const OrderedJson &values)
{
    OrderedJson cells = OrderedJson::object();
    const auto &columns = arrayAt(table, "columns");
    for (size_t i = 0; i < columns.size(); ++i) {
        const bool given = values.is_array() && i < values.size() && !values[i].is_null();
        cells[toJsonString(textAt(columns[i], "id"))] = toJsonString(given ? ToolArgs::textOf(values[i]) : QString());
    }
    return OrderedJson{{"id", toJsonString(newId())}, {"cells", std::move(cells)}};
}

OrderedJson newTable(OrderedJson columns, OrderedJson rows)
{
    OrderedJson table = OrderedJson::object();
    table["type"] = "tolvane.table";
    table["version"] = 1;
    table["columns"] = std::move(columns);
    table["rows"] = std::move(rows);
    return table;
}

QCoro::Task<QString> searchableText(AgentToolContext &context, LibraryItem item)
{
    const bool note = item.kind == QLatin1String("note");
    // Other kinds and oversized files are skipped before any read; a file of exactly 2 MiB is
    // still searched.
    if ((!note && item.kind != QLatin1String("table")) || item.size > maxSearchedBytes)
        co_return QString();
    LibraryAccess &library = context.library();
    try {
        if (note)
            co_return co_await library.readNote(item.path);
        auto reading = library.readTable(item.path);
        const std::optional<OrderedJson> table = co_await std::move(reading);
        if (!table)
            co_return QString();
        QStringList words = columnTitles(*table);
        for (const auto &row : arrayAt(*table, "rows"))
            if (const auto cells = row.find("cells"); cells != row.end() && cells->is_object())
                for (const auto &[id, value] : cells->items())
                    words.append(ToolArgs::textOf(value));
        co_return words.join(u' ');
    } catch (...) {
    }
    co_return QString();
}

// The word must already be folded, because it is looked up in the folded text; the position found
// is then used on the original text so that the excerpt keeps its accents and case.
QString snippet(const QString &text, const QString &word)
{
    const QString folded = foldForSearch(text);
    const qsizetype at = folded.indexOf(word);
    // The empty word needs its own test, as indexOf() would report it at position 0.
    if (word.isEmpty() || at < 0)
        return QString();
    // Folding keeps one unit per unit for the French letters; clamp for any other case.
    const qsizetype start = std::clamp<qsizetype>(at - 60, 0, text.size());
    // A five-letter word at 100 in a text of 1000 gives 40 to 185, with an ellipsis on both sides;
    // at position 10 the start is held at 0 and the leading ellipsis is dropped.
    const qsizetype end = std::clamp<qsizetype>(at + word.size() + 80, start, text.size());
    QString piece = text.mid(start, end - start);
    piece.replace(u'\n', u' ');
    if (start > 0)
        piece.prepend(QStringLiteral("…"));
    if (end < text.size())
        piece.append(QStringLiteral("…"));
    return piece;
}

} // namespace library_tools
