#pragma once

#include "core/l10n/app_strings.h"
#include "features/library/application/library_controller.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <qqmlintegration.h>

// What the browse screen's menus, dialogs and drops do to the library. Each action goes through
// the library controller, never stops at an error, and ends with at most one message (already
// in the interface language, never an error's own message, which goes to the log) for the
// screen to show; an empty message means there is nothing to say. The Task forms are what the invokables run, kept public for the tests.
class LibraryActions : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(LibraryController *controller READ controller WRITE setController NOTIFY controllerChanged)
    Q_PROPERTY(AppStrings *strings READ strings WRITE setStrings NOTIFY stringsChanged)
    // Actions in flight; the screen may show progress while it is above zero.
    Q_PROPERTY(int pending READ pending NOTIFY pendingChanged)
    // The bulk action last started, "done of total" items; total is 0 while none runs.
    Q_PROPERTY(int progressDone READ progressDone NOTIFY progressChanged)
    Q_PROPERTY(int progressTotal READ progressTotal NOTIFY progressChanged)

public:
    explicit LibraryActions(QObject *parent = nullptr);

    LibraryController *controller() const { return _controller; }
    void setController(LibraryController *controller);
    AppStrings *strings() const { return _strings; }
    void setStrings(AppStrings *strings);
    int pending() const { return _pending; }
    int progressDone() const { return _progressDone; }
    int progressTotal() const { return _progressTotal; }

    // The tags typed in the tags dialog: split at ",", trimmed, leading "#" removed, empty pieces
    // dropped; order and duplicates kept.
    Q_INVOKABLE static QStringList parseTags(const QString &text);

    Q_INVOKABLE void setFavorite(const QString &path, bool favorite, const QString &folder);
    Q_INVOKABLE void saveTags(const QString &path, const QString &text, const QString &folder);
    Q_INVOKABLE void rename(const QString &path, const QString &name, const QString &folder);
    Q_INVOKABLE void move(const QString &path, const QString &destination, const QString &folder);
    Q_INVOKABLE void duplicate(const QString &path, const QString &folder);
    Q_INVOKABLE void moveToTrash(const QString &path, const QString &folder);
    Q_INVOKABLE void moveAllToTrash(const QStringList &paths, const QString &folder);
    Q_INVOKABLE void moveAll(const QStringList &paths, const QString &destination, const QString &folder);
    Q_INVOKABLE void createFolder(const QString &folder, const QString &name);
    Q_INVOKABLE void importPaths(const QString &folder, const QStringList &paths, bool move);
    Q_INVOKABLE void restoreFromTrash(const QString &id);
    Q_INVOKABLE void deleteForever(const QString &id);
    Q_INVOKABLE void emptyTrash();

    // One entry: empty on success, the string table's text for the failure's kind otherwise.
    QCoro::Task<QString> runSingle(QCoro::Task<void> task);
    QCoro::Task<QString> moveAllToTrashTask(QStringList paths);
    QCoro::Task<QString> moveAllTask(QStringList paths, QString destination, QString folder);
    QCoro::Task<QString> createFolderTask(QString folder, QString name);
    QCoro::Task<QString> importPathsTask(QString folder, QStringList paths, bool move);
    QCoro::Task<QString> emptyTrashTask();

signals:
    void controllerChanged();
    void stringsChanged();
    void pendingChanged();
    void progressChanged();
    // The outcome of an action; the screen clears earlier messages before showing it.
    void message(const QString &text);
    // After every action, with or without a message.
    void finished();

private:
    void _start(QCoro::Task<QString> task);
    // Makes the bulk action about to start the one whose progress shows, at 0 of `total`; its
    // reporter counts only while no later bulk action has started.
    quint64 _startProgress(int total);
    BulkProgress _reporter(quint64 token);
    void _setProgress(int done, int total);
    void _endProgress(quint64 token);

    QPointer<LibraryController> _controller;
    QPointer<AppStrings> _strings;
    int _pending = 0;
    int _progressDone = 0;
    int _progressTotal = 0;
    quint64 _progressToken = 0;
};
