#pragma once

#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <optional>

// The partner's reseller site and the rules its links must pass. Both host names are settings
// of the build (TOLVANE_RESELLER_SITE_HOST, TOLVANE_PARTNER_DOMAIN).
namespace ResellerConfig {

QString siteHost();
QString partnerDomain();

// https://<site host>/ and https://<site host>/about.
QUrl homeUri();
QUrl aboutUri();

// The longest "actionUrl" a push payload may carry.
inline constexpr qsizetype maxLinkLength = 2048;

// https on exactly the reseller site host.
bool isResellerLink(const QUrl &uri);
// https on the partner's domain or any of its sub-domains (the dot boundary is required).
bool isTrusted(const QUrl &uri);

// The address a push payload points to: its "actionUrl" text, trimmed, parsed leniently and
// resolved against homeUri() (a bare path is a page of the reseller site); nothing unless the
// result is trusted.
std::optional<QUrl> linkFromData(const std::optional<QVariantMap> &data);

} // namespace ResellerConfig
