#pragma once

#include "core/errors.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <exception>
#include <functional>

// Starts a task from a synchronous caller (QML, a slot) and hands any failure to `onError`,
// unless `context` has died in the meantime.
inline void runDetached(QObject *context, QCoro::Task<void> task,
                        std::function<void(const QString &)> onError)
{
    [](QPointer<QObject> ctx, QCoro::Task<void> t,
       std::function<void(const QString &)> report) -> QCoro::Task<void> {
        QString message;
        try {
            co_await std::move(t);
            co_return;
        } catch (const AppError &e) {
            message = e.message();
        } catch (const std::exception &e) {
            message = QString::fromUtf8(e.what());
        }
        if (ctx && report)
            report(message);
    }(QPointer<QObject>(context), std::move(task), std::move(onError));
}
