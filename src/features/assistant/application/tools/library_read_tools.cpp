/*
 * Implements the assistant's read-only library tools: overview, listing, search, tags, item
 * details, notes, tables and trash. Each handler takes its arguments, resolves paths through the
 * context, awaits LibraryAccess and shapes the answer as JSON with workspace-relative paths. Long
 * answers are cut, but the full count is still reported so the caller can tell what was left out.
 * The factories at the end bind each handler to its name, description and parameter schema, and
 * the limits quoted there have to follow the handlers.
 */
#include "core/formatting/search_fold.h"
#include "features/assistant/application/tools/agent_tool_context.h"
#include "features/assistant/application/tools/library_tool_support.h"
#include "features/assistant/application/tools/library_tools.h"
#include "features/assistant/domain/tool_error.h"
#include "features/assistant/domain/tool_schema_helpers.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace library_tools {

namespace {

// Counted in QString units (UTF-16), not bytes.
constexpr qsizetype maxNoteChars = 30000;
constexpr qsizetype maxTableRows = 500;

// Forces the limit into 1..most, whatever the caller sends: with a fallback of 200 and a maximum
// of 1000, no limit gives 200, 0 gives 1 and 5000 gives 1000.
qint64 limitFrom(const ToolArgs &args, qint64 fallback, qint64 most)
{
    return std::clamp<qint64>(args.optInt("limit").value_or(fallback), 1, most);
}

OrderedJson kindCounts(const QList<LibraryItem> &items)
{
    OrderedJson counts = OrderedJson::object();
    // Starting each known kind at zero makes it appear in the answer even when no item has it.
    // Items of an unlisted kind are left out of the counts by the test below.
    for (const QString &kind : kindNames)
        counts[toJsonString(kind)] = 0;
    for (const LibraryItem &item : items)
        if (kindNames.contains(item.kind))
            counts[toJsonString(item.kind)] = counts[toJsonString(item.kind)].get<int>() + 1;
    return counts;
}

// No kind means no filter. The list is taken by value so callers can move theirs in and get it
// back shortened.
QList<LibraryItem> ofKind(QList<LibraryItem> items, const std::optional<QString> &kind)
{
    if (kind)
        items.removeIf([&](const LibraryItem &item) { return item.kind != *kind; });
    return items;
}

QCoro::Task<ToolResult> workspaceOverview(ToolArgs, AgentToolContext &context)
{
    const QString root = context.root();
    LibraryAccess &library = context.library();
    const QList<LibraryItem> entries = co_await library.listAllEntries();
    const QList<TrashedItem> trash = co_await library.listTrash();
    const int tasks = co_await context.taskCount();
    const int ledger = co_await context.ledgerEntryCount();
    // A separate listing of the root alone fills "top_level"; the counts, size and favorites come
    // from the full list above.
    const QList<LibraryItem> top = co_await library.listEntries(root);
    qint64 totalSize = 0;
    int favorites = 0;
    for (const LibraryItem &item : entries) {
        totalSize += item.size;
        favorites += item.favorite ? 1 : 0;
    }
    OrderedJson topLevel = OrderedJson::array();
    for (const LibraryItem &item : top)
        topLevel.push_back(context.entryJson(item));
    OrderedJson result = OrderedJson::object();
    result["root"] = toJsonString(root);
    result["counts"] = kindCounts(entries);
    result["total_size_bytes"] = totalSize;
    result["favorites"] = favorites;
    result["trash"] = trash.size();
    result["tasks"] = tasks;
    result["accounting_entries"] = ledger;
    result["top_level"] = std::move(topLevel);
    co_return result;
}

QCoro::Task<ToolResult> listFolder(ToolArgs args, AgentToolContext &context)
{
    const QString given = args.text("path");
    const QString folder = co_await context.resolve(given);
    // A missing path also ends here, because QFileInfo::isDir() is false for it.
    if (!co_await isFolder(folder))
        throw ToolError(QStringLiteral("Ce n'est pas un dossier : ") + given);
    LibraryAccess &library = context.library();
    QList<LibraryItem> items;
    if (args.flag("recursive"))
        items = co_await library.listAllUnder(folder, false);
    else
        items = co_await library.listEntries(folder);
    // kindNamed() returns nothing for an unknown kind, so a misspelt filter lists everything
    // instead of failing.
    items = ofKind(std::move(items), kindNamed(args.text("kind")));
    // Moves folders to the front while keeping the library's order inside each group: note a,
    // folder b, note c becomes b, a, c. It has to come before the limit is applied, or folders
    // late in the list could be cut off.
    std::stable_partition(items.begin(), items.end(),
                          [](const LibraryItem &item) { return item.kind == QLatin1String("folder"); });
    const qint64 limit = limitFrom(args, 200, 1000);
    OrderedJson entries = OrderedJson::array();
    for (qsizetype i = 0; i < items.size() && i < limit; ++i)
        entries.push_back(context.entryJson(items[i]));
    OrderedJson result = OrderedJson::object();
    result["folder"] = toJsonString(context.rel(folder));
    // Taken after the kind filter but before the limit: 250 items with a limit of 200 give a total
    // of 250, 200 entries and the truncated mark.
    result["total"] = items.size();
    result["entries"] = std::move(entries);
    if (items.size() > limit)
        result["truncated"] = true;
    co_return result;
}

// Both sides must already be folded. An empty word list is accepted, since all_of is true on an
// empty range; that is how a search without a query returns whatever passes the filters.
bool containsAll(const QString &folded, const QStringList &words)
{
    return std::all_of(words.begin(), words.end(), [&](const QString &word) { return folded.contains(word); });
}

QCoro::Task<ToolResult> searchLibrary(ToolArgs args, AgentToolContext &context)
{
    LibraryAccess &library = context.library();
    QList<LibraryItem> candidates;
    if (const auto folder = args.optStr("folder")) {
        const QString path = co_await context.resolve(*folder);
        candidates = co_await library.listAllUnder(path, true);
    } else {
        candidates = co_await library.listAllEntries();
    }
    // The cheap filters on kind, favorite and tag run first, so that files they exclude are never
    // opened for the content search.
    candidates = ofKind(std::move(candidates), kindNamed(args.text("kind")));
    if (args.flag("favorites_only"))
        candidates.removeIf([](const LibraryItem &item) { return !item.favorite; });
    if (const auto tag = args.optStr("tag")) {
        const QString wanted = foldForSearch(tag->trimmed());
        // Compares whole tags after folding, so case and accents do not matter but "cli" does not
        // find "client". An item without tags is removed, none_of being true on an empty list.
        candidates.removeIf([&](const LibraryItem &item) {
            return std::none_of(item.tags.begin(), item.tags.end(),
                                [&](const QString &t) { return foldForSearch(t) == wanted; });
        });
    }
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    // Folds before splitting, so the words can be compared directly with folded names and texts. A
    // blank query leaves no words.
    const QStringList words = foldForSearch(args.text("query")).split(spaces, Qt::SkipEmptyParts);
    const bool inContent = args.flag("in_content", true);
    const qint64 limit = limitFrom(args, 50, 500);

    qint64 total = 0;
    OrderedJson results = OrderedJson::array();
    for (const LibraryItem &item : candidates) {
        // The trailing space keeps the last tag apart from the file text appended below, so a word
        // cannot match across the seam.
        const QString described = item.displayName + u' ' + item.tags.join(u' ') + u' ';
        std::optional<QString> match;
        // A match on name and tags alone skips reading the file and has no "match" excerpt. An
        // empty word list is satisfied here too, so words.first() below is reached only when there
        // is a word.
        if (!containsAll(foldForSearch(described), words)) {
            if (!inContent)
                continue;
            const QString text = co_await searchableText(context, item);
            // Name, tags and text are tested together, so the words may be spread over them: "ana
            // brief" finds an item named "Ana" whose text contains "brief".
            if (!containsAll(foldForSearch(described + text), words))
                continue;
            // The excerpt is centred on the first word only and comes back empty if that word
            // appears just in the name or tags.
            match = snippet(text, words.first());
        }
        // Counting goes on past the limit, so the remaining candidates are still examined: 80
        // matches with a limit of 50 give a total of 80 and 50 results.
        ++total;
        if (results.size() < size_t(limit)) {
            OrderedJson json = context.entryJson(item);
            if (match)
                json["match"] = toJsonString(*match);
            results.push_back(std::move(json));
        }
    }
    OrderedJson result = OrderedJson::object();
    result["total"] = total;
    result["results"] = std::move(results);
    co_return result;
}

QCoro::Task<ToolResult> listTags(ToolArgs, AgentToolContext &context)
{
    const QList<LibraryItem> entries = co_await context.library().listAllEntries();
    // Counts stay in first-seen order, and the hash maps each tag to its index in this list. Tags
    // are compared exactly here, so "Client" and "client" are two entries even though the search
    // treats them as one.
    QList<std::pair<QString, int>> counts;
    QHash<QString, qsizetype> positions;
    for (const LibraryItem &item : entries) {
        for (const QString &tag : item.tags) {
            auto at = positions.constFind(tag);
            if (at == positions.constEnd()) {
                // The index must be taken before the append, while size() is still the position
                // the new tag is about to get.
                at = positions.insert(tag, counts.size());
                counts.append({tag, 0});
            }
            ++counts[*at].second;
        }
    }
    // Stable, so tags with equal counts stay in first-seen order: b 1, a 3, c 1 becomes a, b, c.
    // Sorting makes the stored positions stale, so it has to wait until counting is over.
    std::stable_sort(counts.begin(), counts.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
    OrderedJson result = OrderedJson::object();
    for (const auto &[tag, count] : counts)
        result[toJsonString(tag)] = count;
    co_return result;
}

QCoro::Task<ToolResult> itemInfo(ToolArgs args, AgentToolContext &context)
{
    const QString given = args.str("path");
    const QString path = co_await existingPath(context, given);
    LibraryAccess &library = context.library();
    const LibraryItem item = co_await library.itemAt(path);
    const bool folder = item.kind == QLatin1String("folder");
    OrderedJson result = OrderedJson::object();
    result["path"] = toJsonString(context.rel(path));
    result["absolute_path"] = toJsonString(path);
    result["kind"] = toJsonString(item.kind);
    result["modified"] = toJsonString(toolDate(item.modified));
    // Folders get no size; they get a count of their content by kind below instead.
    if (!folder)
        result["size"] = item.size;
    result["favorite"] = item.favorite;
    result["tags"] = textList(item.tags);
    if (folder) {
        const QList<LibraryItem> below = co_await library.listAllUnder(path, true);
        result["contains"] = kindCounts(below);
    }
    co_return result;
}

QCoro::Task<ToolResult> readNote(ToolArgs args, AgentToolContext &context)
{
    const QString given = args.str("path");
    const QString path = co_await existingPath(context, given);
    const QString text = co_await readNoteText(context, path);
    OrderedJson result = OrderedJson::object();
    result["path"] = toJsonString(context.rel(path));
    result["content"] = toJsonString(text.left(maxNoteChars));
    if (text.size() > maxNoteChars)
        result["truncated"] = true;
    // The length of the whole text, not of the excerpt: a note of 45000 gives 30000 in "content",
    // 45000 here and the truncated mark.
    result["characters"] = text.size();
    co_return result;
}

QCoro::Task<ToolResult> readTable(ToolArgs args, AgentToolContext &context)
{
    const QString given = args.str("path");
    const QString path = co_await existingPath(context, given);
    const OrderedJson table = co_await readTableJson(context, path);
    // These references point into the local table, which must stay alive and unmoved while they
    // are used. The const lookup does not create missing keys, so both must be present in what
    // readTableJson() returns.
    const OrderedJson &columns = table["columns"];
    const OrderedJson &rows = table["rows"];
    OrderedJson rowsJson = OrderedJson::array();
    for (size_t i = 0; i < rows.size() && i < size_t(maxTableRows); ++i) {
        OrderedJson values = OrderedJson::array();
        const OrderedJson &cells = rows[i]["cells"];
        // Cells are stored by column id, so walking the columns puts the values in the same order
        // as the titles. A missing or non-text cell becomes an empty string to keep the alignment:
        // columns a and b with only b = "7" give "", "7".
        for (const auto &column : columns) {
            const auto cell = cells.find(column["id"].get<std::string>());
            values.push_back(cell != cells.end() && cell->is_string() ? cell->get<std::string>() : std::string());
        }
        // Row numbers start at 1, the same convention rowIndex() expects when it turns a number
        // back into an index.
        rowsJson.push_back(OrderedJson{{"row", i + 1}, {"values", std::move(values)}});
    }
    OrderedJson result = OrderedJson::object();
    result["path"] = toJsonString(context.rel(path));
    result["columns"] = textList(columnTitles(table));
    result["row_count"] = rows.size();
    result["rows"] = std::move(rowsJson);
    if (rows.size() > size_t(maxTableRows))
        result["truncated"] = true;
    co_return result;
}

QCoro::Task<ToolResult> listTrash(ToolArgs, AgentToolContext &context)
{
    const QList<TrashedItem> items = co_await context.library().listTrash();
    OrderedJson result = OrderedJson::array();
    for (const TrashedItem &item : items) {
        OrderedJson json = OrderedJson::object();
        json["id"] = toJsonString(item.id);
        json["name"] = toJsonString(item.name);
        json["original_path"] = toJsonString(context.rel(item.originalPath));
        json["is_folder"] = item.isFolder;
        json["deleted_at"] = toJsonString(toolDate(item.deletedAt));
        result.push_back(std::move(json));
    }
    co_return result;
}

// Shared by listing and search so that both offer exactly the names kindNamed() accepts.
OrderedJson kindParameter()
{
    return sStr(QStringLiteral("Filtrer par type."), kindNames);
}

} // namespace

// Takes no parameters, hence the empty schema and the empty list after it.
AgentTool workspaceOverviewTool()
{
    return {QStringLiteral("workspace_overview"), QStringLiteral("Aperçu du dossier de travail"),
            QStringLiteral("Résumé de l'espace de travail : chemin racine, nombre de dossiers, notes, images, vidéos, "
                           "tableaux, favoris, éléments en corbeille, tâches et opérations comptables. À appeler en "
                           "premier si besoin de contexte."),
            OrderedJson::object(), {}, &workspaceOverview};
}

AgentTool listFolderTool()
{
    // The default of 200 quoted for the limit repeats the fallback in listFolder(); change both
    // together.
    return {QStringLiteral("list_folder"), QStringLiteral("Lecture du dossier"),
            QStringLiteral("Liste le contenu d'un dossier (dossiers d'abord). recursive=true parcourt aussi les "
                           "sous-dossiers."),
            OrderedJson{{"path", sStr(pathHelp)},
                        {"recursive", sBool(QStringLiteral("Inclure les sous-dossiers (défaut false)."))},
                        {"kind", kindParameter()},
                        {"limit", sInt(QStringLiteral("Maximum renvoyé (défaut 200)."))}},
            {}, &listFolder};
}

AgentTool searchLibraryTool()
{
    // The defaults quoted here, 50 results and content search on, repeat the fallbacks in
    // searchLibrary() and have to change with them.
    return {QStringLiteral("search_library"), QStringLiteral("Recherche"),
            QStringLiteral("Recherche dans toute la bibliothèque (ou un dossier) par nom, tags et, par défaut, dans le "
                           "texte des notes et des tableaux. Insensible aux accents et à la casse ; tous les mots "
                           "doivent correspondre. Sans query, liste selon les filtres (ex. tous les favoris)."),
            OrderedJson{{"query", sStr(QStringLiteral("Mots recherchés (optionnel)."))},
                        {"kind", kindParameter()},
                        {"folder", sStr(QStringLiteral("Limiter à ce dossier. ") + pathHelp)},
                        {"tag", sStr(QStringLiteral("Uniquement les éléments portant ce tag."))},
                        {"favorites_only", sBool(QStringLiteral("Uniquement les favoris."))},
                        {"in_content", sBool(QStringLiteral("Chercher aussi dans le contenu (défaut true)."))},
                        {"limit", sInt(QStringLiteral("Maximum renvoyé (défaut 50)."))}},
            {}, &searchLibrary};
}

AgentTool listTagsTool()
{
    return {QStringLiteral("list_tags"), QStringLiteral("Liste des tags"),
            QStringLiteral("Tous les tags utilisés, avec leur nombre d’éléments."), OrderedJson::object(), {},
            &listTags};
}

AgentTool itemInfoTool()
{
    return {QStringLiteral("get_item_info"), QStringLiteral("Détails"),
            QStringLiteral("Détails d'un fichier ou dossier : type, taille, date, favori, tags ; pour un dossier, le "
                           "nombre de chaque type de contenu."),
            OrderedJson{{"path", sStr(pathHelp)}}, {QStringLiteral("path")}, &itemInfo};
}

AgentTool readNoteTool()
{
    return {QStringLiteral("read_note"), QStringLiteral("Lecture de la note"),
            QStringLiteral("Lit le texte (Markdown) d'une note."), OrderedJson{{"path", sStr(pathHelp)}},
            {QStringLiteral("path")}, &readNote};
}

AgentTool readTableTool()
{
    // The promise of numbering from 1 is kept by readTable(), which adds one to each index.
    return {QStringLiteral("read_table"), QStringLiteral("Lecture du tableau"),
            QStringLiteral("Lit un tableau Tolvane (.json) : colonnes et lignes (numérotées à partir de 1)."),
            OrderedJson{{"path", sStr(pathHelp)}}, {QStringLiteral("path")}, &readTable};
}

AgentTool listTrashTool()
{
    return {QStringLiteral("list_trash"), QStringLiteral("Corbeille"),
            QStringLiteral("Liste la corbeille (id, nom, emplacement d’origine, date)."), OrderedJson::object(), {},
            &listTrash};
}

} // namespace library_tools
