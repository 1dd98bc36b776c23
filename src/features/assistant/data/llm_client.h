#pragma once

#include "features/assistant/data/sse_parser.h"
#include "features/assistant/domain/assistant_config.h"
#include "features/assistant/domain/chat_message.h"
#include "features/assistant/domain/llm_exception.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPair>
#include <QPointer>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>



// Receives the events of one streamed turn; the last one of a complete stream is ReplyDone.
using LlmEventSink = std::function<void(const LlmEvent &)>;

// The two time limits of the transport; tests shorten them.
struct LlmHttpLimits {
    std::chrono::milliseconds start{std::chrono::seconds(300)};   // until a response begins
    std::chrono::milliseconds silence{std::chrono::seconds(240)}; // between bytes of a stream
};

// One configuration's connection to a language-model service. Destroying it ends its requests
// in flight, which then fail as interrupted.
class LlmClient {
public:
    virtual ~LlmClient() = default;

    // Picks the class by the provider's protocol. A passed-in HTTP client is used and never
    // closed; otherwise the LLM client owns its own.
    static std::unique_ptr<LlmClient> forConfig(const AssistantConfig &config,
                                                QNetworkAccessManager *client = nullptr,
                                                LlmHttpLimits limits = {});

    virtual QCoro::Task<LlmReply> complete(QList<ChatMessage> messages, QString system,
                                           QList<ToolSchema> tools) = 0;
    // One request; events go to `onEvent`, failures are thrown (mostly LlmException).
    virtual QCoro::Task<void> stream(QList<ChatMessage> messages, QString system,
                                     QList<ToolSchema> tools, LlmEventSink onEvent) = 0;
    virtual QCoro::Task<QStringList> listModels() = 0;
    // Aborts every request in flight; the client stays usable.
    virtual void cancel() = 0;
};

// Replaceable as a whole by the application (and by tests).
using LlmClientFactory = std::function<std::unique_ptr<LlmClient>(const AssistantConfig &)>;

// The HTTP transport shared by the protocol clients.
class HttpLlmClient : public LlmClient {
public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;
    using RecordHandler = std::function<void(const std::optional<QString> &event, const OrderedJson &object)>;

    ~HttpLlmClient() override;

    void cancel() override;

    const QString &apiKey() const { return _apiKey; }
    const QString &model() const { return _model; }
    const QString &baseUrl() const { return _baseUrl; }

    // Any object is used as is; a non-blank text holding a JSON object is decoded; anything
    // else (including invalid JSON) gives an empty object.
    static OrderedJson _decodeArgs(const OrderedJson &value);
    // "error"."message", else "error" when a text, else the top-level "message" text.
    static std::optional<QString> _errorMessage(const OrderedJson &object);
    static QString _clip(const QString &text);

protected:
    HttpLlmClient(QString apiKey, QString model, QString baseUrl, QNetworkAccessManager *client,
                  LlmHttpLimits limits);

public:
    // Owns one reply: aborts it if still running when dropped. Null once the reply is gone
    // with its HTTP client (a cancelled or destroyed LLM client).
    class ReplyPtr {
    public:
        explicit ReplyPtr(QNetworkReply *reply = nullptr) : _reply(reply) {}
        ReplyPtr(ReplyPtr &&other) noexcept : _reply(std::exchange(other._reply, nullptr)) {}
        ReplyPtr &operator=(ReplyPtr &&other) noexcept;
        ReplyPtr(const ReplyPtr &) = delete;
        ReplyPtr &operator=(const ReplyPtr &) = delete;
        ~ReplyPtr();
        QNetworkReply *get() const { return _reply.data(); }
        QNetworkReply *operator->() const { return _reply.data(); }
        explicit operator bool() const { return !_reply.isNull(); }

    private:
        QPointer<QNetworkReply> _reply;
    };

protected:

    QCoro::Task<ReplyPtr> _open(QByteArray method, QUrl uri, Headers headers,
                                std::optional<OrderedJson> body);
    QCoro::Task<OrderedJson> _send(QByteArray method, QUrl uri, Headers headers,
                                   std::optional<OrderedJson> body = std::nullopt);
    // Never resumes into `this`: what follows a wait may outlive the client.
    static QCoro::Task<void> _fail(ReplyPtr reply, std::chrono::milliseconds silence);
    // `finished`, when given, is asked after each record whether the reading is over.
    QCoro::Task<void> _sse(QUrl uri, Headers headers, OrderedJson body, RecordHandler onRecord,
                           std::function<bool()> finished = {});

    QUrl _url(const QString &text) const { return QUrl(text); }

private:
    QNetworkAccessManager *_client() const;

    QString _apiKey;
    QString _model;
    QString _baseUrl;
    LlmHttpLimits _limits;
    QPointer<QNetworkAccessManager> _shared;
    std::unique_ptr<QNetworkAccessManager> _owned;
    // Replaced clients stay until this one dies so their aborted replies can finish.
    std::vector<std::unique_ptr<QNetworkAccessManager>> _retired;
    QList<QPointer<QNetworkReply>> _inFlight;
};
