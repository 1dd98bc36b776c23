#pragma once

#include "core/services/async_mutex.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

// What a worker gave back: its value, or its own exception (QtConcurrent would wrap anything
// but a QException in QUnhandledException).
template <typename T>
struct WorkerOutcome {
    std::optional<T> value;
    std::exception_ptr error;
    T take()
    {
        if (error)
            std::rethrow_exception(error);
        return std::move(*value);
    }
};

template <>
struct WorkerOutcome<void> {
    std::exception_ptr error;
    void take()
    {
        if (error)
            std::rethrow_exception(error);
    }
};

// Runs `work` (plain values only) on a pool thread; await the future with QCoro, then take().
// A plain function on purpose: GCC 12 destroys a lambda argument of a coroutine twice.
template <typename Work>
auto onWorker(Work work) -> QFuture<WorkerOutcome<std::invoke_result_t<Work>>>
{
    using T = std::invoke_result_t<Work>;
    return QtConcurrent::run([work = std::move(work)]() mutable {
        WorkerOutcome<T> outcome;
        try {
            if constexpr (std::is_void_v<T>)
                work();
            else
                outcome.value.emplace(work());
        } catch (...) {
            outcome.error = std::current_exception();
        }
        return outcome;
    });
}

namespace on_worker_detail {

template <typename Work>
auto awaitWorker(Work work) -> QCoro::Task<std::invoke_result_t<Work>>
{
    auto future = onWorker(std::move(work));
    auto outcome = co_await std::move(future);
    if constexpr (std::is_void_v<std::invoke_result_t<Work>>)
        outcome.take();
    else
        co_return outcome.take();
}

} // namespace on_worker_detail

// A store's read-modify-write: `work` (plain values only) runs on a pool thread while `mutex` is
// held, so writes to one file never interleave and the UI thread never touches the disk. The
// caller keeps the mutex's owner alive until the task ends (stores hold a shared_ptr to self).
template <typename Work>
auto lockedOnWorker(AsyncMutex &mutex, Work work) -> QCoro::Task<std::invoke_result_t<Work>>
{
    // Named before the co_await: GCC 12 destroys a temporary of a co_await expression twice.
    auto action = [work = std::move(work)]() mutable { return on_worker_detail::awaitWorker(std::move(work)); };
    auto running = mutex.run(std::move(action));
    if constexpr (std::is_void_v<std::invoke_result_t<Work>>)
        co_await std::move(running);
    else
        co_return co_await std::move(running);
}
