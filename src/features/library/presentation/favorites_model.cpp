/*
 * Lists the favorites and hides a removed one before the library has confirmed the change.
 * removeFavoriteTask puts the path in _leaving and drops its row, then awaits the controller; a
 * failure takes the path out again and rebuilds the rows. After a success the path stays in
 * _leaving until a publication no longer lists it, so an earlier one cannot bring the row back.
 */
#include "favorites_model.h"

#include "core/errors.h"
#include "core/l10n/error_text.h"

#include <QFileInfo>

FavoritesModel::FavoritesModel(QObject *parent) : EntryListModel(parent) {}

void FavoritesModel::setController(LibraryController *controller)
{
    if (controller == _controller)
        return;
    _controller = controller;
    emit controllerChanged();
}

void FavoritesModel::_sourceChanged(const QList<LibraryEntry> &entries)
{
    // A path the holder no longer lists has left for good.
    QSet<QString> listed;
    // With a and b leaving, a publication of b and c keeps only b in the set. If a becomes a
    // favorite again later, it is shown.
    for (const auto &entry : entries)
        if (_leaving.contains(entry.path))
            listed.insert(entry.path);
    _leaving = std::move(listed);
    _showFavorites();
}

void FavoritesModel::_showFavorites()
{
    const EntriesHolder *source = _source();
    if (!source)
        return;
    const QList<LibraryEntry> &entries = source->value();
    QList<int> rows;
    rows.reserve(entries.size());
    // Positions refer to the holder's full list: a, b, c with b leaving gives rows 0 and 2.
    for (qsizetype i = 0; i < entries.size(); ++i)
        if (!_leaving.contains(entries.at(i).path))
            rows.append(int(i));
    _show(entries, std::move(rows));
}

void FavoritesModel::removeFavorite(const QString &path)
{
    // The model and the task are parameters, not captures: a coroutine's frame keeps its
    // parameters, while the closure is gone after this statement.
    [](QPointer<FavoritesModel> self, QCoro::Task<QString> task) -> QCoro::Task<void> {
        const QString text = co_await std::move(task);
        if (self && !text.isEmpty())
            emit self->message(text);
    }(QPointer<FavoritesModel>(this), removeFavoriteTask(path));
}

QCoro::Task<QString> FavoritesModel::removeFavoriteTask(QString path)
{
    // Copied before the first suspension, since the model may be destroyed while the change runs.
    const QPointer<FavoritesModel> self = this;
    const QPointer<LibraryController> controller = _controller;
    const QPointer<AppStrings> strings = this->strings();
    for (int row = 0; row < count(); ++row) {
        if (_entry(row).path == path) {
            // A path that is not among the rows never enters _leaving, yet the change is still
            // requested.
            _leaving.insert(path);
            _removeRow(row);
            break;
        }
    }
    try {
        if (!controller)
            throw AppError(QStringLiteral("no library"));
        auto change = controller->setFavorite(path, false, QFileInfo(path).path());
        co_await std::move(change);
    } catch (...) {
        const QString text = handledErrorText(strings.data(), "Removing a favorite");
        // remove() is false if a publication has already dropped the path, and then there is
        // nothing to restore. Otherwise the row returns to its place in the holder's order.
        if (self && self->_leaving.remove(path))
            self->_showFavorites();
        co_return text;
    }
    co_return QString();
}
