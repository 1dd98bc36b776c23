#pragma once

#include <QCoroTask>

#include <coroutine>
#include <deque>

// A FIFO queue of asynchronous read-modify-write actions on one event loop. Each action starts
// only after every earlier one has finished, whether it succeeded or threw; a failure reaches
// only its own caller. Not re-entrant: an action that awaits run() on the same mutex waits for
// itself.
class AsyncMutex {
public:
    AsyncMutex() = default;
    ~AsyncMutex()
    {
        if (_destroyed)
            *_destroyed = true;
    }
    AsyncMutex(const AsyncMutex &) = delete;
    AsyncMutex &operator=(const AsyncMutex &) = delete;

    // `action` is a callable returning QCoro::Task<T>; it is taken by value so that it
    // outlives the wait in the queue. Name a capturing lambda before `co_await run(...)`:
    // GCC 12 destroys lambda temporaries of a co_await expression twice.
    template <typename Action>
    auto run(Action action) -> decltype(action())
    {
        co_await _Acquire{this};
        _Release release{this};
        co_return co_await action();
    }

    bool isBusy() const { return _locked; }

private:
    struct _Acquire {
        AsyncMutex *mutex;
        bool await_ready() noexcept
        {
            if (mutex->_locked)
                return false;
            mutex->_locked = true;
            return true;
        }
        void await_suspend(std::coroutine_handle<> waiter) { mutex->_waiters.push_back(waiter); }
        void await_resume() noexcept {}
    };

    struct _Release {
        AsyncMutex *mutex;
        ~_Release() { mutex->_handOver(); }
    };

    // Ownership passes straight to the oldest waiter, so nobody can overtake the queue. A waiter
    // whose action never suspends releases again from inside resume(); that release only counts
    // the hand-over and the loop further up resumes the next waiter, so a long queue of such
    // actions runs in constant stack depth.
    void _handOver() noexcept
    {
        if (_waiters.empty()) {
            _locked = false;
            return;
        }
        ++_handOvers;
        if (_resuming)
            return;
        _resuming = true;
        // The last owner may end with the store that holds this mutex.
        bool destroyed = false;
        _destroyed = &destroyed;
        while (_handOvers > 0) {
            --_handOvers;
            const auto next = _waiters.front();
            _waiters.pop_front();
            next.resume();
            if (destroyed)
                return;
        }
        _destroyed = nullptr;
        _resuming = false;
    }

    bool _locked = false;
    bool _resuming = false;
    int _handOvers = 0;
    bool *_destroyed = nullptr;
    std::deque<std::coroutine_handle<>> _waiters;
};
