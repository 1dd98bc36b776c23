#pragma once

#include "core/services/json_util.h"

#include <QString>
#include <QStringList>

#include <array>

// Declaration order matters: it decides which client class serves a provider.
enum class LlmProtocol { openai, anthropic, gemini };

// Declaration order is the order of every provider list and loop over providers.
enum class LlmProviderKind { openai, anthropic, gemini, deepseek, mistral, xai, groq, openrouter, qwen, ollama, custom };

struct LlmProviderInfo {
    LlmProviderKind kind;
    QString name;
    QString label; // one language only
    LlmProtocol protocol;
    QString defaultBaseUrl;
    QStringList models; // the first is the default
    QString keyUrl;     // empty when the provider has no key page
    bool needsKey;

    QString defaultModel() const { return models.isEmpty() ? QString() : models.first(); }
};

const std::array<LlmProviderKind, 11> &allProviderKinds();
const LlmProviderInfo &providerInfo(LlmProviderKind kind);
QString enumName(LlmProviderKind kind);
QString enumName(LlmProtocol protocol);
// Exact name match; `openai` for anything else.
LlmProviderKind providerByName(const QString &name);
LlmProviderKind providerByName(const OrderedJson &value);
std::optional<LlmProviderKind> providerForName(const QString &name);
