#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <functional>

// Runs the event loop until `accept` holds; false after `timeoutMs`.
inline bool eventually(const std::function<bool()> &accept, int timeoutMs = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!accept()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}
