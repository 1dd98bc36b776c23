/*
 * Implements the tools that act on the application itself and joins all the tool lists into one.
 * Each tool is a coroutine that reads its arguments, works through the AgentToolContext and
 * returns a small JSON object; unusable input or a missing service is thrown as a ToolError for
 * runToolCall to report. applicationTools() binds these functions to the names, descriptions and
 * schemas the model sees. Reading a web page is the one tool here with a confirmation, and its two
 * predicates share the same test of the address.
 */
#include "features/assistant/application/tools/all_tools.h"

#include "core/services/on_worker.h"
#include "core/settings/settings_controller.h"
#include "core/share/content_share_service.h"
#include "features/assistant/application/tools/agent_tool_context.h"
#include "features/assistant/application/tools/library_tool_support.h"
#include "features/assistant/application/tools/library_tools.h"
#include "features/assistant/application/tools/web_page.h"
#include "features/assistant/domain/tool_error.h"
#include "features/assistant/domain/tool_schema_helpers.h"

#include <QUrl>

namespace {

using library_tools::pathHelp;

// The upper bound the code enforces; the tool's description asks the model for 2 to 4 choices.
constexpr qsizetype maxOptions = 6;
constexpr qsizetype maxPageChars = 20000;

// A location with one query parameter, encoded so that any file name survives the trip.
QString route(const char *path, const char *key, const QString &value)
{
    // Slashes and separators in the value are encoded too: "a&b.txt" becomes "a%26b.txt" and
    // cannot start a second parameter. The path and key are inserted as they are. The encoded
    // bytes are plain ASCII, so reading them as Latin-1 loses nothing.
    return QLatin1String(path) + u'?' + QLatin1String(key) + u'=' + QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QCoro::Task<ToolResult> askUser(ToolArgs args, AgentToolContext &context)
{
    const QString question = args.str("question");
    QStringList options;
    // Blank options are skipped without using up a place; once six are kept, the rest are dropped
    // silently.
    for (const QString &option : args.strings("options"))
        if (!option.trimmed().isEmpty() && options.size() < maxOptions)
            options.append(option.trimmed());
    auto asking = context.ask(question, options);
    const std::optional<QString> answer = co_await std::move(asking);
    // A dropped question is a normal result with a null answer, not an error, and the note tells
    // the model why. An empty answer typed by the user still counts as an answer.
    if (!answer)
        co_return OrderedJson{{"answer", nullptr}, {"note", "Pas de réponse : l'utilisateur a arrêté."}};
    co_return OrderedJson{{"answer", toJsonString(*answer)}};
}

QCoro::Task<ToolResult> openItem(ToolArgs args, AgentToolContext &context)
{
    const QString given = args.text("path");
    auto resolving = context.resolve(given);
    const QString path = co_await std::move(resolving);
    // resolve() accepts paths that do not exist yet, so existence is checked separately before a
    // screen is opened on one.
    co_await library_tools::mustExist(path, given);
    QString target;
    // Folders are settled first, so itemAt() is only asked about files. Any kind other than a note
    // or a table goes to the preview.
    if (co_await library_tools::isFolder(path)) {
        target = route("/browse", "path", path);
    } else {
        auto reading = context.library().itemAt(path);
        const LibraryItem item = co_await std::move(reading);
        target = item.kind == u"note"    ? route("/note", "path", path)
                 : item.kind == u"table" ? route("/table", "path", path)
                                         : route("/preview", "path", path);
    }
    // Passes push as true, unlike openScreen. The route carries the absolute path, while the model
    // gets the relative one back.
    context.navigate(target, true);
    co_return OrderedJson{{"opened", toJsonString(context.rel(path))}};
}

// The one table behind both openScreen and the choices in its schema, so an entry added here is
// offered to the model as well. Names and routes may differ: "tasks" leads to "/task".
const QList<std::pair<QString, QString>> &screens()
{
    static const QList<std::pair<QString, QString>> list{
        {QStringLiteral("home"), QStringLiteral("/")},
        {QStringLiteral("search"), QStringLiteral("/search")},
        {QStringLiteral("favorites"), QStringLiteral("/favorites")},
        {QStringLiteral("trash"), QStringLiteral("/trash")},
        {QStringLiteral("tasks"), QStringLiteral("/task")},
        {QStringLiteral("accounting"), QStringLiteral("/accounting")},
        {QStringLiteral("fees"), QStringLiteral("/fees")},
        {QStringLiteral("blanqo"), QStringLiteral("/blanqo")},
        {QStringLiteral("settings"), QStringLiteral("/settings")},
        {QStringLiteral("about"), QStringLiteral("/about")},
        {QStringLiteral("menu"), QStringLiteral("/menu")}};
    return list;
}

QCoro::Task<ToolResult> openScreen(ToolArgs args, AgentToolContext &context)
{
    const QString name = args.str("screen");
    QString target;
    for (const auto &[screen, path] : screens())
        if (screen == name)
            target = path;
    // Empty can stand for "not found" because no screen in the table has an empty route.
    if (target.isEmpty())
        throw ToolError(QStringLiteral("Écran inconnu : ") + name);
    // The extra argument replaces the whole route: query "été" gives "/search?q=%C3%A9t%C3%A9",
    // and task_id "7" on tasks gives "/task/edit?id=7". Given with another screen, these arguments
    // are ignored.
    if (name == u"search")
        if (const auto query = args.optStr("query"))
            target = route("/search", "q", *query);
    if (name == u"tasks")
        if (const auto id = args.optStr("task_id"))
            target = route("/task/edit", "id", *id);
    context.navigate(target, false);
    co_return OrderedJson{{"opened", toJsonString(name)}};
}

QCoro::Task<ToolResult> getSettings(ToolArgs, AgentToolContext &context)
{
    SettingsController &settings = context.settings();
    // Waits for loading to finish before the getters below are read.
    auto loading = settings.loaded();
    co_await std::move(loading);
    // Uses rootOrNull() rather than root(), so the settings can still be read with no workspace
    // chosen; the workspace is then null.
    const auto root = context.rootOrNull();
    co_return OrderedJson{
        {"theme", toJsonString(settings.themeModeName())},
        {"view_mode", toJsonString(settings.viewModeName())},
        {"language", toJsonString(settings.languageCode())},
        {"note_separator", settings.hasNoteSeparator() ? toJsonString(settings.noteSeparatorText()) : "\n\n"},
        {"workspace", root ? OrderedJson(toJsonString(*root)) : OrderedJson()}};
}

// Turns a name sent by the model into its enum value, or fails with the list of accepted names so
// that the model can correct itself. E is given by the caller and nothing in the signature ties it
// to `names`, so the two must be passed as a matching pair.
template <typename E, size_t N>
E enumValue(const std::array<std::string_view, N> &names, const QString &text)
{
    if (const auto value = enumByName<E>(names, text.toStdString()))
        return *value;
    QStringList expected;
    for (const std::string_view name : names)
        expected.append(QString::fromLatin1(name.data(), qsizetype(name.size())));
    throw ToolError(QStringLiteral("Valeur inconnue : ") + text + QStringLiteral(" (attendu : ")
                    + expected.join(QStringLiteral(", ")) + QStringLiteral(")"));
}

QCoro::Task<ToolResult> updateSettings(ToolArgs args, AgentToolContext &context)
{
    SettingsController &settings = context.settings();
    const auto theme = args.optStr("theme");
    const auto view = args.optStr("view_mode");
    const auto language = args.optStr("language");
    // Checked before anything changes.
    const auto themeMode = theme ? std::optional(enumValue<ThemeMode>(enum_names::themeMode, *theme)) : std::nullopt;
    // An unknown view mode throws here, before a valid theme in the same call has been applied.
    const auto viewMode = view ? std::optional(enumValue<ViewMode>(enum_names::viewMode, *view)) : std::nullopt;
    QStringList changed;
    // Each change is awaited before the next begins, and its name is added only after it went
    // through. A call without arguments changes nothing and returns an empty list.
    if (themeMode) {
        auto setting = settings.setThemeMode(*themeMode);
        co_await std::move(setting);
        changed.append(QStringLiteral("theme"));
    }
    if (viewMode) {
        auto setting = settings.setViewMode(*viewMode);
        co_await std::move(setting);
        changed.append(QStringLiteral("view_mode"));
    }
    if (language) {
        auto setting = settings.setLanguage(*language);
        co_await std::move(setting);
        changed.append(QStringLiteral("language"));
    }
    // The presence of the key decides here, not its value: an empty or null separator is a request
    // to go back to the default and must still reach setNoteSeparator(). For the other settings a
    // missing value means leave as is.
    if (args.json().contains("note_separator")) {
        auto setting = settings.setNoteSeparator(args.optStr("note_separator"));
        co_await std::move(setting);
        changed.append(QStringLiteral("note_separator"));
    }
    co_return OrderedJson{{"changed", textList(changed)}};
}

QCoro::Task<ToolResult> copyToClipboard(ToolArgs args, AgentToolContext &context)
{
    const QString text = args.text("text");
    // Calling an empty std::function would throw std::bad_function_call, whose text means nothing
    // to the model, so the hook is tested first.
    if (!context.services().copyText)
        throw ToolError(QStringLiteral("Presse-papiers indisponible."));
    context.services().copyText(text);
    // size() counts UTF-16 units, so an emoji outside the basic plane counts as 2.
    co_return OrderedJson{{"copied_characters", text.size()}};
}

QCoro::Task<ToolResult> share(ToolArgs args, AgentToolContext &context)
{
    QStringList paths;
    // Every path is resolved before the service is asked for, so one refused path stops the call
    // and no share sheet opens.
    for (const QString &given : args.strings("paths")) {
        auto resolving = context.resolve(given);
        paths.append(co_await std::move(resolving));
    }
    // Two things can be absent: the hook itself, or the service it returns while the screens have
    // not made it yet. Both end in the same message.
    ContentShareService *service = context.services().share ? context.services().share() : nullptr;
    if (!service)
        throw ToolError(QStringLiteral("Partage indisponible."));
    auto sharing = service->shareContent(paths, args.text("text"));
    const ShareResult result = co_await std::move(sharing);
    OrderedJson out{{"outcome", toJsonString(shareOutcomeName(result.outcome))}};
    // This outcome is returned as a result with advice rather than as an error, so the model can
    // split the files and call again.
    if (result.outcome == ShareOutcome::mixedMediaNeedsChoice)
        out["note"] = "Images et vidéos ne partent pas ensemble : partager les images, puis les vidéos.";
    co_return out;
}

QUrl webAddress(const ToolArgs &args)
{
    // Strict parsing makes a malformed address invalid, where the default mode would try to repair
    // it. isUnknownAddress trims and parses in the same way, so the address the user is asked
    // about is the one fetched.
    const QUrl url(args.str("url").trimmed(), QUrl::StrictMode);
    if (!isWebAddress(url))
        throw ToolError(QStringLiteral("Adresse http(s) attendue."));
    return url;
}

// Does not ask anything itself: runToolCall has already put the question from confirmFetch when
// the address was unknown.
QCoro::Task<ToolResult> fetchPage(ToolArgs args, AgentToolContext &context)
{
    const QString given = args.str("url");
    const QUrl url = webAddress(args);
    auto fetching = fetchWebPage(url, {context.services().webTimeout});
    const WebPage page = co_await std::move(fetching);
    // Only HTML goes through htmlToText; other content, such as JSON or plain text, is passed on
    // as decoded.
    const bool html = page.contentType.contains(QLatin1String("html"), Qt::CaseInsensitive);
    // Decoding and cleaning a large page is left to a worker.
    auto converting = onWorker([body = page.body, html] {
        const QString decoded = QString::fromUtf8(body);
        // Both forms are returned because they serve different ends: the cleaned text goes to the
        // model, the raw one to rememberPage, since link targets sit inside the tags.
        return std::pair(decoded, html ? htmlToText(decoded) : decoded);
    });
    const auto [decoded, full] = (co_await std::move(converting)).take();
    // Receives the address reached after redirects and the whole decoded body, so links beyond the
    // part shown to the model become known too.
    context.rememberPage(page.finalUrl.toString(), decoded);
    OrderedJson out{{"status", page.status},
                    {"url", toJsonString(given)},
                    {"text", toJsonString(full.left(maxPageChars))}};
    // Set when the download was cut or the text is too long: 25000 characters give the first 20000
    // and the flag, exactly 20000 give no flag.
    if (page.cut || full.size() > maxPageChars)
        out["truncated"] = true;
    co_return out;
}

// Only an address the user gave, or one a page already read led to, is read without asking.
bool isUnknownAddress(const ToolArgs &args, const AgentToolContext &context)
{
    const QUrl url(args.text("url").trimmed(), QUrl::StrictMode);
    // A malformed or non-web address gives false, so no question is asked about it; fetchPage then
    // refuses it with its own message.
    return isWebAddress(url) && !context.knowsAddress(url.toString());
}

std::optional<QString> confirmFetch(const ToolArgs &args, const AgentToolContext &context)
{
    // With confirmations on, runToolCall calls this for every fetch, and returning nothing lets a
    // known address be read at once.
    if (!isUnknownAddress(args, context))
        return std::nullopt;
    return QStringLiteral("Lire la page ") + args.text("url").trimmed()
           + QStringLiteral(" ?\nCette adresse ne vient ni de vos messages ni d'une page déjà lue.");
}

} // namespace

QList<AgentTool> applicationTools()
{
    // Built from the table so that the schema offers exactly the names openScreen accepts.
    const QStringList screenNames = [] {
        QStringList names;
        for (const auto &screen : screens())
            names.append(screen.first);
        return names;
    }();
    // Fields are filled by position: name, label, description, properties, required, run, confirm,
    // insist. A new member in the middle of AgentTool would shift them. fetch_web_page sets the
    // last two, so an unknown address is asked about even with confirmations turned off.
    return {
        {QStringLiteral("ask_user"), QStringLiteral("Question"),
         QStringLiteral("Pose une question à l'utilisateur et attend sa réponse, avec des choix proposés en boutons (il "
                        "peut aussi écrire une autre réponse). À utiliser quand une décision lui revient : où enregistrer "
                        "un fichier nettoyé, quel dossier, quelle option… Une seule question à la fois, 2 à 4 choix "
                        "courts."),
         OrderedJson{{"question", sStr(QStringLiteral("La question, courte et claire."))},
                     {"options", sStrList(QStringLiteral("Les choix proposés (2 à 4, courts)."))}},
         {QStringLiteral("question")}, &askUser},
        {QStringLiteral("open_item"), QStringLiteral("Ouverture dans l'app"),
         QStringLiteral("Ouvre un dossier, une note, un tableau ou un média à l'écran (quitte la conversation, qui reste "
                        "disponible). À utiliser seulement si l'utilisateur veut voir l'élément."),
         OrderedJson{{"path", sStr(pathHelp)}}, {QStringLiteral("path")}, &openItem},
        {QStringLiteral("open_screen"), QStringLiteral("Navigation"),
         QStringLiteral("Affiche un écran de l'app. search accepte query ; tasks accepte task_id pour ouvrir une tâche."),
         OrderedJson{{"screen", sStr(QStringLiteral("Écran."), screenNames)},
                     {"query", sStr(QStringLiteral("Pour search : texte pré-rempli."))},
                     {"task_id", sStr(QStringLiteral("Pour tasks : tâche à ouvrir."))}},
         {QStringLiteral("screen")}, &openScreen},
        {QStringLiteral("get_settings"), QStringLiteral("Réglages"),
         QStringLiteral("Réglages de l'app : thème, vue par défaut, langue, séparateur de notes, dossier de travail."),
         OrderedJson::object(), {}, &getSettings},
        {QStringLiteral("update_settings"), QStringLiteral("Modification des réglages"),
         QStringLiteral("Change des réglages de l'app. note_separator vide = séparateur par défaut. (Le dossier de "
                        "travail se change dans Réglages par l’utilisateur.)"),
         OrderedJson{{"theme", sStr(QStringLiteral("Thème."),
                                    {QStringLiteral("system"), QStringLiteral("light"), QStringLiteral("dark")})},
                     {"view_mode", sStr(QStringLiteral("Vue par défaut."), {QStringLiteral("grid"), QStringLiteral("list")})},
                     {"language", sStr(QStringLiteral("Langue."),
                                       {QStringLiteral("fr"), QStringLiteral("en"), QStringLiteral("mg")})},
                     {"note_separator", sStr(QStringLiteral("Séparateur de notes."))}},
         {}, &updateSettings},
        {QStringLiteral("copy_to_clipboard"), QStringLiteral("Copie"),
         QStringLiteral("Copie un texte dans le presse-papiers (ex. une légende prête à coller sur un réseau social)."),
         OrderedJson{{"text", sStr(QStringLiteral("Texte à copier."))}}, {QStringLiteral("text")}, &copyToClipboard},
        {QStringLiteral("share"), QStringLiteral("Partage"),
         QStringLiteral("Ouvre la feuille de partage du système avec un texte et/ou des médias de la bibliothèque "
                        "(WhatsApp, Facebook…)."),
         OrderedJson{{"text", sStr(QStringLiteral("Texte à partager."))},
                     {"paths", sStrList(QStringLiteral("Images ou vidéos à joindre. ") + pathHelp)}},
         {}, &share},
        {QStringLiteral("fetch_web_page"), QStringLiteral("Lecture web"),
         QStringLiteral("Récupère le texte d'une page web (http/https) donnée par l'utilisateur ou trouvée dans le "
                        "contexte."),
         OrderedJson{{"url", sStr(QStringLiteral("Adresse complète."))}}, {QStringLiteral("url")}, &fetchPage,
         &confirmFetch, &isUnknownAddress},
    };
}

QList<AgentTool> allAgentTools()
{
    // Tool names must stay distinct across the four lists, since runToolCall looks a tool up by
    // name alone.
    return libraryTools() + cleanerTools() + productivityTools() + applicationTools();
}
