/*
 * Presents the library to callers that know only the core `LibraryAccess` interface and its types,
 * such as `LibraryItem` and `OrderedJson`. Apart from `root()`, which answers at once, the calls
 * are coroutines that the caller has to await for a result or an error. They take their arguments
 * by value, so a suspended call never depends on the caller's own strings.
 */
#pragma once

#include "core/services/library_access.h"

#include <QPointer>

class LibraryController;
class LibraryState;

// The library behind the core seam: each call goes to the controller (or, where the controller
// has no such operation, to the repository with the same staleness marks), so that the
// assistant's changes refresh open screens as the library's own do.
class LibraryAccessAdapter : public LibraryAccess {
public:
    explicit LibraryAccessAdapter(LibraryController *controller);

    std::optional<QString> root() const override;

    QCoro::Task<QList<LibraryItem>> listEntries(QString folder) override;
    QCoro::Task<QList<LibraryItem>> listAllUnder(QString folder, bool includeAttachments) override;
    QCoro::Task<QList<LibraryItem>> listAllEntries() override;
    QCoro::Task<QList<TrashedItem>> listTrash() override;
    QCoro::Task<LibraryItem> itemAt(QString path) override;

    QCoro::Task<QString> readNote(QString path) override;
    QCoro::Task<std::optional<OrderedJson>> readTable(QString path) override;

    QCoro::Task<void> makeFolders(QString path) override;
    QCoro::Task<QString> createNote(QString folder, QString content, QString title) override;
    // The controller takes a `TableDocument`, so the JSON has to be converted before it can be
    // passed on.
    QCoro::Task<QString> createTable(QString folder, QString title, OrderedJson document) override;
    QCoro::Task<QString> createFolder(QString parent, QString name) override;
    QCoro::Task<void> saveNote(QString path, QString text) override;
    QCoro::Task<void> saveTable(QString path, OrderedJson document) override;
    QCoro::Task<QString> rename(QString path, QString newName, QString parentFolder) override;
    QCoro::Task<void> move(QString path, QString destinationFolder, QString currentFolder) override;
    // The controller's `duplicate` yields no path and wants the parent folder, so the path
    // promised here cannot come from it.
    QCoro::Task<QString> duplicate(QString path) override;
    QCoro::Task<QStringList> importPaths(QString destinationFolder, QStringList sources, bool move) override;
    QCoro::Task<void> setFavorite(QString path, bool favorite, QString parentFolder) override;
    QCoro::Task<void> setTags(QString path, QStringList tags, QString parentFolder) override;
    QCoro::Task<void> moveToTrash(QString path, QString parentFolder) override;
    QCoro::Task<void> restoreFromTrash(QString id) override;
    QCoro::Task<void> deleteForever(QString id) override;
    QCoro::Task<void> emptyTrash() override;

private:
    LibraryController &_controller() const;

    // Does not own the controller: the pointer turns null when the controller is destroyed, even
    // if this adapter lives on.
    QPointer<LibraryController> _library;
};
