#pragma once

#include "core/workspace/workspace_service.h"

#include <QCoroTask>
#include <QObject>

#include <memory>
#include <optional>

// The chosen workspace folder. Every per-workspace store is rebuilt from rootChanged().
class WorkspaceController : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool loading READ isLoading NOTIFY stateChanged)
    Q_PROPERTY(bool failed READ hasFailed NOTIFY stateChanged)
    Q_PROPERTY(QString root READ rootText NOTIFY stateChanged)
    Q_PROPERTY(bool hasRoot READ hasRoot NOTIFY stateChanged)

public:
    enum class Status { loading, ready, error };

    explicit WorkspaceController(std::shared_ptr<WorkspaceService> service, QObject *parent = nullptr);

    void ensureLoaded();

    Status status() const { return _status; }
    bool isLoading() const { return _status == Status::loading; }
    bool hasFailed() const { return _status == Status::error; }
    // Nothing while loading, after an error, or when no folder is chosen.
    std::optional<QString> root() const;
    QString rootText() const { return root().value_or(QString()); }
    bool hasRoot() const { return root().has_value(); }

    QCoro::Task<bool> setRoot(QString path);
    QCoro::Task<bool> useAppFolder();

    // For screens: the result arrives through rootChosen(); errors through errorOccurred().
    Q_INVOKABLE void chooseRoot(const QString &path);
    Q_INVOKABLE void chooseAppFolder();

signals:
    void stateChanged();
    void rootChanged();
    void rootChosen(bool ok);
    // The kind of the failure (AppError::Kind).
    void errorOccurred(int kind);

private:
    QCoro::Task<void> _load();
    void _publish(Status status, std::optional<QString> value);

    std::shared_ptr<WorkspaceService> _service;
    Status _status = Status::loading;
    bool _loadStarted = false;
    std::optional<QString> _value;
};
