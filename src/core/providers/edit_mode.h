#pragma once

#include <QObject>

// The application-wide edit-mode flag: in memory only, off at start.
class EditMode : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool enabled READ isEnabled NOTIFY changed)

public:
    using QObject::QObject;
    bool isEnabled() const { return _enabled; }
    Q_INVOKABLE void toggle()
    {
        _enabled = !_enabled;
        emit changed();
    }

signals:
    void changed();

private:
    bool _enabled = false;
};
