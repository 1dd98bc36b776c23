/*
 * Sends requests to language model services through Qt's network classes, as whole replies or as
 * event streams, and picks the client class for a configuration. Each request starts in _open(),
 * which returns once an HTTP status is known; _send() then waits for the whole body, while _sse()
 * parses it as it arrives, and both pass a status outside 200 to 299 to _fail(). The coroutines
 * suspend in ReplyWait. A reply can be destroyed during a wait, so ensureAlive() has to run before
 * it is used again. _inFlight lists the replies that cancel() and the destructor abort.
 */
#include "features/assistant/data/llm_client.h"

#include "features/assistant/data/anthropic_client.h"
#include "features/assistant/data/gemini_client.h"
#include "features/assistant/data/openai_compatible_client.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QTimer>

#include <coroutine>

namespace {

// Waits for the first of a reply's finished, metaDataChanged or (optionally) readyRead signals,
// or for a time limit. Resumes through the event loop, never inside the reply's own signal, and
// does nothing once the waiting coroutine is gone.
class ReplyWait {
public:
    // With bytes set, arriving data also ends the wait. A limit of zero means no time limit.
    ReplyWait(QNetworkReply *reply, std::chrono::milliseconds limit, bool bytes)
        : _impl(std::make_shared<Impl>())
    {
        _impl->reply = reply;
        _impl->limit = limit;
        _impl->bytes = bytes;
    }

    // Signals emitted before the wait are not replayed, so callers must check the reply's state
    // first and wait only when there is nothing to act on.
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle)
    {
        Impl &impl = *_impl;
        impl.state->handle = handle;
        // The callbacks hold the State and not the Impl, so one that runs after the wait is gone
        // still finds valid memory, with an empty handle.
        auto fire = [state = impl.state](bool timedOut) {
            // Several signals can arrive before the coroutine resumes. Only the first counts, so
            // the coroutine is resumed once, and a timer that fires after the reply finished
            // doesn't turn it into a timeout.
            if (state->fired)
                return;
            state->fired = true;
            state->timedOut = timedOut;
            // The resumed coroutine may delete the reply, which must not happen while that reply
            // is still emitting its signal.
            QTimer::singleShot(0, [state] {
                if (auto h = std::exchange(state->handle, {}))
                    h.resume();
            });
        };
        impl.connections << QObject::connect(impl.reply, &QNetworkReply::finished, [fire] { fire(false); });
        impl.connections << QObject::connect(impl.reply, &QNetworkReply::metaDataChanged, [fire] { fire(false); });
        // Without this, a reply deleted together with its manager would leave an unlimited wait,
        // such as the one in _send(), suspended for good.
        impl.connections << QObject::connect(impl.reply, &QObject::destroyed, [fire] { fire(false); });
        if (impl.bytes)
            impl.connections << QObject::connect(impl.reply, &QIODevice::readyRead, [fire] { fire(false); });
        if (impl.limit.count() > 0) {
            impl.timer.setSingleShot(true);
            impl.connections << QObject::connect(&impl.timer, &QTimer::timeout, [fire] { fire(true); });
            impl.timer.start(impl.limit);
        }
    }
    // False when the time limit ran out.
    bool await_resume() const noexcept { return !_impl->state->timedOut; }

private:
    struct State {
        std::coroutine_handle<> handle;
        bool fired = false;
        bool timedOut = false;
    };
    // Shared by the copies the coroutine machinery makes; gone with the waiting coroutine.
    struct Impl {
        ~Impl()
        {
            // Emptying the handle turns a resume that is already queued into a no-op. The
            // connections must be cut by hand because the reply can outlive this wait.
            state->handle = {};
            for (const auto &c : connections)
                QObject::disconnect(c);
        }
        QNetworkReply *reply = nullptr;
        std::chrono::milliseconds limit{0};
        bool bytes = false;
        std::shared_ptr<State> state = std::make_shared<State>();
        QTimer timer;
        QList<QMetaObject::Connection> connections;
    };
    std::shared_ptr<Impl> _impl;
};

// Empty until the response headers arrive, and still empty after a connection that failed before
// them. _open() relies on both cases.
std::optional<int> statusOf(QNetworkReply *reply)
{
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return status.isValid() ? std::optional<int>(status.toInt()) : std::nullopt;
}

QString lenientUtf8(const QByteArray &bytes) { return QString::fromUtf8(bytes); }

