/*
 * Reads a web page over HTTP within time, size and redirect limits, and turns HTML and addresses
 * into forms that can be searched and compared. fetchWebPage starts a PageRead, which lives on the
 * heap, shares a promise with the waiting coroutine and deletes itself once that promise is
 * settled. Each redirect hop goes through _get, _read and _finished again, and ends in either
 * _complete or _fail. The work is driven by signals, so the calling thread needs a running event
 * loop. The text functions keep no state between calls beyond their compiled patterns.
 */
#include "features/assistant/application/tools/web_page.h"

#include "features/assistant/domain/tool_error.h"

#include <QCoroFuture>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QPointer>
#include <QPromise>
#include <QRegularExpression>
#include <QTimer>

#include <memory>

namespace {

// Keeps nothing and gives nothing: a page read never carries or collects cookies.
class NoCookies : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl &) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie> &, const QUrl &) override { return false; }
};

// One exchange, redirects included, driven by the reply's signals on the calling thread.
class PageRead : public QObject {
public:
    PageRead(WebFetchLimits limits, std::shared_ptr<QPromise<WebPage>> promise)
        : _limits(limits), _promise(std::move(promise))
    {
        // The manager takes ownership of the jar, so it is not deleted here.
        _manager.setCookieJar(new NoCookies(&_manager));
        // With the manual policy a 3xx answer reaches _finished, where its target is checked and
        // counted before anything is sent to it.
        _manager.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        // No credentials are ever offered: the request then ends with its 401 or 407.
        _timer.setSingleShot(true);
        connect(&_timer, &QTimer::timeout, this, [this] {
            _fail(QStringLiteral("Délai dépassé : la page n'a pas répondu en %1 s.")
                      .arg(double(_limits.timeout.count()) / 1000.0));
        });
    }

    void start(const QUrl &url)
    {
        // Started once and not again in _get, so a chain of redirects shares a single time budget.
        _timer.start(_limits.timeout);
        _get(url);
    }

private:
    void _get(const QUrl &url)
    {
        QNetworkRequest request(url);
        request.setRawHeader("user-agent", "Mozilla/5.0 Tolvane");
        request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
        request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
        // A fresh page for each hop: the body of a redirect answer is dropped, maxBytes counts
        // from zero again, and finalUrl ends up as the last address requested.
        _page = WebPage{0, {}, {}, url, false};
        _reply = _manager.get(request);
        connect(_reply, &QNetworkReply::readyRead, this, &PageRead::_read);
        connect(_reply, &QNetworkReply::finished, this, &PageRead::_finished);
    }

    void _read()
    {
        if (!_reply || _done)
            return;
        // With maxBytes 10 and 8 bytes held, 5 arriving bytes leave room for 2; the other 3 stay
        // unread and mark the page as cut. A body of exactly 10 is whole only if the reply has
        // finished with nothing left to read.
        const qint64 room = _limits.maxBytes - _page.body.size();
        _page.body += _reply->read(std::max<qint64>(room, 0));
        if (_page.body.size() >= _limits.maxBytes && (_reply->bytesAvailable() > 0 || !_reply->isFinished())) {
            // Enough read: the rest is not waited for.
            _page.cut = true;
            _takeHeaders();
            // abort() emits finished at once, and _done is still false here: without the
            // disconnect, _finished would run in the middle of this and settle the promise first.
            _reply->disconnect(this);
            _reply->abort();
            _complete();
        }
    }

    void _finished()
    {
        if (!_reply || _done)
            return;
        // Picks up bytes that came with the end of the reply; this may hit the limit and complete
        // the read, hence the second look at _done.
        _read();
        if (_done)
            return;
        if (!_takeHeaders()) {
            _fail(QStringLiteral("Page illisible : ") + _reply->errorString());
            return;
        }
        const QByteArray location = _reply->rawHeader("location");
        // A 3xx without a location header, such as a 304, is returned as an ordinary page.
        if (_page.status >= 300 && _page.status < 400 && !location.isEmpty()) {
            const QUrl next = _reply->url().resolved(QUrl::fromEncoded(location));
            // deleteLater because this runs inside the reply's own signal. Clearing the pointer
            // lets _fail skip the abort of a reply that is already over.
            _reply->deleteLater();
            _reply = nullptr;
            if (!isWebAddress(next))
                return _fail(QStringLiteral("Redirection refusée vers : ") + next.toString());
            // With maxRedirects 5, the fifth redirect is still followed and the sixth fails.
            if (++_redirects > _limits.maxRedirects)
                return _fail(QStringLiteral("Trop de redirections (plus de %1).").arg(_limits.maxRedirects));
            return _get(next);
        }
        _complete();
    }

    // False when no HTTP answer came back at all.
    bool _takeHeaders()
    {
        const QVariant status = _reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        _page.status = status.toInt();
        _page.contentType = _reply->header(QNetworkRequest::ContentTypeHeader).toString();
        return status.isValid();
    }

    // Has no guard of its own: callers must have checked _done, since a promise can be finished
    // only once.
    void _complete()
    {
        _done = true;
        _timer.stop();
        _promise->addResult(_page);
        _promise->finish();
        deleteLater();
    }

