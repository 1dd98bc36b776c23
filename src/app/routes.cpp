/*
 * Defines the textual routes of the application: how they are built, which screen each one shows,
 * which destination it highlights and where the system back leads. Screens are chosen by comparing
 * the whole path, while destinations and most back rules test prefixes, so a new route has to be
 * considered in both ways. The functions keep no state apart from constant lists.
 */
#include "app/routes.h"

#include <QUrl>
#include <QUrlQuery>

namespace {

// The value "a&b" under the key "path" of "/note" gives "/note?path=a%26b". The key is inserted as
// it is, so it must need no encoding.
QString withQuery(const QString &path, const QString &key, const QString &value)
{
    // Encode fully so that "&", "+", "#", "%" and spaces in file names survive the round trip.
    return path + u'?' + key + u'=' + QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// A plain text prefix, not a whole path segment: "/task" covers "/task/edit" as well, but would
// also match a route named "/tasks".
bool startsWithAny(const QString &path, std::initializer_list<const char16_t *> prefixes)
{
    for (const auto *prefix : prefixes)
        if (path.startsWith(QStringView(prefix)))
            return true;
    return false;
}

// A key that is present with an empty value counts as missing, so "/note?path=" is treated like
// "/note".
bool hasText(const QVariantMap &query, const char *key)
{
    const auto it = query.constFind(QString::fromLatin1(key));
    return it != query.constEnd() && !it->toString().isEmpty();
}

} // namespace

namespace nav {

QString noteRoute(const QString &path) { return withQuery(QStringLiteral("/note"), QStringLiteral("path"), path); }
QString newNoteRoute(const QString &dir) { return withQuery(QStringLiteral("/note"), QStringLiteral("dir"), dir); }
QString tableRoute(const QString &path) { return withQuery(QStringLiteral("/table"), QStringLiteral("path"), path); }
QString previewRoute(const QString &path) { return withQuery(QStringLiteral("/preview"), QStringLiteral("path"), path); }
QString browseRoute(const QString &path) { return withQuery(QStringLiteral("/browse"), QStringLiteral("path"), path); }
QString taskEditRoute(const QString &id) { return withQuery(QStringLiteral("/task/edit"), QStringLiteral("id"), id); }

// Any kind other than these three opens the preview, which makes it the fallback for ordinary
// files.
QString entryRoute(const QString &kind, const QString &path)
{
    if (kind == u"folder")
        return browseRoute(path);
    if (kind == u"note")
        return noteRoute(path);
    if (kind == u"table")
        return tableRoute(path);
    return previewRoute(path);
}

QString searchRoute(const QString &q)
{
    if (q.isEmpty())
        return QStringLiteral("/search");
    return withQuery(QStringLiteral("/search"), QStringLiteral("q"), q);
}

} // namespace nav

// The numbers are positions in the list of destinationPath(), and both must change together:
// "/trash" gives 3, and index 3 leads back to "/trash". Everything not named here, such as
// "/browse" or "/fees", belongs to 0.
int selectedDestinationForPath(const QString &path)
{
    if (startsWithAny(path, {u"/favorites"}))
        return 1;
    if (startsWithAny(path, {u"/assistant", u"/blanqo"}))
        return 2;
    if (startsWithAny(path, {u"/trash"}))
        return 3;
    if (startsWithAny(path, {u"/menu", u"/accounting", u"/task", u"/settings", u"/about"}))
        return 4;
    return 0;
}

QString destinationPath(int index)
{
    static const QStringList paths{QStringLiteral("/"), QStringLiteral("/favorites"),
                                   QStringLiteral("/assistant"), QStringLiteral("/trash"),
                                   QStringLiteral("/menu")};
    // An index outside the list, negative ones included, leads to the home path.
    return paths.value(index, QStringLiteral("/"));
}

// The order matters: a page over the frame wins whatever the path is. Going back step by step from
// "/pro" leads to "/about", from there to "/", and at "/" the application closes.
SystemBackAction systemBackAction(const QString &path, bool rootCanPop)
{
    if (rootCanPop)
        return SystemBackAction::popRoot;
    if (startsWithAny(path, {u"/accounting", u"/task", u"/settings"}))
        return SystemBackAction::goMenu;
    // The professional access is reached from the about screen.
    if (path == u"/pro")
        return SystemBackAction::goAbout;
    if (path == u"/")
        return SystemBackAction::closeApp;
    return SystemBackAction::goHome;
}

// Each path listed here has a branch in matchRoute(). One added here alone would end at the
// not-found screen.
const QStringList &registeredPaths()
{
    static const QStringList paths{
        QStringLiteral("/"),          QStringLiteral("/browse"),    QStringLiteral("/note"),
        QStringLiteral("/preview"),   QStringLiteral("/table"),     QStringLiteral("/search"),
        QStringLiteral("/favorites"), QStringLiteral("/assistant"), QStringLiteral("/blanqo"),
        QStringLiteral("/trash"),     QStringLiteral("/menu"),      QStringLiteral("/accounting"),
        QStringLiteral("/fees"),      QStringLiteral("/task"),      QStringLiteral("/task/edit"),
        QStringLiteral("/settings"),  QStringLiteral("/about"),     QStringLiteral("/pro")};
    return paths;
}

// Screens that cannot work without a parameter fall back to a complete result of another screen,
// including its page key. "/browse" without a path thus yields the home screen under the key "/",
// the same as a visit to "/" itself.
RouteMatch matchRoute(const QString &path, const QVariantMap &query)
{
    const RouteMatch home{QStringLiteral("HomeScreen"), QStringLiteral("/")};
    if (path == u"/")
        return home;
    if (path == u"/browse")
        return hasText(query, "path") ? RouteMatch{QStringLiteral("BrowseScreen"), path} : home;
    // Either parameter is enough: noteRoute() supplies "path" for a note, newNoteRoute() supplies
    // "dir".
    if (path == u"/note")
        return hasText(query, "path") || hasText(query, "dir") ? RouteMatch{QStringLiteral("NoteScreen"), path} : home;
    if (path == u"/preview")
        return hasText(query, "path") ? RouteMatch{QStringLiteral("PreviewScreen"), path} : home;
    if (path == u"/table")
        return hasText(query, "path") ? RouteMatch{QStringLiteral("TableScreen"), path} : home;
    if (path == u"/search")
        return {QStringLiteral("SearchScreen"), path};
    if (path == u"/favorites")
        return {QStringLiteral("FavoritesScreen"), path};
    // Both paths share one fixed key, so moving between them leaves the page key unchanged.
    if (path == u"/assistant" || path == u"/blanqo")
        return {QStringLiteral("AssistantScreen"), QStringLiteral("assistant-shell")};
    if (path == u"/trash")
        return {QStringLiteral("TrashScreen"), path};
    if (path == u"/menu")
        return {QStringLiteral("MenuScreen"), path};
    if (path == u"/accounting")
        return {QStringLiteral("AccountingScreen"), path};
    if (path == u"/fees")
        return {QStringLiteral("FeesScreen"), path};
    if (path == u"/task")
        return {QStringLiteral("TasksScreen"), path};
    // Without an id the task list is the fallback instead of home, and it takes the key "/task" so
    // that it equals a direct visit to the list.
    if (path == u"/task/edit")
        return hasText(query, "id") ? RouteMatch{QStringLiteral("TaskEditorScreen"), path}
                                    : RouteMatch{QStringLiteral("TasksScreen"), QStringLiteral("/task")};
    if (path == u"/settings")
        return {QStringLiteral("SettingsScreen"), path};
    if (path == u"/about")
        return {QStringLiteral("AboutScreen"), path};
    if (path == u"/pro")
        return {QStringLiteral("ResellerLoginScreen"), path};
    // Comparisons are exact, so "/note/" with a trailing slash ends here too. The path is kept as
    // the key, and this is the one result that sets the third member to false.
    return {QStringLiteral("NotFoundScreen"), path, false};
}
