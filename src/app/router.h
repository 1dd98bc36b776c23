#pragma once

#include "app/routes.h"

#include <QList>
#include <QObject>
#include <QVariant>
#include <QVariantMap>

#include <qqmlintegration.h>

// Holds the location and the nested navigator's stack; the frame shows the top of the stack.
class Router : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The router lives in the application container")
    Q_PROPERTY(QString location READ location NOTIFY locationChanged)
    Q_PROPERTY(QString path READ path NOTIFY locationChanged)
    Q_PROPERTY(QVariantMap query READ query NOTIFY locationChanged)
    // What a screen is handed beside its location, kept with that page of the stack only (the
    // pages see it as routeExtra): the preview's paging list, a list of paths, from the search.
    Q_PROPERTY(QVariant extra READ extra NOTIFY locationChanged)
    Q_PROPERTY(QString screen READ screen NOTIFY locationChanged)
    Q_PROPERTY(QString pageKey READ pageKey NOTIFY locationChanged)
    Q_PROPERTY(int selectedDestination READ selectedDestination NOTIFY locationChanged)
    Q_PROPERTY(bool canPop READ canPop NOTIFY locationChanged)
    Q_PROPERTY(int depth READ depth NOTIFY locationChanged)
    Q_PROPERTY(bool rootCanPop READ rootCanPop WRITE setRootCanPop NOTIFY rootCanPopChanged)

public:
    struct Location {
        QString path;
        QVariantMap query;
        QVariant extra;
        QString text;
    };
    explicit Router(QObject *parent = nullptr);

    static Location parse(const QString &location, const QVariant &extra = {});

    QString location() const { return top().text; }
    QString path() const { return top().path; }
    QVariantMap query() const { return top().query; }
    QVariant extra() const { return top().extra; }
    QString screen() const { return matchRoute(top().path, top().query).screen; }
    QString pageKey() const { return matchRoute(top().path, top().query).pageKey; }
    int selectedDestination() const { return selectedDestinationForPath(top().path); }
    bool canPop() const { return _stack.size() > 1; }
    int depth() const { return int(_stack.size()); }
    const QList<Location> &stack() const { return _stack; }

    // Whether a page stacked over the whole frame can be popped; kept by the frame.
    bool rootCanPop() const { return _rootCanPop; }
    void setRootCanPop(bool value);

    Q_INVOKABLE void go(const QString &location, const QVariant &extra = {});
    Q_INVOKABLE void push(const QString &location, const QVariant &extra = {});
    Q_INVOKABLE bool pop();
    // Puts `location` in place of the top page, keeping the pages below it.
    Q_INVOKABLE void replace(const QString &location, const QVariant &extra = {});
    Q_INVOKABLE void goDestination(int index) { go(destinationPath(index)); }
    // Pops a nested page when there is one, else applies the frame's back rule.
    Q_INVOKABLE void handleSystemBack();

    Q_INVOKABLE static QString noteRoute(const QString &path) { return nav::noteRoute(path); }
    Q_INVOKABLE static QString newNoteRoute(const QString &dir) { return nav::newNoteRoute(dir); }
    Q_INVOKABLE static QString tableRoute(const QString &path) { return nav::tableRoute(path); }
    Q_INVOKABLE static QString previewRoute(const QString &path) { return nav::previewRoute(path); }
    Q_INVOKABLE static QString browseRoute(const QString &path) { return nav::browseRoute(path); }
    Q_INVOKABLE static QString taskEditRoute(const QString &id) { return nav::taskEditRoute(id); }
    Q_INVOKABLE static QString searchRoute(const QString &q = QString()) { return nav::searchRoute(q); }
    Q_INVOKABLE static QString entryRoute(const QString &kind, const QString &path) { return nav::entryRoute(kind, path); }

signals:
    // change is "go", "push", "replace" or "pop".
    void locationChanged(const QString &change);
    void rootCanPopChanged();
    // The frame owns the pages stacked over it.
    void popRootRequested();
    void closeRequested();

private:
    const Location &top() const { return _stack.constLast(); }

    QList<Location> _stack;
    bool _rootCanPop = false;
};
