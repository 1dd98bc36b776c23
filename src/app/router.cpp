/*
 * Keeps navigation as a stack of parsed locations, whose top supplies what the properties report.
 * Changes to the stack are followed by locationChanged, so listeners read the new top.
 */
#include "app/router.h"

#include <QUrl>
#include <QUrlQuery>

Router::Router(QObject *parent) : QObject(parent)
{
    // The stack starts with one page and pop() refuses to remove the last, so top() and replace()
    // can rely on an entry.
    _stack.append(parse(QStringLiteral("/")));
}

Router::Location Router::parse(const QString &location, const QVariant &extra)
{
    const QUrl url(location, QUrl::StrictMode);
    Location loc;
    loc.path = url.path(QUrl::FullyDecoded);
    if (loc.path.isEmpty())
        loc.path = QStringLiteral("/");
    const QUrlQuery query(url);
    // Values are decoded here: "/note?path=a%26b" gives path "/note" and the value "a&b". A
    // repeated key keeps its last value.
    for (const auto &[key, value] : query.queryItems(QUrl::FullyDecoded))
        loc.query.insert(key, value);
    loc.extra = extra;
    loc.text = location;
    return loc;
}

void Router::setRootCanPop(bool value)
{
    if (_rootCanPop == value)
        return;
    _rootCanPop = value;
    emit rootCanPopChanged();
}

void Router::go(const QString &location, const QVariant &extra)
{
    _stack = {parse(location, extra)};
    emit locationChanged(QStringLiteral("go"));
}

void Router::push(const QString &location, const QVariant &extra)
{
    _stack.append(parse(location, extra));
    emit locationChanged(QStringLiteral("push"));
}

void Router::replace(const QString &location, const QVariant &extra)
{
    _stack.last() = parse(location, extra);
    emit locationChanged(QStringLiteral("replace"));
}

bool Router::pop()
{
    if (_stack.size() <= 1)
        return false;
    _stack.removeLast();
    emit locationChanged(QStringLiteral("pop"));
    return true;
}

void Router::handleSystemBack()
{
    // A page over the whole frame goes first, so the nested stack is left alone while one is open.
    // Otherwise the rule below is reached only when a single nested page remains.
    if (!_rootCanPop && pop())
        return;
    switch (systemBackAction(path(), _rootCanPop)) {
    case SystemBackAction::popRoot:
        emit popRootRequested();
        break;
    case SystemBackAction::goMenu:
        go(QStringLiteral("/menu"));
        break;
    case SystemBackAction::goAbout:
        go(QStringLiteral("/about"));
        break;
    case SystemBackAction::closeApp:
        emit closeRequested();
        break;
    case SystemBackAction::goHome:
        go(QStringLiteral("/"));
        break;
    }
}
