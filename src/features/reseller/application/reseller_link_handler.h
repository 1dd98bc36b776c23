#pragma once

#include <QObject>
#include <QUrl>

#include <chrono>
#include <functional>

class ResellerPush;
class SettingsController;

// The reseller link waiting for the reseller home, in memory only.
class PendingResellerUrl : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUrl url READ url NOTIFY changed)
    Q_PROPERTY(bool isSet READ isSet NOTIFY changed)
public:
    using QObject::QObject;
    QUrl url() const { return _url; }
    bool isSet() const { return !_url.isEmpty(); }
    void set(const QUrl &url);
    // Returns the link and clears it.
    Q_INVOKABLE QUrl take();

signals:
    void changed();

private:
    QUrl _url;
};

// Turns a reseller link into the reseller mode at "/". Starts listening to push taps each time
// the stored reseller flag turns on.
class ResellerLinkHandler : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<std::chrono::microseconds()>;
    // The same link again within this time is the same arrival (launch message and tap stream).
    static constexpr std::chrono::microseconds duplicateWindow{2'000'000};

    ResellerLinkHandler(SettingsController *settings, PendingResellerUrl *pending, ResellerPush *push,
                        std::function<void()> goHome, Clock clock = systemClock(), QObject *parent = nullptr);

    static Clock systemClock();

    // Ignores anything but a link to the reseller site host, and a repeat within two seconds.
    Q_INVOKABLE void handle(const QUrl &uri);

private:
    void _settingsChanged();

    SettingsController *_settings;
    PendingResellerUrl *_pending;
    ResellerPush *_push;
    std::function<void()> _goHome;
    Clock _clock;
    bool _reseller = false;
    QString _lastLink;
    std::chrono::microseconds _lastTime{0};
};
