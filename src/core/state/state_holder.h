#pragma once

#include "core/errors.h"

#include <QCoroTask>
#include <QObject>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>

#include <exception>
#include <functional>
#include <optional>

// An observable value that is recomputed on demand. A holder loads only once observed
// (ensureLoaded); marking it stale reloads it while observed, otherwise on the next observation.
// A failed load keeps the last value and publishes the error beside it.
class StateHolder : public QObject {
    Q_OBJECT
public:
    enum class Status { idle, loading, ready, error };

    using QObject::QObject;

    Status status() const { return _status; }
    bool isLoading() const { return _status == Status::loading; }
    bool isReady() const { return _status == Status::ready; }
    bool hasFailed() const { return _status == Status::error; }
    // The developer's account of the last failure, for logs.
    const QString &errorMessage() const { return _error; }
    AppError::Kind errorKind() const { return _errorKind; }
    bool isObserved() const { return _observed; }
    // A value has been published and not dropped since; it stays while a reload runs.
    bool hasValue() const { return _hasValue; }

    void ensureLoaded();
    void markStale();
    // No screen shows it any more; a releasable holder also drops its value.
    void release();
    // Counted observation, for holders that several screens (or other holders) share: the holder
    // stays observed until each observer has released it.
    void observe(const QObject *observer);
    void release(const QObject *observer);
    // While this holder is observed it observes `input` too, so the input keeps following
    // changes on its behalf; releasing this holder releases the input.
    void follow(StateHolder *input);
    // Loads now, observed or not, and resolves once this load (or a newer one) has published.
    QCoro::Task<void> reload();

signals:
    // After each publication, value or error.
    void changed();
    // Someone observes it again; and the last observer let go.
    void observed();
    void released();

protected:
    virtual void _startLoad() = 0;
    virtual void _dropValue() {}
    // False while an input of this holder has not published yet.
    virtual bool _canLoad() const { return true; }

    void _reload();
    void _publishError(AppError::Kind kind, const QString &message);
    static QCoro::Task<void> _settled(QPointer<StateHolder> self);
    void _becomeObserved();

    Status _status = Status::idle;
    QString _error;
    AppError::Kind _errorKind = AppError::Kind::unexpected;
    bool _observed = false;
    bool _hasValue = false;
    QSet<const QObject *> _observers;
    QList<QPointer<StateHolder>> _inputs;
    bool _releasable = false;
    // Bumped by every load and publication: an older load publishes nothing.
    quint64 _generation = 0;
};

template <typename T>
class ValueHolder : public StateHolder {
public:
    using Loader = std::function<QCoro::Task<T>()>;

    ValueHolder(Loader loader, bool releasable, QObject *parent = nullptr)
        : StateHolder(parent), _loader(std::move(loader))
    {
        _releasable = releasable;
    }

    const T &value() const { return _value; }
    void setReadyPredicate(std::function<bool()> ready) { _ready = std::move(ready); }

    // A value its owner has just written: published at once, and any load in flight (which may
    // have read the file before the write) publishes nothing.
    void publish(T value)
    {
        ++_generation;
        _value = std::move(value);
        _hasValue = true;
        _status = Status::ready;
        _error.clear();
        emit changed();
    }

protected:
    void _startLoad() override { _run(QPointer<ValueHolder>(this), _generation, _loader()); }
    void _dropValue() override { _value = T{}; }
    bool _canLoad() const override { return !_ready || _ready(); }

private:
    // A load overtaken by a newer one (or outliving its holder) publishes nothing.
    static QCoro::Task<void> _run(QPointer<ValueHolder> self, quint64 generation, QCoro::Task<T> task)
    {
        std::optional<T> value;
        QString message;
        AppError::Kind kind = AppError::Kind::unexpected;
        try {
            value = co_await std::move(task);
        } catch (const AppError &e) {
            message = e.message();
            kind = e.kind();
        } catch (const std::exception &e) {
            message = QString::fromUtf8(e.what());
        }
        if (!self || self->_generation != generation)
            co_return;
        if (!value) {
            self->_publishError(kind, message);
            co_return;
        }
        self->_value = std::move(*value);
        self->_hasValue = true;
        self->_status = Status::ready;
        self->_error.clear();
        emit self->changed();
    }

    Loader _loader;
    std::function<bool()> _ready;
    T _value{};
};
