/*
 * Delivers reseller links from opened notifications, and from the one that launched the
 * application, to a single handler until disposed.
 */
#include "features/reseller/application/reseller_push.h"

ResellerPush::ResellerPush(std::shared_ptr<PushPlatform> platform) : _platform(std::move(platform)) {}

ResellerPush::~ResellerPush()
{
    // The platform is shared and may outlive this object, so the connection must be cut.
    dispose();
}

void ResellerPush::listenForTaps(Handler handler)
{
    if (_listening || !_platform->isAvailable())
        return;
    _listening = true;
    auto deliver = [handler](const std::optional<QVariantMap> &data) {
        if (const auto link = linkFromData(data))
            handler(*link);
    };
    // Subscribed before the launch message is read, so taps still arrive if that read throws.
    _subscription = QObject::connect(_platform.get(), &PushPlatform::messageOpened, _platform.get(),
                                     [deliver](const QVariantMap &data) { deliver(data); });
    std::optional<QVariantMap> launch;
    try {
        launch = _platform->launchMessage();
    } catch (...) {
        // A launch message that cannot be read is as good as none.
        return;
    }
    deliver(launch);
}

void ResellerPush::dispose()
{
    QObject::disconnect(_subscription);
    _listening = false;
}
