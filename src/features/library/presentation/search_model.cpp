/*
 * Filters the library index by query and kind on a worker and hands the matches to the base class
 * to show. Typed text passes through a timer, while start and clear skip it; both ways reach
 * _setQuery, which, like a new filter or a changed index, leads to _recompute. Each recompute
 * takes a new number, and a result is shown only if its number is still the latest.
 */
#include "search_model.h"

#include "browse_model.h"
#include "core/services/on_worker.h"

#include <QCoroTask>
#include <QPointer>

SearchModel::SearchModel(QObject *parent) : EntryListModel(parent)
{
    _debounce.setSingleShot(true);
    _debounce.setInterval(300);
    connect(&_debounce, &QTimer::timeout, this, [this] {
        // A single-shot timer is already inactive when it fires, so listeners read `debouncing` as
        // false here.
        emit debouncingChanged();
        _applyText();
    });
}

void SearchModel::setText(const QString &text)
{
    if (text == _text)
        return;
    _text = text;
    emit textChanged();
    // Each change restarts the pause, but only the first one turns `debouncing` on, so only that
    // one is signalled.
    const bool waiting = _debounce.isActive();
    _debounce.start();
    if (!waiting)
        emit debouncingChanged();
}

void SearchModel::setDebounceInterval(int ms)
{
    if (ms == _debounce.interval())
        return;
    _debounce.setInterval(ms);
    emit debounceIntervalChanged();
}

QString SearchModel::filter() const
{
    return _filter ? BrowseModel::kindName(*_filter) : QStringLiteral("all");
}

void SearchModel::setFilter(const QString &name)
{
    const auto kind = BrowseModel::kindFromName(name);
    if (kind == _filter)
        return;
    _filter = kind;
    emit filterChanged();
    _recompute();
}

void SearchModel::start(const QString &text)
{
    const bool waiting = _debounce.isActive();
    // Ends a pause still running from earlier typing, which would otherwise apply the text a
    // second time.
    _debounce.stop();
    if (waiting)
        emit debouncingChanged();
    // Here the text itself is trimmed; setText keeps it as typed, so that spaces do not vanish
    // from the field.
    const QString trimmed = text.trimmed();
    if (trimmed != _text) {
        _text = trimmed;
        emit textChanged();
    }
    _setQuery(trimmed);
}

void SearchModel::clear()
{
    start(QString());
}

void SearchModel::_applyText()
{
    // Going from "cat" to "cat " gives the same query, and _setQuery then starts no matching.
    _setQuery(_text.trimmed());
}

void SearchModel::_setQuery(const QString &query)
{
    if (query == _query)
        return;
    _query = query;
    emit queryChanged();
    _recompute();
}

QStringList SearchModel::mediaPaths() const
{
    QStringList paths;
    for (int row = 0; row < count(); ++row) {
        const LibraryEntry &entry = _entry(row);
        // The same test as isMedia in the preview, so that each path handed over is one it pages
        // through.
        if (entry.kind != EntryKind::folder && entry.kind != EntryKind::note && entry.kind != EntryKind::table)
            paths.append(entry.path);
    }
    return paths;
}

QList<int> SearchModel::matchingRows(const QList<LibraryEntry> &entries, const QString &foldedQuery,
                                     std::optional<EntryKind> kind)
{
    QList<int> rows;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const LibraryEntry &entry = entries.at(i);
        // Without a kind every entry passes the first test. The query must already be folded, as
        // _recompute does once for the whole list.
        if ((!kind || entry.kind == *kind) && entryMatchesFoldedQuery(entry, foldedQuery))
            rows.append(int(i));
    }
    return rows;
}

void SearchModel::_sourceChanged(const QList<LibraryEntry> &)
{
    _recompute();
}

void SearchModel::_setSearching(bool searching)
{
    if (searching == _searching)
        return;
    _searching = searching;
    emit searchingChanged();
}

void SearchModel::_recompute()
{
    ++_recomputations;
    emit recomputed();
    // Advanced before the early returns, so that they outdate a running matching too: if request 5
    // runs when the query is cleared, the number becomes 6 and the rows of 5 are dropped.
    const quint64 request = ++_request;
    EntriesHolder *source = _source();
    // The index's first publication recomputes.
    if (!source || !source->hasValue()) {
        _setSearching(false);
        return;
    }
    if (_query.isEmpty() && !_filter) {
        _setSearching(false);
        _show({}, {});
        return;
    }
    _setSearching(true);
    // The coroutine holds its own copy of the list: the row positions are valid only for the very
    // list that was matched, even if the index changes meanwhile.
    [](QPointer<SearchModel> self, quint64 request, QList<LibraryEntry> entries, QString folded,
       std::optional<EntryKind> kind) -> QCoro::Task<void> {
        auto matching = onWorker([entries, folded, kind] { return matchingRows(entries, folded, kind); });
        QList<int> rows;
        bool ok = true;
        try {
            rows = (co_await std::move(matching)).take();
        } catch (...) {
            ok = false;
        }
        // An outdated matching leaves `searching` alone, as that now belongs to the newer request.
        if (!self || self->_request != request) {
            _releaseOffThread(std::move(entries));
            co_return;
        }
        self->_setSearching(false);
        // A failed matching shows no rows rather than leaving those of the previous query.
        self->_show(std::move(entries), ok ? std::move(rows) : QList<int>());
    }(QPointer<SearchModel>(this), request, source->value(), foldForSearch(_query), _filter);
}
