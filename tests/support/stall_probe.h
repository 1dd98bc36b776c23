#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>

// How long the event loop of the thread it lives on was kept from running: a repeating timer
// notes, at each tick, how much later than its interval it came. Only the longest lateness is
// kept; a freeze of the window shows as a lateness of about its length.
class StallProbe {
public:
    explicit StallProbe(int intervalMs = 10) : _intervalNs(qint64(intervalMs) * 1000000)
    {
        _timer.setTimerType(Qt::PreciseTimer);
        _timer.setInterval(intervalMs);
        QObject::connect(&_timer, &QTimer::timeout, &_timer, [this] { _tick(); });
    }

    // Starts afresh.
    void start()
    {
        _longestNs = 0;
        _clock.start();
        _lastNs = 0;
        _timer.start();
    }
    // Counts the wait since the last tick too, so a stall that runs up to the end is not lost.
    void stop()
    {
        if (!_timer.isActive())
            return;
        _tick();
        _timer.stop();
    }

    double longestStallMs() const { return double(_longestNs) / 1e6; }

private:
    void _tick()
    {
        const qint64 now = _clock.nsecsElapsed();
        _longestNs = std::max(_longestNs, now - _lastNs - _intervalNs);
        _lastNs = now;
    }

    qint64 _intervalNs;
    QTimer _timer;
    QElapsedTimer _clock;
    qint64 _lastNs = 0;
    qint64 _longestNs = 0;
};
