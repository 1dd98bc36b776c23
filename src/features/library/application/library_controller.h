#pragma once

#include "core/services/cleaned_copy_store.h"
#include "features/library/application/library_state.h"
#include "features/library/data/library_repository.h"
#include "features/library/domain/table_document.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// The one way screens change the library: each operation calls the repository of the current
// workspace, then marks the affected holders stale so that every open screen refreshes. A
// repository error reaches the caller unchanged and marks nothing.
class LibraryController : public QObject, public CleanedCopyStore {
    Q_OBJECT
public:
    explicit LibraryController(LibraryState *state, QObject *parent = nullptr);

    LibraryState *state() const { return _state; }

    QCoro::Task<QString> createNote(QString folder, QString content, QString title);
    QCoro::Task<QString> createTable(QString folder, QString title, TableDocument document);
    QCoro::Task<QString> createFolder(QString parent, QString name);
    QCoro::Task<QString> rename(QString path, QString newName, QString parentFolder);
    QCoro::Task<void> move(QString path, QString destinationFolder, QString currentFolder);
    QCoro::Task<void> duplicate(QString path, QString parentFolder);
    // The sources that were not imported; `renamedNames` as LibraryRepository::importPaths.
    QCoro::Task<QStringList> importPaths(QString destinationFolder, QStringList sources, bool move,
                                         BulkProgress progress = {}, int *renamedNames = nullptr);
    // Bulk forms, with progress after each batch; the paths that failed. Paths outside the
    // current workspace always fail.
    QCoro::Task<QStringList> moveAll(QStringList paths, QString destinationFolder, BulkProgress progress = {});
    QCoro::Task<QStringList> moveAllToTrash(QStringList paths, BulkProgress progress = {});
    QCoro::Task<void> setFavorite(QString path, bool favorite, QString parentFolder);
    QCoro::Task<void> setTags(QString path, QStringList tags, QString parentFolder);
    QCoro::Task<void> setNoteSeparator(QString path, std::optional<QString> separator, QString parentFolder);
    // The note's own separator, not the default of the settings.
    QCoro::Task<std::optional<QString>> noteSeparator(QString path);
    QCoro::Task<QString> readNote(QString path);
    QCoro::Task<void> saveNote(QString path, QString text);
    QCoro::Task<void> saveTable(QString path, TableDocument document);
    QCoro::Task<void> moveToTrash(QString path, std::optional<QString> parentDir = std::nullopt);
    QCoro::Task<void> restoreFromTrash(QString id);
    QCoro::Task<void> deleteForever(QString id);
    QCoro::Task<void> emptyTrash(BulkProgress progress = {});
    QCoro::Task<QString> storeCleaned(QString originalPath, QString cleanedPath, bool replace,
                                      std::optional<QString> parentDir = std::nullopt, bool randomName = false) override;
    QCoro::Task<QString> storeCleanedIn(QString folder, QString originalPath, QString cleanedPath,
                                        bool randomName = false) override;
    // Relative to the note folder, with "/" separators.
    QCoro::Task<QString> attachImage(QString noteFolder, QString imagePath);
    // Called once a link is gone from a note: an attachment the note owns (inside its
    // ".attachments" folder) is deleted for good; a file linked from elsewhere stays.
    QCoro::Task<void> removeAttachment(QString noteFolder, QString path);

private:
    // The current repository, or the state error when no workspace is chosen.
    std::shared_ptr<LibraryRepository> _repo() const;
    // The state may be gone by the time an operation ends, hence the static markers.
    static void _touchIndex(const QPointer<LibraryState> &state);
    static void _touchDirectory(const QPointer<LibraryState> &state, const QString &folder);
    // The folders that held `paths`, and the index.
    static void _touchParents(const QPointer<LibraryState> &state, const QStringList &paths);

    QPointer<LibraryState> _state;
};
