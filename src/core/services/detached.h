#pragma once

#include "core/errors.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

// Starts a task from a synchronous caller (QML, a slot). A failure is logged, then handed to
// `onError` as an AppError (any other exception counts as `unexpected`) unless `context` has
// died in the meantime; the screen shows the string table's text for its kind.
inline void runDetached(QObject *context, QCoro::Task<void> task,
                        std::function<void(const AppError &)> onError = {})
{
    [](QPointer<QObject> ctx, QCoro::Task<void> t,
       std::function<void(const AppError &)> report) -> QCoro::Task<void> {
        std::optional<AppError> error;
        try {
            co_await std::move(t);
            co_return;
        } catch (...) {
            error = currentError();
        }
        logError(ctx ? ctx->metaObject()->className() : "detached task", *error);
        if (ctx && report)
            report(*error);
    }(QPointer<QObject>(context), std::move(task), std::move(onError));
}
