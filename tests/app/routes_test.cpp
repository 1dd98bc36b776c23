/*
 * Checks how locations map to screens and how the page stack moves between them. The helper tests
 * build a location string, pass it through Router::parse and compare the decoded path and query,
 * so escaping and parsing are proved as a pair. The table tests feed paths to the destination and
 * screen lookups. The Router tests drive a local router through go, push, replace, pop and the
 * system back action, then read its state and signals, so no history carries over from one test to
 * the next.
 */
#include "app/router.h"
#include "app/routes.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

TEST(RouteHelpers, BuildLocationsThatParseBack)
{
    // Space, &, #, % and + can each mean something else in a query: left unescaped, & would end
    // the value after "Prix " and # would begin a fragment.
    const QString awkward = QStringLiteral("/home/u/Mes notes/Prix & tarifs #2 +50%.md");
    struct Case { QString location; QString path; QString key; };
    const Case cases[] = {
        {nav::noteRoute(awkward), "/note", "path"},
        {nav::newNoteRoute(awkward), "/note", "dir"},
        {nav::tableRoute(awkward), "/table", "path"},
        {nav::previewRoute(awkward), "/preview", "path"},
        {nav::browseRoute(awkward), "/browse", "path"},
        {nav::searchRoute(QStringLiteral("café & thé")), "/search", "q"},
        // An entry opens by its kind.
        {nav::entryRoute(QStringLiteral("folder"), awkward), "/browse", "path"},
        {nav::entryRoute(QStringLiteral("note"), awkward), "/note", "path"},
        {nav::entryRoute(QStringLiteral("table"), awkward), "/table", "path"},
        {nav::entryRoute(QStringLiteral("image"), awkward), "/preview", "path"},
        {nav::entryRoute(QStringLiteral("other"), awkward), "/preview", "path"},
    };
    for (const auto &c : cases) {
        const auto loc = Router::parse(c.location);
        EXPECT_EQ(loc.path, c.path) << c.location.toStdString();
        // A raw & in the value would split it into a second parameter, which this count catches.
        EXPECT_EQ(loc.query.size(), 1);
        EXPECT_EQ(loc.query.value(c.key).toString(),
                  c.key == u"q" ? QStringLiteral("café & thé") : awkward) << c.location.toStdString();
    }
    // An empty or omitted search gives the bare path, with no empty q parameter left on it.
    EXPECT_EQ(nav::searchRoute(QString()), QStringLiteral("/search"));
    EXPECT_EQ(nav::searchRoute(), QStringLiteral("/search"));
}

TEST(Routes, SelectedDestinationByPrefix)
{
    // Paths that belong to no other destination, such as /fees or /unknown, select 0, while
    // /task/edit selects 4 as /task does.
    const std::pair<const char *, int> cases[] = {
        {"/", 0}, {"/browse", 0}, {"/note", 0}, {"/preview", 0}, {"/table", 0}, {"/search", 0},
        {"/fees", 0}, {"/pro", 0}, {"/favorites", 1}, {"/assistant", 2}, {"/blanqo", 2},
        {"/trash", 3}, {"/menu", 4}, {"/accounting", 4}, {"/task", 4}, {"/task/edit", 4},
        {"/settings", 4}, {"/about", 4}, {"/unknown", 0},
    };
    for (const auto &[path, expected] : cases)
        EXPECT_EQ(selectedDestinationForPath(QString::fromLatin1(path)), expected) << path;
}

TEST(Routes, MissingRequiredParametersFallBack)
{
    // A required parameter that is absent, or present but empty as in /preview?path=, leads to the
    // fallback screen. /note accepts either dir or path, and /search opens without a query.
    struct Case { const char *location; const char *screen; };
    const Case cases[] = {
        {"/browse", "HomeScreen"}, {"/browse?path=%2Fx", "BrowseScreen"},
        {"/preview", "HomeScreen"}, {"/preview?path=", "HomeScreen"}, {"/table", "HomeScreen"},
        {"/note", "HomeScreen"}, {"/note?dir=%2Fx", "NoteScreen"}, {"/note?path=%2Fx.md", "NoteScreen"},
        {"/task/edit", "TasksScreen"}, {"/task/edit?id=abc", "TaskEditorScreen"},
        {"/search", "SearchScreen"}, {"/pro", "ResellerLoginScreen"}, {"/nowhere", "NotFoundScreen"},
    };
    for (const auto &c : cases) {
        const auto loc = Router::parse(QString::fromLatin1(c.location));
        EXPECT_EQ(matchRoute(loc.path, loc.query).screen, QString::fromLatin1(c.screen)) << c.location;
    }
    // This count has to change with each route added or removed. The loop then matches every path
    // without a query, so a route that falls back to another screen must still report itself as
    // known.
    EXPECT_EQ(registeredPaths().size(), 18);
    for (const auto &path : registeredPaths())
        EXPECT_TRUE(matchRoute(path, {}).known) << path.toStdString();
    EXPECT_EQ(matchRoute("/assistant", {}).pageKey, matchRoute("/blanqo", {}).pageKey);
}