// The clients append paths that begin with a slash. "base/" becomes "base", while "base//" loses
// just one slash.
QString trimOneSlash(QString url)
{
    if (url.endsWith(u'/'))
        url.chop(1);
    return url;
}

} // namespace

HttpLlmClient::ReplyPtr &HttpLlmClient::ReplyPtr::operator=(ReplyPtr &&other) noexcept
{
    if (this != &other) {
        // The inner exchange empties the other pointer, the outer one installs its reply here, and
        // the previous reply goes to a temporary whose destructor aborts and deletes it. Both
        // pointers are therefore up to date before abort() emits signals.
        ReplyPtr dropped(std::exchange(_reply, std::exchange(other._reply, nullptr)).data());
    }
    return *this;
}

HttpLlmClient::ReplyPtr::~ReplyPtr()
{
    // Null when nothing is held or when the reply was already destroyed, for example with its
    // manager.
    if (!_reply)
        return;
    if (_reply->isRunning())
        _reply->abort();
    // Deferred, because this can run while the reply's own signals are being handled.
    _reply->deleteLater();
}

namespace {

// Set on the replies that cancel() aborts, so their failure reads as the user's stop.
const char *const stoppedByUserProperty = "tolvaneStoppedByUser";

// A failure of `reply`, told apart as the user's stop when cancel() aborted it.
LlmException replyFailure(QNetworkReply *reply, QString message, LlmFailure failure)
{
    LlmException error(std::move(message), failure);
    error.setStoppedByUser(reply && reply->property(stoppedByUserProperty).toBool());
    return error;
}

// Google's services name the cause of a 400 in "error"."details"[]."reason".
bool namesInvalidKey(const OrderedJson &body)
{
    const auto error = body.find("error");
    if (error == body.end() || !error->is_object())
        return false;
    const auto details = error->find("details");
    if (details == error->end() || !details->is_array())
        return false;
    for (const auto &detail : *details)
        if (detail.is_object() && detail.value("reason", OrderedJson()) == "API_KEY_INVALID")
            return true;
    return false;
}

// The reply died with its HTTP client while we waited.
void ensureAlive(const HttpLlmClient::ReplyPtr &reply)
{
    if (!reply)
        throw LlmException(QStringLiteral("Operation canceled"), LlmFailure::interrupted);
}

} // namespace

std::unique_ptr<LlmClient> LlmClient::forConfig(const AssistantConfig &config,
                                                QNetworkAccessManager *client, LlmHttpLimits limits)
{
    // Whitespace around a pasted key would otherwise be sent as part of it.
    const QString key = config.current().apiKey.trimmed();
    const QString base = trimOneSlash(config.baseUrl());
    switch (providerInfo(config.provider).protocol) {
    case LlmProtocol::anthropic:
        return std::make_unique<AnthropicClient>(key, config.model(), base, client, limits);
    case LlmProtocol::gemini:
        return std::make_unique<GeminiClient>(key, config.model(), base, client, limits);
    case LlmProtocol::openai:
        break;
    }
    return std::make_unique<OpenAiCompatibleClient>(key, config.model(), base, client, limits);
}

HttpLlmClient::HttpLlmClient(QString apiKey, QString model, QString baseUrl,
                             QNetworkAccessManager *client, LlmHttpLimits limits)
    : _apiKey(std::move(apiKey)), _model(std::move(model)), _baseUrl(std::move(baseUrl)),
      _limits(limits), _shared(client)
{
    // Only an owned manager can be replaced in cancel().
    if (!client)
        _owned = std::make_unique<QNetworkAccessManager>();
}

HttpLlmClient::~HttpLlmClient()
{
    // Waiting requests resume later and fail as interrupted, without touching this object.
    for (const auto &reply : std::exchange(_inFlight, {}))
        if (reply)
            reply->abort();
}

// Null once a shared manager has been destroyed, which _open() reports as a closed client.
QNetworkAccessManager *HttpLlmClient::_client() const
{
    return _owned ? _owned.get() : _shared.data();
}

// Acts only on an owned manager; requests on a shared one run on.
void HttpLlmClient::cancel()
{
    if (!_owned)
        return;
    // Abort first so every pending read fails on the spot, then start over with a fresh client.
    const auto replies = std::exchange(_inFlight, {});
    // The old manager is kept, because deleting it would delete its replies, and the waiting
    // coroutines still have to read the error and the stop mark from them.
    _retired.push_back(std::exchange(_owned, std::make_unique<QNetworkAccessManager>()));
    for (const auto &reply : replies) {
        if (reply) {
            reply->setProperty(stoppedByUserProperty, true);
            reply->abort();
        }
    }
}

