/*
 * Declares the client that maps chat messages and tools to chat-completions JSON and back, on top
 * of the shared HTTP transport. Sending, limits and cancelling stay in the base class; the static
 * helpers convert without any client state.
 */
#pragma once

#include "features/assistant/data/llm_client.h"

// The OpenAI-style chat-completions protocol, spoken by most providers.
class OpenAiCompatibleClient : public HttpLlmClient {
public:
    OpenAiCompatibleClient(QString apiKey, QString model, QString baseUrl,
                           QNetworkAccessManager *client = nullptr, LlmHttpLimits limits = {});

    QCoro::Task<LlmReply> complete(QList<ChatMessage> messages, QString system,
                                   QList<ToolSchema> tools) override;
    QCoro::Task<void> stream(QList<ChatMessage> messages, QString system, QList<ToolSchema> tools,
                             LlmEventSink onEvent) override;
    QCoro::Task<QStringList> listModels() override;

    OrderedJson _body(const QList<ChatMessage> &messages, const QString &system,
                      const QList<ToolSchema> &tools, bool streaming) const;
    // The entries for one message, in sending order; may be empty.
    static QList<OrderedJson> _toWire(const ChatMessage &message);
    // `rawCalls` is an array in wire form; anything else counts as no calls.
    static LlmReply _reply(std::optional<QString> finishReason, const OrderedJson &rawCalls,
                           std::optional<QString> reasoning, bool refusal, const QString &text);
    Headers _headers() const;
};
