#pragma once

#include <QString>
#include <QVariantMap>

// Location texts that every screen builds its navigation from: a path plus a URI-encoded query.
namespace nav {

QString noteRoute(const QString &path);
QString newNoteRoute(const QString &dir);
QString tableRoute(const QString &path);
QString previewRoute(const QString &path);
QString browseRoute(const QString &path);
QString taskEditRoute(const QString &id);
QString searchRoute(const QString &q = QString());
// Where a library entry opens, by its kind name: a folder browses, a note and a table open in
// their editors, anything else in the preview.
QString entryRoute(const QString &kind, const QString &path);

} // namespace nav

// The frame's destination for a path (0 home, 1 favorites, 2 assistant, 3 trash, 4 menu).
int selectedDestinationForPath(const QString &path);

// Path of destination i of the frame.
QString destinationPath(int index);

// What the frame does on a system back that no nested page absorbed.
enum class SystemBackAction { popRoot, goMenu, goAbout, closeApp, goHome };
SystemBackAction systemBackAction(const QString &path, bool rootCanPop);

// The screen a location shows, after the fallbacks for missing required parameters.
struct RouteMatch {
    QString screen;   // QML screen type, e.g. "BrowseScreen"
    QString pageKey;  // pages with equal keys are updated in place instead of replaced
    bool known = true;
};
RouteMatch matchRoute(const QString &path, const QVariantMap &query);

// The eighteen registered paths, in registration order.
const QStringList &registeredPaths();