QCoro::Task<HttpLlmClient::ReplyPtr> HttpLlmClient::_open(QByteArray method, QUrl uri,
                                                          Headers headers,
                                                          std::optional<OrderedJson> body)
{
    QNetworkAccessManager *client = _client();
    if (!client)
        throw LlmException(QStringLiteral("HTTP client closed"), LlmFailure::connection);
    QNetworkRequest request(uri);
    request.setRawHeader("content-type", "application/json");
    for (const auto &[name, value] : std::as_const(headers))
        request.setRawHeader(name, value);
    QByteArray bytes;
    // Invalid UTF-8 in the messages is replaced; the JSON library's default is to throw.
    if (body)
        bytes = QByteArray::fromStdString(body->dump(-1, ' ', false, OrderedJson::error_handler_t::replace));

    // Owned from the start, so any exception below aborts and frees the request.
    ReplyPtr reply(body ? client->sendCustomRequest(request, method, bytes)
                        : client->sendCustomRequest(request, method));
    // Replies deleted since the last request have become null entries and are cleared out, which
    // keeps the list short.
    _inFlight.removeAll(nullptr);
    _inFlight.append(reply.get());

    // Copied before the first suspension, because this object may be destroyed while the coroutine
    // waits. For the same reason _send() and _sse() read their silence limit before they await
    // anything.
    const auto limit = _limits.start;
    // A wake-up doesn't guarantee a status, so the condition is tested again, and each new wait
    // gets the full limit.
    while (!reply->isFinished() && !statusOf(reply.get())) {
        ReplyWait wait(reply.get(), limit, false);
        if (!co_await wait)
            throw LlmException(QStringLiteral("timeout"), LlmFailure::timeout);
        ensureAlive(reply);
    }
    // Finished without a status means that no HTTP response came. An answer such as 500 has one
    // and goes back to the caller, even though Qt reports an error for it.
    if (!statusOf(reply.get())) {
        if (reply->error() != QNetworkReply::NoError)
            throw replyFailure(reply.get(), reply->errorString(), LlmFailure::connection);
        throw LlmException(QStringLiteral("no response"), LlmFailure::connection);
    }
    co_return reply;
}

// Ends in an exception on every path. Callers depend on that: they have moved their reply in here
// and would go on with an empty one.
QCoro::Task<void> HttpLlmClient::_fail(ReplyPtr reply, std::chrono::milliseconds silence)
{
    const int status = statusOf(reply.get()).value_or(0);
    QByteArray bytes = reply->readAll();
    while (!reply->isFinished()) {
        ReplyWait wait(reply.get(), silence, true);
        // Silence is not an error of its own here; the message is made from what has arrived so
        // far.
        if (!co_await wait)
            break;
        ensureAlive(reply);
        bytes += reply->readAll();
    }
    // Repeated because leaving the loop on a timeout skips the check inside it.
    ensureAlive(reply);
    bytes += reply->readAll();
    const QString text = lenientUtf8(bytes);
    std::optional<QString> message;
    bool invalidKey = false;
    if (const auto json = parseJson(bytes); json && json->is_object()) {
        message = _errorMessage(*json);
        invalidKey = namesInvalidKey(*json);
    }
    // A body without a usable JSON message, such as an HTML page, is shown as clipped text.
    LlmException error(message.value_or(_clip(text)), LlmFailure::service, status);
    error.setKeyRejected(invalidKey);
    throw error;
}

QCoro::Task<OrderedJson> HttpLlmClient::_send(QByteArray method, QUrl uri, Headers headers,
                                              std::optional<OrderedJson> body)
{
    const auto silence = _limits.silence;
    ReplyPtr reply = co_await _open(method, uri, headers, body);
    const int status = *statusOf(reply.get());
    if (status < 200 || status > 299)
        co_await _fail(std::move(reply), silence);
    while (!reply->isFinished()) {
        // No time limit: once the status is there, a whole reply may take as long as it needs, and
        // an abort still ends the wait.
        ReplyWait wait(reply.get(), std::chrono::milliseconds(0), false);
        co_await wait;
        ensureAlive(reply);
    }
    // A status was received earlier, so an error at this stage counts as interrupted and not as a
    // failed connection.
    if (reply->error() != QNetworkReply::NoError)
        throw replyFailure(reply.get(), reply->errorString(), LlmFailure::interrupted);
    const QByteArray bytes = reply->readAll();
    std::optional<OrderedJson> json;
    // An empty body leaves json unset and fails below, just like a body that is an array or a bare
    // value.
    if (!lenientUtf8(bytes).isEmpty())
        json = parseJson(bytes);
    if (!json || !json->is_object())
        throw LlmException(QStringLiteral("unexpected reply"), LlmFailure::unexpectedReply);
    co_return std::move(*json);
}

