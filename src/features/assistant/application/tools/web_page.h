#pragma once

#include <QCoroTask>
#include <QSet>
#include <QString>
#include <QUrl>

#include <chrono>

// One read of a web page: what came back and whether it was cut.
struct WebPage {
    int status = 0;
    QByteArray body;
    QString contentType;
    // The address the last redirect led to.
    QUrl finalUrl;
    bool cut = false;
};

struct WebFetchLimits {
    // For the whole exchange, redirects included.
    std::chrono::milliseconds timeout{30000};
    qint64 maxBytes = 5 * 1024 * 1024;
    int maxRedirects = 5;
};

// A GET of an http(s) address on a network manager of its own: no cookies, no credentials, no
// authorization header. Redirects are followed by hand, each only to http(s). A body past
// maxBytes is cut, not failed; an error status comes back like any other. Fails with a French
// ToolError on a time-out, a refused redirect or a transport failure.
QCoro::Task<WebPage> fetchWebPage(QUrl url, WebFetchLimits limits);

// A parseable address with the http or https scheme and a host.
bool isWebAddress(const QUrl &url);
// The page's text: scripts and styles dropped, line breaks kept, tags and common entities gone.
QString htmlToText(const QString &html);
// The comparison form of an address: lower-case host, no scheme, fragment or trailing slash.
QString addressKey(const QUrl &url);
// The keys of the addresses written in `text` (with or without a scheme) and of its links,
// relative ones taken against `base`.
QSet<QString> addressKeysIn(const QString &text, const QUrl &base = {});
