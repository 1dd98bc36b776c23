/*
 * Carries out the assistant's changes to the user's library: notes, tables, folders, tags,
 * favourites and the trash. A handler reads its arguments, resolves the paths it is given through
 * the context, calls LibraryAccess and answers in JSON. editNote and editTable may put a backup in
 * the trash, and do so before they save, so that order must hold. The builders near the end tie a
 * handler to its schema and, for three of them, to a confirmation text made from the arguments
 * alone. libraryTools then gathers these builders and the reading ones into one list.
 */
#include "core/formatting/search_fold.h"
#include "core/services/file_names.h"
#include "features/assistant/application/tools/agent_tool_context.h"
#include "features/assistant/application/tools/library_tool_support.h"
#include "features/assistant/application/tools/library_tools.h"
#include "features/assistant/domain/tool_error.h"
#include "features/assistant/domain/tool_schema_helpers.h"

#include <QSet>

#include <algorithm>
#include <exception>

namespace library_tools {

namespace {

// A required list: fails like a missing text when it holds nothing.
QStringList requiredStrings(const ToolArgs &args, const char *key)
{
    // Used where an empty list would let a handler report success without doing anything: paths to
    // move, mark or trash, sources to import, ids to restore. setTags does not use it, since an
    // empty list has a meaning there.
    const QStringList list = args.strings(key);
    if (list.isEmpty())
        throw ToolError(QStringLiteral("Paramètre manquant : ") + QLatin1String(key));
    return list;
}

QString lowerExtension(const QString &path)
{
    // The result is compared with entries such as ".md", dot included, so a file named NOTE.MD
    // still counts as a note.
    return fileExtension(path).toLower();
}

// The arguments are taken by value because a coroutine keeps such parameters in its own frame,
// where they stay valid across each co_await. The context is a reference, so it must outlive the
// whole call. The other handlers rely on the same two rules.
QCoro::Task<ToolResult> createNote(ToolArgs args, AgentToolContext &context)
{
    // Title and content are read before any folder is made, so a call refused for one of them
    // leaves the library as it was.
    const QString title = args.str("title");
    const QString content = args.str("content");
    const QString folder = co_await context.resolve(args.text("folder"));
    LibraryAccess &library = context.library();
    // The folder has to exist before the note is created in it. The path reported is the one
    // createNote returns rather than one built from the title, because the name may be changed to
    // stay unique.
    co_await library.makeFolders(folder);
    const QString created = co_await library.createNote(folder, content, title);
    co_return OrderedJson{{"created", toJsonString(context.rel(created))}};
}

// Builds the complete new text in memory from the old text and the given content, then writes it
// once through saveNote.
QCoro::Task<ToolResult> editNote(ToolArgs args, AgentToolContext &context)
{
    const QString given = args.str("path");
    const QString content = args.str("content");
    // Append and prepend are matched by their exact text and any other value takes the last branch
    // below, so replace is both the default and what an unlisted mode does.
    const QString mode = args.optStr("mode").value_or(QStringLiteral("replace"));
    const QString path = co_await existingPath(context, given);
    static const QStringList noteExtensions{QStringLiteral(".md"), QStringLiteral(".markdown"), QStringLiteral(".txt")};
    // Tested before the read, so another kind of file is refused before its content is loaded or
    // overwritten.
    if (!noteExtensions.contains(lowerExtension(path)))
        throw ToolError(QStringLiteral("Ce fichier n'est pas une note."));
    const QString old = co_await readNoteText(context, path);
    QString text;
    bool backedUp = false;
    // With no old text there is nothing to join or to back up, so the three modes all store the
    // content as it stands, without an extra line break. The mode is still reported as it was
    // given.
    if (old.isEmpty()) {
        text = content;
    } else if (mode == QLatin1String("append")) {
        // A line break is added just when the old text does not end with one: old text "a" and
        // content "b" become two lines whether or not "a" already closed its line.
        text = old + (old.endsWith(u'\n') ? QString() : QStringLiteral("\n")) + content;
    } else if (mode == QLatin1String("prepend")) {
        text = content + u'\n' + old;
    } else {
        text = content;
        // Old text made of white space alone is replaced without a backup. Otherwise the copy is
        // made while the file still holds the old text, and if the backup throws, saveNote is not
        // reached and the note keeps its content.
        if (!old.trimmed().isEmpty()) {
            co_await backupToTrash(context, path);
            backedUp = true;
        }
    }
    co_await context.library().saveNote(path, text);
    OrderedJson result = OrderedJson::object();
    result["saved"] = toJsonString(context.rel(path));
    result["mode"] = toJsonString(mode);
    // The key is present just when a backup was made, so the answer does not promise an older
    // version that is not in the trash.
    if (backedUp)
        result["previous_version"] = "dans la corbeille";
    co_return result;
}

// Completes the whole document in memory first, so a bad column list or row fails before any
// folder or file is created.
QCoro::Task<ToolResult> createTable(ToolArgs args, AgentToolContext &context)
{
    const QString name = args.str("name");
    OrderedJson columns = OrderedJson::array();
    // Blank titles are dropped before the count is checked. A list that holds nothing but blanks
    // therefore ends in the error below and not in a table without columns.
    for (const QString &title : args.strings("columns"))
        if (!title.trimmed().isEmpty())
            columns.push_back(newColumn(title.trimmed()));
    if (columns.empty())
        throw ToolError(QStringLiteral("Au moins une colonne."));
    OrderedJson table = newTable(std::move(columns), OrderedJson::array());
    // newRow is handed the table with its columns already in place, so the columns must be set
    // before the first row is added. Entries that are not arrays are skipped without an error,
    // which means the row count in the result can be lower than the number of entries sent.
    for (const auto &values : args.list("rows"))
        if (values.is_array())
            table["rows"].push_back(newRow(table, values));
    const QString folder = co_await context.resolve(args.text("folder"));
    LibraryAccess &library = context.library();
    co_await library.makeFolders(folder);
    const QString created = co_await library.createTable(folder, name, table);
    co_return OrderedJson{{"created", toJsonString(context.rel(created))}, {"rows", table["rows"].size()}};
}

// Applies one edit_table action to `table`; true when the old version must go to the trash
// first. Every check runs before anything is changed.
bool applyTableAction(OrderedJson &table, const QString &action, const ToolArgs &args)
{
    // Both are references into the caller's document, so the changes below land in it directly.
    // The two keys are expected to be there already, as they are in the file form of a table.
    OrderedJson &columns = table["columns"];
    OrderedJson &rows = table["rows"];
    if (action == QLatin1String("add_rows")) {
        for (const auto &values : args.list("rows"))
            if (values.is_array())
                rows.push_back(newRow(table, values));
        return false;
    }
    if (action == QLatin1String("update_cells")) {
        // Updates are applied in the order given, so two of them for the same cell leave the later
        // value.
        for (const auto &update : args.list("updates")) {
            // The lambda returns a reference, so the null it falls back on has to live outside it;
            // a temporary would be gone by the time it is read. An update that is not an object
            // gives null for its three keys.
            const OrderedJson none;
            const auto field = [&](const char *key) -> const OrderedJson & {
                return update.is_object() && update.contains(key) ? update[key] : none;
            };
            const qsizetype row = rowIndex(table, field("row"));
            const qsizetype column = columnIndex(table, ToolArgs::textOf(field("column")));
            const OrderedJson &value = field("value");
            // Cells are keyed by the column's id, not by its title or position. Row number 2 with
            // the column "Prix" thus reaches rows[1], then the cell under the id of "Prix", which
            // is created if that row had none.
            const std::string id = columns[size_t(column)]["id"].get<std::string>();
            // A null or absent value empties the cell. Anything else is stored as text, whatever
            // its JSON type, so cells keep a single type.
            rows[size_t(row)]["cells"][id] = toJsonString(value.is_null() ? QString() : ToolArgs::textOf(value));
        }
        return false;
    }
    if (action == QLatin1String("delete_rows")) {
        // All the numbers are turned into indexes while the rows are still complete, so each
        // refers to the table as the model saw it. Deleting on the way would shift the later ones.
        // A number given twice counts once.
        QSet<qsizetype> doomed;
        for (const auto &number : args.list("row_numbers"))
            doomed.insert(rowIndex(table, number));
        // Copies the rows to keep, in their order. With three rows and the numbers 1 and 3, the
        // set holds 0 and 2, so just the row at index 1 remains.
        OrderedJson kept = OrderedJson::array();
        for (size_t i = 0; i < rows.size(); ++i)
            if (!doomed.contains(qsizetype(i)))
                kept.push_back(rows[i]);
        rows = std::move(kept);
        return true;
    }
    if (action == QLatin1String("add_column")) {
        // Existing rows are left alone: they have no cell under the new column's id until an
        // update writes one.
        columns.push_back(newColumn(args.str("column").trimmed()));
        return false;
    }
    if (action == QLatin1String("rename_column")) {
        const qsizetype column = columnIndex(table, args.str("column"));
        // The id stays the same, so the cells already stored under it follow the column to its new
        // title without any change to the rows.
        columns[size_t(column)]["title"] = toJsonString(args.str("new_name").trimmed());
        return false;
    }
    if (action == QLatin1String("delete_column")) {
        const qsizetype column = columnIndex(table, args.str("column"));
        if (columns.size() == 1)
            throw ToolError(QStringLiteral("Un tableau garde au moins une colonne."));
        // The id is copied out before the erase because the column that holds it is about to go.
        // It is then needed to drop the matching cell from each row; without that loop the rows
        // would keep values under an id that belongs to no column.
        const std::string id = columns[size_t(column)]["id"].get<std::string>();
        columns.erase(size_t(column));
        for (auto &row : rows)
            row["cells"].erase(id);
        return true;
    }
    // Actions are matched by exact text, and nothing has been changed when this point is reached.
    throw ToolError(QStringLiteral("Action inconnue : ") + action);
}

QCoro::Task<ToolResult> editTable(ToolArgs args, AgentToolContext &context)
{
    const QString given = args.str("path");
    const QString action = args.str("action");
    const QString path = co_await existingPath(context, given);
    // The action works on this copy in memory. If it throws half way, say on the third of five
    // updates, the first two disappear with the copy, because neither the backup nor saveTable is
    // reached.
    OrderedJson table = co_await readTableJson(context, path);
    // At this point the file on disk still holds the old version, which is the one to keep. With
    // the save first, the copy in the trash would be of the new table. Just delete_rows and
    // delete_column ask for this backup.
    if (applyTableAction(table, action, args))
        co_await backupToTrash(context, path);
    co_await context.library().saveTable(path, table);
    co_return OrderedJson{{"saved", toJsonString(context.rel(path))},
                          {"columns", table["columns"].size()},
                          {"rows", table["rows"].size()}};
}

QCoro::Task<ToolResult> createFolder(ToolArgs args, AgentToolContext &context)
{
    const QString name = args.str("name");
    const QString parent = co_await context.resolve(args.text("parent"));
    LibraryAccess &library = context.library();
    // The parent chain comes first and createFolder then adds the last level. For the parent "A/B"
    // and the name "C", B has to be there before C can be created inside it.
    co_await library.makeFolders(parent);
    const QString created = co_await library.createFolder(parent, name);
    co_return OrderedJson{{"created", toJsonString(context.rel(created))}};
}

QCoro::Task<ToolResult> renameItem(ToolArgs args, AgentToolContext &context)
{
    const QString given = args.str("path");
    const QString newName = args.str("new_name");
    const QString path = co_await context.resolve(given);
    // The test uses the resolved path, not the text given, so any spelling that resolves to the
    // root is refused.
    if (path == context.root())
        throw ToolError(QStringLiteral("La racine ne peut pas être renommée."));
    co_await mustExist(path, given);
    // LibraryAccess receives the item's folder along with its path, here and in the move,
    // favourite, tag and trash calls. The answer uses the path that rename returns, since that is
    // where the item is now.
    const QString renamed = co_await context.library().rename(path, newName, parentOf(path));
    co_return OrderedJson{{"renamed", toJsonString(context.rel(renamed))}};
}

// Either step may throw; moveItems turns that into an entry in its list of failures.
QCoro::Task<void> moveOne(AgentToolContext &context, QString given, QString destination)
{
    const QString path = co_await existingPath(context, given);
    co_await context.library().move(path, destination, parentOf(path));
}

QCoro::Task<ToolResult> moveItems(ToolArgs args, AgentToolContext &context)
{
    const QStringList paths = requiredStrings(args, "paths");
    const QString destination = co_await context.resolve(args.str("destination"));
    // Made once, before the loop, so the items have somewhere to go. The folder stays even if each
    // move then fails.
    co_await context.library().makeFolders(destination);
    QStringList moved;
    OrderedJson failed = OrderedJson::object();
    for (const QString &given : paths) {
        // A failure is held for its own item, so one bad path does not stop the rest. The variable
        // is declared inside the loop and so starts empty for each path; otherwise one error would
        // mark the later paths as failed too.
        std::exception_ptr error;
        try {
            co_await moveOne(context, given, destination);
        } catch (...) {
            error = std::current_exception();
        }
        // Paths are reported as the model wrote them, which lets it match them with its request.
        // As failures are keyed by path, one that fails twice appears once.
        if (error)
            failed[toJsonString(given)] = toJsonString(toolErrorText(error));
        else
            moved.append(given);
    }
    OrderedJson result{{"destination", toJsonString(context.rel(destination))}, {"moved", textList(moved)}};
    if (!failed.empty())
        result["failed"] = std::move(failed);
    co_return result;
}

QCoro::Task<ToolResult> duplicateItem(ToolArgs args, AgentToolContext &context)
{
    const QString given = args.str("path");
    const QString path = co_await existingPath(context, given);
    const QString copy = co_await context.library().duplicate(path);
    co_return OrderedJson{{"copy", toJsonString(context.rel(copy))}};
}

QCoro::Task<ToolResult> importFiles(ToolArgs args, AgentToolContext &context)
{
    const QStringList given = requiredStrings(args, "sources");
    const QString destination = co_await context.resolve(args.text("destination"));
    QStringList sources;
    // sources[i] is given[i] after resolving. The loop over failures below depends on both lists
    // keeping the same length and order.
    for (const QString &source : given)
        sources.append(co_await context.resolve(source, true));
    const QStringList skipped = co_await context.library().importPaths(destination, sources, args.flag("move"));
    QStringList failed;
    // importPaths reports what it skipped by resolved path, and the index leads back to the text
    // the model sent. With three sources and one skipped, failed holds one entry and imported is 3
    // - 1 = 2.
    for (qsizetype i = 0; i < sources.size(); ++i)
        if (skipped.contains(sources[i]))
            failed.append(given[i]);
    OrderedJson result{{"destination", toJsonString(context.rel(destination))},
                       {"imported", sources.size() - failed.size()}};
    if (!failed.isEmpty())
        result["failed"] = textList(failed);
    co_return result;
}

std::optional<QString> confirmImport(const ToolArgs &args, const AgentToolContext &)
{
    // A plain copy leaves the originals where they are, so there is no question to put to the
    // user.
    if (!args.flag("move"))
        return std::nullopt;
    return QStringLiteral("Importer en DÉPLAÇANT (les originaux seront supprimés de leur emplacement) :\n") +
           args.strings("sources").join(u'\n');
}

QCoro::Task<ToolResult> setFavorite(ToolArgs args, AgentToolContext &context)
{
    const QStringList paths = requiredStrings(args, "paths");
    const bool favorite = args.flag("favorite", true);
    QStringList items;
    // There is no catch here, unlike in moveItems: the first path that fails ends the call, and
    // the paths before it have already been changed.
    for (const QString &given : paths) {
        const QString path = co_await existingPath(context, given);
        co_await context.library().setFavorite(path, favorite, parentOf(path));
        items.append(context.rel(path));
    }
    co_return OrderedJson{{"favorite", favorite}, {"items", textList(items)}};
}

// Computes the complete list to store, since setTags hands the library a full list and not a
// difference. The order of the tags is preserved.
QStringList newTags(const QString &mode, const QStringList &current, const QStringList &given)
{
    QStringList tags;
    // Adding compares the exact text, so "Projet" and "projet" count as two tags. A tag that is
    // already present keeps its place.
    if (mode == QLatin1String("add")) {
        tags = current;
        for (const QString &tag : given)
            if (!tags.contains(tag))
                tags.append(tag);
    } else if (mode == QLatin1String("remove")) {
        // Removal compares folded text, so asking to remove "projet" takes away "Projet" as well.
        // A tag the item does not have is ignored.
        QSet<QString> removed;
        for (const QString &tag : given)
            removed.insert(foldForSearch(tag));
        for (const QString &tag : current)
            if (!removed.contains(foldForSearch(tag)))
                tags.append(tag);
    } else {
        // Set, and any unlisted mode, disregards the current tags and takes the given ones, each
        // of them once.
        for (const QString &tag : given)
            if (!tags.contains(tag))
                tags.append(tag);
    }
    return tags;
}

QCoro::Task<ToolResult> setTags(ToolArgs args, AgentToolContext &context)
{
    const QString given = args.str("path");
    // Presence is tested instead of content because an empty list is a valid request: in set mode
    // it clears the item's tags.
    if (!args.has("tags"))
        throw ToolError(QStringLiteral("Paramètre manquant : tags"));
    QStringList tags;
    for (const QString &tag : args.strings("tags"))
        if (!tag.trimmed().isEmpty())
            tags.append(tag.trimmed());
    const QString mode = args.optStr("mode").value_or(QStringLiteral("set"));
    const QString path = co_await existingPath(context, given);
    LibraryAccess &library = context.library();
    QStringList current;
    // The stored tags are read just for the two modes that build on them; newTags does not look at
    // them otherwise.
    if (mode == QLatin1String("add") || mode == QLatin1String("remove"))
        current = (co_await library.itemAt(path)).tags;
    const QStringList result = newTags(mode, current, tags);
    co_await library.setTags(path, result, parentOf(path));
    co_return OrderedJson{{"path", toJsonString(context.rel(path))}, {"tags", textList(result)}};
}

QCoro::Task<void> trashOne(AgentToolContext &context, QString given)
{
    const QString path = co_await context.resolve(given);
    // Tested on the resolved path and before the move, so any spelling that resolves to the root
    // is refused. moveToTrash then lists that path as a failure and goes on with the others.
    if (path == context.root())
        throw ToolError(QStringLiteral("La racine ne peut pas être supprimée."));
    co_await mustExist(path, given);
    co_await context.library().moveToTrash(path, parentOf(path));
}

QCoro::Task<ToolResult> moveToTrash(ToolArgs args, AgentToolContext &context)
{
    const QStringList paths = requiredStrings(args, "paths");
    // The result is not needed here. If this call throws, it does so outside the loop's catch, so
    // the whole request fails at once and the paths are not listed one by one under failed.
    context.library();
    QStringList trashed;
    OrderedJson failed = OrderedJson::object();
    for (const QString &given : paths) {
        std::exception_ptr error;
        try {
            co_await trashOne(context, given);
        } catch (...) {
            error = std::current_exception();
        }
        if (error)
            failed[toJsonString(given)] = toJsonString(toolErrorText(error));
        else
            trashed.append(given);
    }
    OrderedJson result{{"trashed", textList(trashed)}};
    if (!failed.empty())
        result["failed"] = std::move(failed);
    co_return result;
}

// Shows the paths as the model gave them, since the text is built from the arguments before
// anything is resolved.
std::optional<QString> confirmTrash(const ToolArgs &args, const AgentToolContext &)
{
    QStringList lines;
    for (const QString &path : args.strings("paths"))
        lines.append(QStringLiteral("• ") + path);
    return QStringLiteral("Mettre à la corbeille :\n") + lines.join(u'\n');
}

QCoro::Task<ToolResult> restoreFromTrash(ToolArgs args, AgentToolContext &context)
{
    const QStringList ids = requiredStrings(args, "ids");
    LibraryAccess &library = context.library();
    // Ids are handled one after the other and the first failure ends the call. Reaching the answer
    // therefore means that none threw, which is why the number of ids can serve as the count.
    for (const QString &id : ids)
        co_await library.restoreFromTrash(id);
    co_return OrderedJson{{"restored", ids.size()}};
}

QCoro::Task<ToolResult> deleteForever(ToolArgs args, AgentToolContext &context)
{
    LibraryAccess &library = context.library();
    // The flag wins over any ids sent with it. Neither parameter is required: with no flag and no
    // ids, nothing is deleted and the count is 0.
    if (args.flag("all")) {
        co_await library.emptyTrash();
        co_return OrderedJson{{"emptied", true}};
    }
    const QStringList ids = args.strings("ids");
    for (const QString &id : ids)
        co_await library.deleteForever(id);
    co_return OrderedJson{{"deleted", ids.size()}};
}

std::optional<QString> confirmDeleteForever(const ToolArgs &args, const AgentToolContext &)
{
    // The flag is tested first, in the same order as in deleteForever, so that the question
    // matches what will happen when both the flag and ids are sent. Changing one order without the
    // other would have the user approve something else.
    if (args.flag("all"))
        return QStringLiteral("Vider DÉFINITIVEMENT toute la corbeille ? Action irréversible.");
    return QStringLiteral("Supprimer DÉFINITIVEMENT ") + QString::number(args.strings("ids").size()) +
           QStringLiteral(" élément(s) de la corbeille ? Action irréversible.");
}

OrderedJson rowsParameter(const QString &description)
{
    // A list of lists of text: the outer one holds the rows, the inner one the values of a row.
    return sList(description, sList(QStringLiteral("Valeurs"), OrderedJson{{"type", "string"}}));
}

} // namespace

// The fields come in the order name, label, description, parameters, required names, handler and,
// for some tools, confirmation. The keys of the parameters must be spelled exactly as the handler
// reads them from its arguments.
AgentTool createNoteTool()
{
    return {QStringLiteral("create_note"), QStringLiteral("Création de la note"),
            QStringLiteral("Crée une note Markdown (.md) dans un dossier. Le nom est rendu unique automatiquement."),
            OrderedJson{{"folder", sStr(destinationHelp)},
                        {"title", sStr(QStringLiteral("Titre = nom du fichier, sans extension."))},
                        {"content", sStr(QStringLiteral("Texte de la note (Markdown)."))}},
            {QStringLiteral("title"), QStringLiteral("content")}, &createNote};
}

AgentTool editNoteTool()
{
    // The three modes listed here are the ones editNote tells apart. Mode is left out of the
    // required names because the handler falls back on replace.
    return {QStringLiteral("edit_note"), QStringLiteral("Modification de la note"),
            QStringLiteral("Modifie le texte d'une note : remplacer tout, ajouter à la fin ou au début. En mode "
                           "replace, l’ancienne version est conservée dans la corbeille."),
            OrderedJson{{"path", sStr(pathHelp)},
                        {"content", sStr(QStringLiteral("Nouveau texte (ou texte à ajouter)."))},
                        {"mode", sStr(QStringLiteral("Défaut replace."),
                                      {QStringLiteral("replace"), QStringLiteral("append"), QStringLiteral("prepend")})}},
            {QStringLiteral("path"), QStringLiteral("content")}, &editNote};
}

AgentTool createTableTool()
{
    return {QStringLiteral("create_table"), QStringLiteral("Création du tableau"),
            QStringLiteral("Crée un tableau. Une colonne dont le titre est entre crochets, ex. \"[Mot de passe]\", est "
                           "masquée par défaut dans l’app."),
            OrderedJson{{"folder", sStr(destinationHelp)},
                        {"name", sStr(QStringLiteral("Nom du tableau (sans extension)."))},
                        {"columns", sStrList(QStringLiteral("Titres des colonnes."))},
                        {"rows", rowsParameter(QStringLiteral(
                                     "Lignes : chaque ligne est la liste des valeurs dans l'ordre des colonnes."))}},
            {QStringLiteral("name"), QStringLiteral("columns")}, &createTable};
}

AgentTool editTableTool()
{
    // The shape of one entry of updates, with the three keys that applyTableAction reads. Column
    // is text so that it can carry either a title or a number.
    const OrderedJson update = sObj(OrderedJson{{"row", sInt(QStringLiteral("Numéro de ligne (1 = première)."))},
                                                {"column", sStr(QStringLiteral("Titre (ou numéro) de colonne."))},
                                                {"value", sStr(QStringLiteral("Nouvelle valeur."))}},
                                    {QStringLiteral("row"), QStringLiteral("column"), QStringLiteral("value")});
    // Just path and action are required, because the other parameters each serve some of the
    // actions. applyTableAction reads those its action needs. A new action has to be added both to
    // the list here and to that function.
    return {QStringLiteral("edit_table"), QStringLiteral("Modification du tableau"),
            QStringLiteral("Modifie un tableau existant. Actions : add_rows (rows), update_cells (updates : [{row, "
                           "column, value}]), delete_rows (row_numbers), add_column (column), rename_column (column, "
                           "new_name), delete_column (column). Les suppressions gardent l’ancienne version dans la "
                           "corbeille."),
            OrderedJson{{"path", sStr(pathHelp)},
                        {"action", sStr(QStringLiteral("Action."),
                                        {QStringLiteral("add_rows"), QStringLiteral("update_cells"),
                                         QStringLiteral("delete_rows"), QStringLiteral("add_column"),
                                         QStringLiteral("rename_column"), QStringLiteral("delete_column")})},
                        {"rows", rowsParameter(QStringLiteral("Pour add_rows : valeurs dans l’ordre des colonnes."))},
                        {"updates", sList(QStringLiteral("Pour update_cells."), update)},
                        {"row_numbers", sList(QStringLiteral("Pour delete_rows."), OrderedJson{{"type", "integer"}})},
                        {"column", sStr(QStringLiteral("Titre (ou numéro) de colonne."))},
                        {"new_name", sStr(QStringLiteral("Pour rename_column."))}},
            {QStringLiteral("path"), QStringLiteral("action")}, &editTable};
}

AgentTool createFolderTool()
{
    // The parents promised in the description are made by the makeFolders call in createFolder.
    // Without a parent, the handler resolves whatever args.text gives for the missing key.
    return {QStringLiteral("create_folder"), QStringLiteral("Création du dossier"),
            QStringLiteral("Crée un dossier (et ses parents si besoin)."),
            OrderedJson{{"parent", sStr(QStringLiteral("Dossier parent. ") + pathHelp)},
                        {"name", sStr(QStringLiteral("Nom du nouveau dossier."))}},
            {QStringLiteral("name")}, &createFolder};
}

AgentTool renameItemTool()
{
    return {QStringLiteral("rename_item"), QStringLiteral("Renommage"),
            QStringLiteral("Renomme un fichier ou un dossier (l'extension est conservée)."),
            OrderedJson{{"path", sStr(pathHelp)}, {"new_name", sStr(QStringLiteral("Nouveau nom."))}},
            {QStringLiteral("path"), QStringLiteral("new_name")}, &renameItem};
}

AgentTool moveItemsTool()
{
    return {QStringLiteral("move_items"), QStringLiteral("Déplacement"),
            QStringLiteral("Déplace des fichiers/dossiers vers un dossier (créé s’il n’existe pas). Rien n’est écrasé."),
            OrderedJson{{"paths", sStrList(QStringLiteral("Éléments à déplacer."))},
                        {"destination", sStr(destinationHelp)}},
            {QStringLiteral("paths"), QStringLiteral("destination")}, &moveItems};
}

AgentTool duplicateItemTool()
{
    return {QStringLiteral("duplicate_item"), QStringLiteral("Duplication"),
            QStringLiteral("Crée une copie « (copie) » à côté de l’original."), OrderedJson{{"path", sStr(pathHelp)}},
            {QStringLiteral("path")}, &duplicateItem};
}

AgentTool importFilesTool()
{
    // Attaches confirmImport, which speaks up just when move is set. Destination and move are
    // optional; sources is not, and the handler also refuses an empty list.
    return {QStringLiteral("import_files"), QStringLiteral("Importation"),
            QStringLiteral("Copie (ou déplace) des fichiers/dossiers de l'appareil, donnés en chemins absolus, dans la "
                           "bibliothèque."),
            OrderedJson{{"sources", sStrList(QStringLiteral("Chemins absolus sur l’appareil."))},
                        {"destination", sStr(destinationHelp)},
                        {"move", sBool(QStringLiteral("Supprimer les originaux après copie (défaut false)."))}},
            {QStringLiteral("sources")}, &importFiles, &confirmImport};
}

AgentTool setFavoriteTool()
{
    // The schema asks for favorite, while the handler takes true when it is absent.
    return {QStringLiteral("set_favorite"), QStringLiteral("Favoris"),
            QStringLiteral("Ajoute ou retire des éléments des favoris."),
            OrderedJson{{"paths", sStrList(QStringLiteral("Éléments concernés."))},
                        {"favorite", sBool(QStringLiteral("true = ajouter, false = retirer."))}},
            {QStringLiteral("paths"), QStringLiteral("favorite")}, &setFavorite};
}

AgentTool setTagsTool()
{
    return {QStringLiteral("set_tags"), QStringLiteral("Tags"),
            QStringLiteral("Modifie les tags d'un élément : set (remplace), add, remove."),
            OrderedJson{{"path", sStr(pathHelp)},
                        {"tags", sStrList(QStringLiteral("Tags."))},
                        {"mode", sStr(QStringLiteral("Défaut set."),
                                      {QStringLiteral("set"), QStringLiteral("add"), QStringLiteral("remove")})}},
            {QStringLiteral("path"), QStringLiteral("tags")}, &setTags};
}

AgentTool moveToTrashTool()
{
    // The confirmation lists the same paths that the handler will process, both read from the
    // paths argument.
    return {QStringLiteral("move_to_trash"), QStringLiteral("Mise à la corbeille"),
            QStringLiteral("Met des fichiers/dossiers à la corbeille (restaurables)."),
            OrderedJson{{"paths", sStrList(QStringLiteral("Éléments à supprimer."))}}, {QStringLiteral("paths")},
            &moveToTrash, &confirmTrash};
}

AgentTool restoreFromTrashTool()
{
    return {QStringLiteral("restore_from_trash"), QStringLiteral("Restauration"),
            QStringLiteral("Restaure des éléments de la corbeille à leur place."),
            OrderedJson{{"ids", sStrList(QStringLiteral("Ids donnés par list_trash."))}}, {QStringLiteral("ids")},
            &restoreFromTrash};
}

AgentTool deleteForeverTool()
{
    // No name is required because either ids or all is enough, and a schema list of required names
    // cannot express that choice.
    return {QStringLiteral("delete_forever"), QStringLiteral("Suppression définitive"),
            QStringLiteral("Supprime définitivement des éléments de la corbeille (irréversible). all=true vide toute la "
                           "corbeille."),
            OrderedJson{{"ids", sStrList(QStringLiteral("Ids donnés par list_trash."))},
                        {"all", sBool(QStringLiteral("Vider toute la corbeille."))}},
            {}, &deleteForever, &confirmDeleteForever};
}

} // namespace library_tools

QList<AgentTool> libraryTools()
{
    using namespace library_tools;
    // Reading and writing tools are interleaved by subject. A new tool has to be added here as
    // well as declared, or the model is not offered it.
    return {workspaceOverviewTool(), listFolderTool(),   searchLibraryTool(), listTagsTool(),
            itemInfoTool(),          readNoteTool(),     createNoteTool(),    editNoteTool(),
            readTableTool(),         createTableTool(),  editTableTool(),     createFolderTool(),
            renameItemTool(),        moveItemsTool(),    duplicateItemTool(), importFilesTool(),
            setFavoriteTool(),       setTagsTool(),      moveToTrashTool(),   listTrashTool(),
            restoreFromTrashTool(),  deleteForeverTool()};
}
