#pragma once

#include "features/assistant/domain/llm_provider.h"

#include <QString>

#include <map>
#include <optional>

// Empty `model` or `baseUrl` means the provider's default.
struct ProviderSettings {
    QString apiKey;
    QString model;
    QString baseUrl;

    bool operator==(const ProviderSettings &) const = default;
};

class AssistantConfig {
public:
    using ProviderMap = std::map<LlmProviderKind, ProviderSettings>;

    LlmProviderKind provider = LlmProviderKind::openai;
    ProviderMap providers; // only the providers the user has touched
    bool confirmDestructive = true;
    int maxSteps = 24; // 1..100; only the file changes it

    static constexpr int defaultMaxSteps = 24;

    AssistantConfig copyWith(std::optional<LlmProviderKind> provider = std::nullopt,
                             std::optional<ProviderMap> providers = std::nullopt,
                             std::optional<bool> confirmDestructive = std::nullopt) const;
    AssistantConfig withProviderSettings(LlmProviderKind kind, const ProviderSettings &settings) const;

    ProviderSettings settingsFor(LlmProviderKind kind) const;
    ProviderSettings current() const { return settingsFor(provider); }
    QString model() const;
    QString baseUrl() const;
    bool isReady() const;

    // Keys are never written.
    OrderedJson toJson() const;
    // Lenient: anything unreadable falls back to the defaults; reads keys of older files.
    static AssistantConfig fromJson(const OrderedJson &json);

    bool operator==(const AssistantConfig &) const = default;
};
