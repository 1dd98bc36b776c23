#pragma once

#include "core/state/state_holder.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <functional>

// A model's hold on one state holder: the holder is observed on the model's behalf while linked
// and released when the link moves to another holder or the model goes.
class HolderLink {
public:
    explicit HolderLink(QObject *observer) : _observer(observer) {}
    ~HolderLink() { link(nullptr, {}); }
    HolderLink(const HolderLink &) = delete;
    HolderLink &operator=(const HolderLink &) = delete;

    // Follows `holder`, calling `changed` after each of its publications. The previous holder is
    // released only once the new one is observed, so that one shared by both keeps its value.
    void link(StateHolder *holder, std::function<void()> changed)
    {
        QObject::disconnect(_connection);
        const QPointer<StateHolder> left = _holder;
        _holder = holder;
        if (_holder) {
            _connection = QObject::connect(_holder, &StateHolder::changed, _observer, std::move(changed));
            _holder->observe(_observer);
        }
        if (left && left != _holder)
            left->release(_observer);
    }
    StateHolder *holder() const { return _holder; }

private:
    QObject *_observer;
    QPointer<StateHolder> _holder;
    QMetaObject::Connection _connection;
};
