#pragma once

#include "features/reseller/domain/reseller_config.h"

#include <QObject>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

// The platform's push messaging as the reseller links need it: whether it is available, the
// notifications the user opened, and the one that launched the application.
class PushPlatform : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual bool isAvailable() = 0;
    // May throw; the caller ignores its failures.
    virtual std::optional<QVariantMap> launchMessage() = 0;

signals:
    // The data of a notification the user opened.
    void messageOpened(const QVariantMap &data);
};

// No push messaging on the desktop target.
class DesktopPushPlatform : public PushPlatform {
    Q_OBJECT
public:
    using PushPlatform::PushPlatform;
    bool isAvailable() override { return false; }
    std::optional<QVariantMap> launchMessage() override { return std::nullopt; }
};

// Passes the reseller links of opened notifications to a handler.
class ResellerPush {
public:
    using Handler = std::function<void(const QUrl &)>;

    explicit ResellerPush(std::shared_ptr<PushPlatform> platform);
    ~ResellerPush();
    ResellerPush(const ResellerPush &) = delete;
    ResellerPush &operator=(const ResellerPush &) = delete;

    static std::optional<QUrl> linkFromData(const std::optional<QVariantMap> &data)
    {
        return ResellerConfig::linkFromData(data);
    }

    // Starts once; does nothing while listening or when the platform has no push messaging.
    void listenForTaps(Handler handler);
    bool isListening() const { return _listening; }
    void dispose();

private:
    std::shared_ptr<PushPlatform> _platform;
    QMetaObject::Connection _subscription;
    bool _listening = false;
};
