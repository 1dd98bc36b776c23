/*
 * Takes reseller links from push taps or direct calls, stores the link as pending, switches the
 * application mode and goes home. Listening starts at construction if the reseller flag is on, or
 * later when the settings turn it on.
 */
#include "features/reseller/application/reseller_link_handler.h"

#include "core/settings/settings_controller.h"
#include "features/reseller/application/reseller_push.h"
#include "features/reseller/domain/reseller_config.h"

#include <QDateTime>

void PendingResellerUrl::set(const QUrl &url)
{
    if (_url == url)
        return;
    _url = url;
    emit changed();
}

QUrl PendingResellerUrl::take()
{
    // Copied first, because clearing overwrites the member and emits changed.
    const QUrl url = _url;
    set(QUrl());
    return url;
}

ResellerLinkHandler::ResellerLinkHandler(SettingsController *settings, PendingResellerUrl *pending,
                                         ResellerPush *push, std::function<void()> goHome, Clock clock,
                                         QObject *parent)
    : QObject(parent),
      _settings(settings),
      _pending(pending),
      _push(push),
      _goHome(std::move(goHome)),
      _clock(std::move(clock)),
      _reseller(settings->reseller())
{
    connect(_settings, &SettingsController::changed, this, &ResellerLinkHandler::_settingsChanged);
    if (_reseller)
        _push->listenForTaps([this](const QUrl &uri) { handle(uri); });
}

ResellerLinkHandler::Clock ResellerLinkHandler::systemClock()
{
    return [] { return std::chrono::microseconds(QDateTime::currentMSecsSinceEpoch() * 1000); };
}

void ResellerLinkHandler::_settingsChanged()
{
    const bool reseller = _settings->reseller();
    const bool turnedOn = reseller && !_reseller;
    // Updated before listening starts: a launch link can be handled inside that call and change
    // the settings, and a nested run must not see the flag as newly turned on.
    _reseller = reseller;
    if (turnedOn)
        _push->listenForTaps([this](const QUrl &uri) { handle(uri); });
}

void ResellerLinkHandler::handle(const QUrl &uri)
{
    if (!ResellerConfig::isResellerLink(uri))
        return;
    const QString text = uri.toString();
    const auto now = _clock();
    // After a link at 10.0 s, the same one at 11.5 s is dropped and at 12.0 s it is handled. A
    // dropped repeat does not extend the window.
    if (text == _lastLink && now - _lastTime < duplicateWindow)
        return;
    _lastLink = text;
    _lastTime = now;
    // Stored before the mode switch and the move home, so the link is already there when the home
    // appears.
    _pending->set(uri);
    _settings->changeAppMode(QStringLiteral("reseller"));
    _goHome();
}
