/*
 * Gives the reseller screens their addresses and pending link, and passes browser and sign-out
 * requests on to the opener and the settings.
 */
#include "features/reseller/application/reseller_space.h"

#include "core/services/url_opener.h"
#include "core/settings/settings_controller.h"
#include "features/reseller/domain/reseller_config.h"

// The pending link is a child of this object and lives exactly as long, unless deleted earlier.
ResellerSpace::ResellerSpace(SettingsController *settings, std::shared_ptr<UrlOpener> opener, QObject *parent)
    : QObject(parent), _settings(settings), _opener(std::move(opener)), _pending(new PendingResellerUrl(this))
{
}

QUrl ResellerSpace::homeUri() const { return ResellerConfig::homeUri(); }
QUrl ResellerSpace::aboutUri() const { return ResellerConfig::aboutUri(); }

void ResellerSpace::openInBrowser(const QUrl &url)
{
    // Nor any user-info: browsers and QUrl may disagree on where it ends (a backslash before "@").
    if (ResellerConfig::isResellerLink(url) && url.userInfo().isEmpty())
        _opener->open(url);
}

void ResellerSpace::signOut()
{
    _settings->leaveReseller();
}
