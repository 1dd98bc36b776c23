/*
 * Decides when a value is loaded, reloaded or dropped, leaving the load itself to the subclass.
 * Observation starts a load and passes down to the inputs, so a chain of holders stays live from
 * its observed end. _generation rises whenever a load in flight must no longer count, and the load
 * compares it before publishing.
 */
#include "core/state/state_holder.h"

#include <QCoroSignal>

void StateHolder::ensureLoaded()
{
    _becomeObserved();
    if (_status == Status::idle)
        _reload();
}

void StateHolder::_becomeObserved()
{
    if (_observed)
        return;
    // Set before the inputs are told, so a call that comes back here stops at the test above.
    _observed = true;
    for (const auto &input : std::as_const(_inputs))
        if (input)
            input->observe(this);
    emit observed();
}

void StateHolder::observe(const QObject *observer)
{
    _observers.insert(observer);
    ensureLoaded();
}

void StateHolder::release(const QObject *observer)
{
    // Releasing an observer that was not registered does nothing.
    if (!_observers.remove(observer) || !_observers.isEmpty())
        return;
    release();
}

void StateHolder::follow(StateHolder *input)
{
    _inputs.append(input);
    if (_observed)
        input->observe(this);
}

void StateHolder::markStale()
{
    if (_observed) {
        _reload();
        return;
    }
    // Any load in flight is outdated; the next observation loads afresh.
    ++_generation;
    _status = Status::idle;
}

void StateHolder::release()
{
    const bool wasObserved = _observed;
    _observed = false;
    if (_releasable) {
        ++_generation;
        _status = Status::idle;
        _error.clear();
        _hasValue = false;
        _dropValue();
    }
    _observers.clear();
    if (!wasObserved)
        return;
    for (const auto &input : std::as_const(_inputs))
        if (input)
            input->release(this);
    emit released();
}

QCoro::Task<void> StateHolder::reload()
{
    _reload();
    return _settled(QPointer<StateHolder>(this));
}

QCoro::Task<void> StateHolder::_settled(QPointer<StateHolder> self)
{
    // If _canLoad() refused the load, the status is idle and this ends at once.
    while (self && self->_status == Status::loading)
        co_await qCoro(self.data(), &StateHolder::changed);
}

void StateHolder::_reload()
{
    ++_generation;
    if (!_canLoad()) {
        // Loads when the input publishes and marks this holder stale.
        _status = Status::idle;
        return;
    }
    // Set before _startLoad(), because a load that finishes without suspending publishes inside
    // that call and its status must not be overwritten.
    _status = Status::loading;
    _startLoad();
}

void StateHolder::_publishError(AppError::Kind kind, const QString &message)
{
    _status = Status::error;
    _error = message;
    _errorKind = kind;
    emit changed();
}
