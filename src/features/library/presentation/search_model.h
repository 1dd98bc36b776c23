#pragma once

#include "entry_list_model.h"

#include <QStringList>
#include <QTimer>

#include <optional>

// The search screen's results: the entries of the library index whose kind matches the chosen
// filter and which match the query (entryMatchesQuery), in index order. The typed text becomes
// the query once typing pauses; matching runs on a worker, so that a one-letter query over a
// whole workspace never holds the window up, and the rows stay until the new ones are ready.
// With neither query nor filter nothing is listed: the screen asks for a query instead.
class SearchModel : public EntryListModel {
    Q_OBJECT
    QML_ELEMENT
    // The field's text; each change restarts the pause before it becomes the query.
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    // The trimmed text the rows are for.
    Q_PROPERTY(QString query READ query NOTIFY queryChanged)
    // "all" or an entry kind name; this screen's own, not the browse screen's.
    Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY filterChanged)
    Q_PROPERTY(int debounceInterval READ debounceInterval WRITE setDebounceInterval NOTIFY debounceIntervalChanged)
    // Typed text waits to become the query.
    Q_PROPERTY(bool debouncing READ isDebouncing NOTIFY debouncingChanged)
    // A matching runs; the rows shown are those of the previous query.
    Q_PROPERTY(bool searching READ isSearching NOTIFY searchingChanged)
    // Matchings started so far.
    Q_PROPERTY(int recomputations READ recomputations NOTIFY recomputed)

public:
    explicit SearchModel(QObject *parent = nullptr);

    QString text() const { return _text; }
    void setText(const QString &text);
    QString query() const { return _query; }
    QString filter() const;
    void setFilter(const QString &name);
    int debounceInterval() const { return _debounce.interval(); }
    void setDebounceInterval(int ms);
    bool isDebouncing() const { return _debounce.isActive(); }
    bool isSearching() const { return _searching; }
    int recomputations() const { return _recomputations; }

    // The text and the query at once, without waiting: the query the screen opens with.
    Q_INVOKABLE void start(const QString &text);
    // Empties the text and the query at once.
    Q_INVOKABLE void clear();
    // The results that open in the preview (neither folders, notes nor tables), in result order:
    // the list it pages through.
    Q_INVOKABLE QStringList mediaPaths() const;

    // Positions in `entries` of those matching `foldedQuery` and `kind`.
    static QList<int> matchingRows(const QList<LibraryEntry> &entries, const QString &foldedQuery,
                                   std::optional<EntryKind> kind);

signals:
    void textChanged();
    void queryChanged();
    void filterChanged();
    void debounceIntervalChanged();
    void debouncingChanged();
    void searchingChanged();
    // A matching was started.
    void recomputed();

protected:
    EntriesHolder *_sourceOf(LibraryState *library) const override { return library->libraryIndex(); }
    void _sourceChanged(const QList<LibraryEntry> &entries) override;

private:
    void _applyText();
    void _setQuery(const QString &query);
    void _recompute();
    void _setSearching(bool searching);

    QString _text;
    QString _query;
    std::optional<EntryKind> _filter;
    QTimer _debounce;
    bool _searching = false;
    int _recomputations = 0;
    // Only the latest matching may show its rows.
    quint64 _request = 0;
};
