/*
 * Builds the https addresses of the reseller site and decides which links are accepted.
 * linkFromData takes a payload through type, length and blank checks, resolves the text against
 * homeUri() and returns it only when isTrusted passes the result. isTrusted admits a whole domain,
 * where isResellerLink wants one exact host.
 */
#include "features/reseller/domain/reseller_config.h"

namespace {

bool isHttps(const QUrl &uri)
{
    // An address QUrl rejects has no trustworthy host, whatever host() returns for it.
    return uri.isValid() && uri.scheme() == u"https";
}

} // namespace

namespace ResellerConfig {

QString siteHost() { return QStringLiteral(TOLVANE_RESELLER_SITE_HOST); }
QString partnerDomain() { return QStringLiteral(TOLVANE_PARTNER_DOMAIN); }

QUrl homeUri()
{
    QUrl uri;
    uri.setScheme(QStringLiteral("https"));
    uri.setHost(siteHost());
    uri.setPath(QStringLiteral("/"));
    return uri;
}

QUrl aboutUri()
{
    QUrl uri = homeUri();
    uri.setPath(QStringLiteral("/about"));
    return uri;
}

bool isResellerLink(const QUrl &uri)
{
    return isHttps(uri) && uri.host() == siteHost();
}

bool isTrusted(const QUrl &uri)
{
    if (!isHttps(uri))
        return false;
    const QString host = uri.host();
    const QString domain = partnerDomain();
    // For a domain "partner.test", the host "shop.partner.test" passes and "mypartner.test" does
    // not.
    return host == domain || host.endsWith(u'.' + domain);
}

std::optional<QUrl> linkFromData(const std::optional<QVariantMap> &data)
{
    if (!data)
        return std::nullopt;
    const QVariant value = data->value(QStringLiteral("actionUrl"));
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    const QString text = value.toString();
    // Measured before trimming, so surrounding spaces count towards the limit.
    if (text.size() > maxLinkLength)
        return std::nullopt;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const QUrl parsed(trimmed, QUrl::TolerantMode);
    if (!parsed.isValid())
        return std::nullopt;
    // Must come before the trust check: "/about" has no scheme or host until resolved. A text with
    // its own scheme keeps it, so an http address still fails.
    const QUrl resolved = homeUri().resolved(parsed);
    if (!isTrusted(resolved))
        return std::nullopt;
    return resolved;
}

} // namespace ResellerConfig
