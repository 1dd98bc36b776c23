/*
 * Declares the client for one of the protocols LlmClient::forConfig() can choose, built on the
 * request handling that HttpLlmClient supplies.
 */
#pragma once

#include "features/assistant/data/llm_client.h"

// The Anthropic messages protocol.
class AnthropicClient : public HttpLlmClient {
public:
    // A null client makes the base class create and own a network manager. That is also the mode
    // cancel() needs, since it returns at once when the manager is shared.
    AnthropicClient(QString apiKey, QString model, QString baseUrl,
                    QNetworkAccessManager *client = nullptr, LlmHttpLimits limits = {});

    QCoro::Task<LlmReply> complete(QList<ChatMessage> messages, QString system,
                                   QList<ToolSchema> tools) override;
    QCoro::Task<void> stream(QList<ChatMessage> messages, QString system, QList<ToolSchema> tools,
                             LlmEventSink onEvent) override;
    QCoro::Task<QStringList> listModels() override;

    OrderedJson _body(const QString &system, const QList<ChatMessage> &messages,
                      const QList<ToolSchema> &tools, bool streaming) const;
    static OrderedJson _toWire(const QList<ChatMessage> &messages);
    static LlmReply _reply(const OrderedJson &blocks, std::optional<QString> stopReason);
    QString _root() const;
    // The base URL points at the provider's own API host.
    bool _official() const;
    bool _withFallback() const;
    Headers _headers() const;
};