QCoro::Task<void> HttpLlmClient::_sse(QUrl uri, Headers headers, OrderedJson body,
                                      RecordHandler onRecord, std::function<bool()> finished)
{
    const auto silence = _limits.silence;
    ReplyPtr reply = co_await _open("POST", uri, headers, std::move(body));
    const int status = *statusOf(reply.get());
    if (status < 200 || status > 299)
        co_await _fail(std::move(reply), silence);

    // One parser serves the whole stream, because a record can be split across two network chunks.
    SseParser parser;
    // True when the stream said "[DONE]".
    auto handle = [&](const QList<SseRecord> &records) {
        for (const auto &record : records) {
            // Tested before parsing, since this end marker is not JSON.
            if (record.data == u"[DONE]")
                return true;
            const auto json = parseJson(record.data.toUtf8());
            if (!json || !json->is_object())
                continue;
            const auto error = json->find("error");
            // A record with "error": null is ordinary data, while an event named error fails the
            // stream even without such a field.
            if (record.event == u"error" || (error != json->end() && !error->is_null()))
                throw LlmException(_errorMessage(*json).value_or(QString()), LlmFailure::service);
            onRecord(record.event, *json);
            // Asked after the record was handled, so the one that ends the stream still counts and
            // the rest of the batch is dropped.
            if (finished && finished())
                return true;
        }
        return false;
    };

    while (true) {
        // Buffered bytes are read before isFinished() is looked at, so data that arrived together
        // with the end of the reply isn't lost. Returning early destroys the ReplyPtr, which
        // aborts a transfer that is still running.
        if (reply->bytesAvailable() > 0) {
            if (handle(parser.feed(reply->readAll())))
                co_return;
            continue;
        }
        if (reply->isFinished())
            break;
        // The limit starts anew with each wait: it bounds the gap between chunks and not the
        // length of the stream.
        ReplyWait wait(reply.get(), silence, true);
        if (!co_await wait)
            throw LlmException(QStringLiteral("stalled"), LlmFailure::stalled);
        ensureAlive(reply);
    }
    if (reply->error() != QNetworkReply::NoError)
        throw replyFailure(reply.get(), reply->errorString(), LlmFailure::interrupted);
    // Hands over what the parser still holds when the stream ends. This comes after the error
    // check, so a broken connection doesn't deliver a partial record.
    handle(parser.finish());
}

// Arguments may come as an object or as JSON text: {"a":1} and the string "{\"a\":1}" give the
// same result. Blank text, invalid JSON and values that aren't objects give {}, so callers can
// count on an object.
OrderedJson HttpLlmClient::_decodeArgs(const OrderedJson &value)
{
    if (value.is_object())
        return value;
    if (value.is_string()) {
        const QString text = fromJsonString(value);
        if (!text.trimmed().isEmpty())
            if (auto json = parseJson(text.toUtf8()); json && json->is_object())
                return std::move(*json);
    }
    return OrderedJson::object();
}

// Looks for "message" inside "error", then for an "error" that is itself a string, then for
// "message" at the top level. {"error":{"code":5},"message":"x"} therefore gives x.
std::optional<QString> HttpLlmClient::_errorMessage(const OrderedJson &object)
{
    if (!object.is_object())
        return std::nullopt;
    if (const auto error = object.find("error"); error != object.end()) {
        if (error->is_object()) {
            if (const auto m = error->find("message"); m != error->end() && m->is_string())
                return fromJsonString(*m);
        } else if (error->is_string()) {
            return fromJsonString(*error);
        }
    }
    if (const auto m = object.find("message"); m != object.end() && m->is_string())
        return fromJsonString(*m);
    return std::nullopt;
}

QString HttpLlmClient::_clip(const QString &text)
{
    // 300 characters pass unchanged; 301 are cut to 300 plus the ellipsis.
    return text.size() <= 300 ? text : text.left(300) + QStringLiteral("…");
}
