#pragma once

#include "features/tasks/application/tasks_state.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QList>
#include <QPointer>

#include <qqmlintegration.h>

// The task list: every task of the workspace with its progress, as the tasks state publishes
// it; read again on request (after the editor closes, after a deletion).
class TaskListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(TasksState *tasks READ tasks WRITE setTasks NOTIFY tasksChanged)
    Q_PROPERTY(bool hasWorkspace READ hasWorkspace NOTIFY tasksChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { IdRole = Qt::UserRole, TitleRole, TotalRole, DoneRole };
    Q_ENUM(Role)

    explicit TaskListModel(QObject *parent = nullptr);
    ~TaskListModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    TasksState *tasks() const { return _tasks; }
    void setTasks(TasksState *tasks);
    bool hasWorkspace() const { return _tasks && _tasks->store(); }
    bool loading() const;
    int count() const { return int(_rows.size()); }

    Q_INVOKABLE void reload();
    // Saves a new empty task, then emits created(id).
    Q_INVOKABLE void createTask();
    Q_INVOKABLE void deleteTask(const QString &id);

    QCoro::Task<void> reloadTask();
    QCoro::Task<QString> createTaskTask();
    QCoro::Task<void> deleteTaskTask(QString id);

signals:
    void tasksChanged();
    void loadingChanged();
    void countChanged();
    void created(const QString &id);
    // The kind of the failure (AppError::Kind); the screen shows its text.
    void failed(int kind);
    // The tasks could not be read; what was listed stays.
    void loadFailed();

private:
    void _setRows(QList<TaskDoc> rows);
    void _onPublished();
    void _followLoading();

    QPointer<TasksState> _tasks;
    QList<TaskDoc> _rows;
    bool _wasLoading = false;
};