    void _fail(const QString &message)
    {
        if (_done)
            return;
        // Set before abort(), so that a late signal finds the read already settled.
        _done = true;
        _timer.stop();
        if (_reply) {
            _reply->disconnect(this);
            _reply->abort();
        }
        _promise->setException(std::make_exception_ptr(ToolError(message)));
        _promise->finish();
        deleteLater();
    }

    WebFetchLimits _limits;
    std::shared_ptr<QPromise<WebPage>> _promise;
    QNetworkAccessManager _manager;
    QPointer<QNetworkReply> _reply;
    QTimer _timer;
    WebPage _page;
    int _redirects = 0;
    bool _done = false;
};

} // namespace

bool isWebAddress(const QUrl &url)
{
    return url.isValid() && (url.scheme() == u"http" || url.scheme() == u"https") && !url.host().isEmpty();
}

// The parameters are taken by value because the coroutine outlives the call expression. An
// exception stored by _fail is rethrown by the co_await.
QCoro::Task<WebPage> fetchWebPage(QUrl url, WebFetchLimits limits)
{
    auto promise = std::make_shared<QPromise<WebPage>>();
    promise->start();
    QFuture<WebPage> future = promise->future();
    (new PageRead(limits, promise))->start(url);
    co_return co_await future;
}

QString htmlToText(const QString &html)
{
    using RE = QRegularExpression;
    constexpr auto options = RE::CaseInsensitiveOption | RE::DotMatchesEverythingOption;
    static const RE hidden(QStringLiteral("<(script|style|noscript)\\b[^>]*>.*?</\\1\\s*>"), options);
    static const RE breaks(QStringLiteral("<br\\b[^>]*>|</(p|div|li|h[1-6]|tr)\\s*>"), options);
    static const RE tags(QStringLiteral("<[^>]*>"), options);
    static const RE spaces(QStringLiteral("[ \\t]+"));
    static const RE blankLines(QStringLiteral("\\n(?:[ \\t]*\\n)+"));
    QString text = html;
    // Must precede the tag removal, which would strip the script tags but leave their code as
    // text.
    text.replace(hidden, QStringLiteral(" "));
    // Also before the tag removal, while the closing tags that mark line ends still exist.
    text.replace(breaks, QStringLiteral("\n"));
    text.replace(tags, QStringLiteral(" "));
    static const std::pair<const char16_t *, const char16_t *> entities[] = {
        {u"&nbsp;", u" "}, {u"&amp;", u"&"}, {u"&lt;", u"<"}, {u"&gt;", u">"}, {u"&quot;", u"\""}, {u"&#39;", u"'"}};
    // Decoded after the tags are gone, so "&lt;b&gt;" survives as the visible text "<b>" instead
    // of being removed as a tag.
    for (const auto &[entity, character] : entities)
        text.replace(QString::fromUtf16(entity), QString::fromUtf16(character));
    // Comes after the entities so that spaces made from "&nbsp;" are collapsed as well.
    text.replace(spaces, QStringLiteral(" "));
    text.replace(blankLines, QStringLiteral("\n\n"));
    return text.trimmed();
}

QString addressKey(const QUrl &url)
{
    const QUrl clean = url.adjusted(QUrl::RemoveScheme | QUrl::RemoveFragment | QUrl::StripTrailingSlash
                                    | QUrl::NormalizePathSegments | QUrl::RemoveUserInfo);
    QString key = clean.toString(QUrl::FullyEncoded);
    while (key.startsWith(u'/'))
        key.remove(0, 1);
    while (key.endsWith(u'/'))
        key.chop(1);
    if (key.startsWith(QLatin1String("www.")))
        key.remove(0, 4);
    return key;
}

QSet<QString> addressKeysIn(const QString &text, const QUrl &base)
{
    // With a scheme, any host; without one, a domain name.
    static const QRegularExpression written(
        QStringLiteral("https?://[^\\s<>\"'`]+|(?:[\\w-]+\\.)+[a-z]{2,}(?::\\d+)?(?:/[^\\s<>\"'`]*)?"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression links(QStringLiteral("\\b(?:href|src)\\s*=\\s*[\"']?([^\"'\\s>]+)"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QString trailing = QStringLiteral(".,;:!?)]}»");
    QSet<QString> keys;
    const auto add = [&keys](const QUrl &url) {
        if (isWebAddress(url))
            keys.insert(addressKey(url));
    };
    for (auto it = written.globalMatch(text); it.hasNext();) {
        QString address = it.next().captured();
        // Sentence punctuation is caught by the pattern: "example.com/a)." loses the full stop,
        // then the bracket.
        while (!address.isEmpty() && trailing.contains(address.back()))
            address.chop(1);
        // The scheme added here just lets QUrl find the host; addressKey drops it again.
        add(QUrl(address.contains(QLatin1String("://")) ? address : QStringLiteral("http://") + address));
    }
    for (auto it = links.globalMatch(text); it.hasNext();)
        add(base.resolved(QUrl(it.next().captured(1))));
    return keys;
}