TEST(Router, SystemBack)
{
    Router router;
    QSignalSpy close(&router, &Router::closeRequested);

    // "/fees" pushed over "/accounting" pops back to it.
    router.go(QStringLiteral("/accounting"));
    router.push(QStringLiteral("/fees"));
    // The selection follows the page on top: /fees gives 0 although /accounting beneath it gives
    // 4.
    EXPECT_EQ(router.selectedDestination(), 0);
    router.handleSystemBack();
    EXPECT_EQ(router.path(), QStringLiteral("/accounting"));
    // Only one page is left, so there is nothing to pop and back goes to a parent page instead.
    router.handleSystemBack();
    EXPECT_EQ(router.path(), QStringLiteral("/menu"));

    router.go(QStringLiteral("/pro"));
    router.handleSystemBack();
    EXPECT_EQ(router.path(), QStringLiteral("/about"));

    router.go(QStringLiteral("/task/edit?id=1"));
    EXPECT_EQ(router.selectedDestination(), 4);
    router.handleSystemBack();
    EXPECT_EQ(router.path(), QStringLiteral("/menu"));

    router.handleSystemBack();
    EXPECT_EQ(router.path(), QStringLiteral("/"));
    // Reaching / by back must not ask to close; only the next back, made while already on /, does.
    EXPECT_EQ(close.count(), 0);
    router.handleSystemBack();
    EXPECT_EQ(close.count(), 1);

    // A page over the whole frame is popped before anything else.
    QSignalSpy popRoot(&router, &Router::popRootRequested);
    router.go(QStringLiteral("/settings"));
    router.setRootCanPop(true);
    router.handleSystemBack();
    EXPECT_EQ(popRoot.count(), 1);
    // The router only emits the request and keeps its own location, so one press does not go back
    // twice.
    EXPECT_EQ(router.path(), QStringLiteral("/settings"));
}

TEST(Router, GoReplacesPushStacks)
{
    Router router;
    QSignalSpy changes(&router, &Router::locationChanged);
    router.push(nav::searchRoute());
    router.push(nav::noteRoute(QStringLiteral("/a.md")));
    // The starting page counts too: 1 plus two pushes gives 3.
    EXPECT_EQ(router.depth(), 3);
    EXPECT_TRUE(router.canPop());
    router.go(QStringLiteral("/blanqo"));
    EXPECT_EQ(router.depth(), 1);
    EXPECT_FALSE(router.pop());
    // Two pushes and one go make three changes; the refused pop adds none.
    ASSERT_EQ(changes.count(), 3);
    EXPECT_EQ(changes.at(2).at(0).toString(), QStringLiteral("go"));
}

TEST(Router, ExtraTravelsWithTheLocation)
{
    Router router;
    const QStringList siblings{QStringLiteral("/a.jpg"), QStringLiteral("/b.jpg")};
    router.push(nav::previewRoute(QStringLiteral("/a.jpg")), siblings);
    EXPECT_EQ(router.extra().toStringList(), siblings);
    router.pop();
    // The extra belongs to the page it was pushed with, so the first page, which had none, shows
    // an invalid value again.
    EXPECT_FALSE(router.extra().isValid());
}

TEST(Router, ReplaceSwapsOnlyTheTopPage)
{
    Router router;
    router.go(QStringLiteral("/accounting"));
    router.push(nav::browseRoute(QStringLiteral("/w/a/b")));
    router.replace(nav::browseRoute(QStringLiteral("/w/a")));
    EXPECT_EQ(router.depth(), 2);
    EXPECT_EQ(router.query().value("path").toString(), QStringLiteral("/w/a"));
    // Popping lands on /accounting and not on /w/a/b, which proves that the replaced page left the
    // stack.
    EXPECT_TRUE(router.pop());
    EXPECT_EQ(router.path(), QStringLiteral("/accounting"));
}
