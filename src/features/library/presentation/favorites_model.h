#pragma once

#include "entry_list_model.h"
#include "features/library/application/library_controller.h"

#include <QCoroTask>
#include <QSet>

// The favorites screen's rows: the favorite entries of the library index, in index order.
// Removing a favorite takes its row away at once and brings it back if the change fails.
class FavoritesModel : public EntryListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(LibraryController *controller READ controller WRITE setController NOTIFY controllerChanged)

public:
    explicit FavoritesModel(QObject *parent = nullptr);

    LibraryController *controller() const { return _controller; }
    void setController(LibraryController *controller);

    Q_INVOKABLE void removeFavorite(const QString &path);
    // What removeFavorite runs: empty on success, the failure's text otherwise.
    QCoro::Task<QString> removeFavoriteTask(QString path);

signals:
    void controllerChanged();
    // A failure, in the interface language.
    void message(const QString &text);

protected:
    EntriesHolder *_sourceOf(LibraryState *library) const override { return library->favorites(); }
    void _sourceChanged(const QList<LibraryEntry> &entries) override;

private:
    void _showFavorites();

    QPointer<LibraryController> _controller;
    // Removed here and not yet gone from the holder.
    QSet<QString> _leaving;
};
