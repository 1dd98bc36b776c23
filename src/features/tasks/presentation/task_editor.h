#pragma once

#include "features/tasks/application/tasks_state.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVariantList>

#include <memory>
#include <optional>

#include <qqmlintegration.h>

// One task being edited. Every change restarts a 500 ms timer whose end saves the task (not
// awaited); closing saves a pending change at once. A failed save keeps the edits pending. Text changes do not republish `blocks`,
// so that the fields being typed in are not rebuilt; structural changes do.
class TaskEditor : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(TasksState *tasks READ tasks WRITE setTasks NOTIFY tasksChanged)
    Q_PROPERTY(QString taskId READ taskId WRITE setTaskId NOTIFY taskIdChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(bool found READ found NOTIFY stateChanged)
    Q_PROPERTY(QString title READ title NOTIFY stateChanged)
    // [{id, kind: "text"|"checklist", text, items: [{id, text, done}]}]
    Q_PROPERTY(QVariantList blocks READ blocks NOTIFY blocksChanged)
    Q_PROPERTY(int totalItems READ totalItems NOTIFY progressChanged)
    Q_PROPERTY(int doneItems READ doneItems NOTIFY progressChanged)
    Q_PROPERTY(int saveDelay READ saveDelay WRITE setSaveDelay NOTIFY tasksChanged)

public:
    explicit TaskEditor(QObject *parent = nullptr);
    ~TaskEditor() override;

    TasksState *tasks() const { return _tasks; }
    void setTasks(TasksState *tasks);
    QString taskId() const { return _taskId; }
    void setTaskId(const QString &id);
    bool loading() const { return _loading; }
    bool found() const { return _doc.has_value(); }
    QString title() const { return _doc ? _doc->title : QString(); }
    QVariantList blocks() const;
    int totalItems() const { return _doc ? _doc->totalItems() : 0; }
    int doneItems() const { return _doc ? _doc->doneItems() : 0; }
    int saveDelay() const { return _timer.interval(); }
    void setSaveDelay(int ms) { _timer.setInterval(ms); }
    const std::optional<TaskDoc> &doc() const { return _doc; }

    Q_INVOKABLE void load();
    Q_INVOKABLE void setTitle(const QString &title);
    Q_INVOKABLE void setBlockText(const QString &blockId, const QString &text);
    Q_INVOKABLE void setItemText(const QString &blockId, const QString &itemId, const QString &text);
    Q_INVOKABLE void setItemDone(const QString &blockId, const QString &itemId, bool done);
    // The new item's id (empty when the block does not exist), so the screen can focus it.
    Q_INVOKABLE QString addItem(const QString &blockId);
    Q_INVOKABLE void removeItem(const QString &blockId, const QString &itemId);
    Q_INVOKABLE void removeBlock(const QString &blockId);
    Q_INVOKABLE void addTextBlock();
    Q_INVOKABLE void addChecklist();
    // Saves a pending change now (Ctrl+S), without waiting for the pause.
    Q_INVOKABLE void saveNow();
    // Saves a pending change; called when the screen closes.
    Q_INVOKABLE void close();

    QCoro::Task<void> loadTask();

signals:
    void tasksChanged();
    void taskIdChanged();
    void stateChanged();
    void blocksChanged();
    void progressChanged();
    // After each save reached the disk (tests wait for it).
    void saved();
    // A save failed; the edits are kept and written by the next save.
    void saveFailed();
    // The task could not be read.
    void loadFailed();

private:
    TaskBlock *_block(const QString &id);
    ChecklistItem *_item(const QString &blockId, const QString &itemId);
    void _changed(bool structural);
    void _save();
    // Observes the holder of the current task.
    void _attach();

    QPointer<TasksState> _tasks;
    QPointer<TaskDocHolder> _holder;
    QString _taskId;
    bool _loading = false;
    std::optional<TaskDoc> _doc;
    bool _dirty = false;
    // Changed by the user since this task was opened.
    bool _edited = false;
    QTimer _timer;
};
