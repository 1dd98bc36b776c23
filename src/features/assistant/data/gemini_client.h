/*
 * Declares the Gemini client and the schema reduction it applies to tool declarations. Requests
 * are put together by _body() and _toWire(), and answers come back through _reply() or _blocked().
 */
#pragma once

#include "features/assistant/data/llm_client.h"

// A tool's JSON schema reduced to what Gemini accepts.
OrderedJson geminiSchema(const OrderedJson &schema);

// The Gemini generate-content protocol.
class GeminiClient : public HttpLlmClient {
public:
    GeminiClient(QString apiKey, QString model, QString baseUrl,
                 QNetworkAccessManager *client = nullptr, LlmHttpLimits limits = {});

    QCoro::Task<LlmReply> complete(QList<ChatMessage> messages, QString system,
                                   QList<ToolSchema> tools) override;
    QCoro::Task<void> stream(QList<ChatMessage> messages, QString system, QList<ToolSchema> tools,
                             LlmEventSink onEvent) override;
    QCoro::Task<QStringList> listModels() override;

    OrderedJson _body(const QList<ChatMessage> &messages, const QString &system,
                      const QList<ToolSchema> &tools) const;
    static OrderedJson _toWire(const QList<ChatMessage> &messages);
    // Parts that are not an array give a reply with empty text and no calls.
    static LlmReply _reply(const OrderedJson &parts, std::optional<QString> finishReason);
    // Changes the collected parts in place. Pass the pieces in arrival order, since text is joined
    // only to the last part.
    static void _merge(OrderedJson &parts, const OrderedJson &part);
    static LlmReply _blocked(const QString &reason);
    // The "blockReason" of a prompt refused before any candidate, if any.
    static std::optional<QString> _blockReason(const OrderedJson &response);
    static OrderedJson _responseObject(const ToolOutcome &outcome);
    QString _modelPath() const;
    Headers _headers() const;
};
