/*
 * Holds the assistant's settings per provider and converts them to and from JSON. The changing
 * methods return altered copies and leave the original alone. Blank model and address settings
 * fall back to the provider's defaults, and `isReady` judges those resolved values. Reading is
 * lenient: unusable entries are skipped or leave the defaults in place.
 */
#include "features/assistant/domain/assistant_config.h"

namespace {

QString textAt(const OrderedJson &object, const char *key)
{
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? fromJsonString(*it) : QString();
}

} // namespace

// An argument without a value keeps the present one; a given provider map replaces the whole map
// and is not merged.
AssistantConfig AssistantConfig::copyWith(std::optional<LlmProviderKind> provider,
                                          std::optional<ProviderMap> providers,
                                          std::optional<bool> confirmDestructive) const
{
    AssistantConfig next = *this;
    if (provider)
        next.provider = *provider;
    if (providers)
        next.providers = std::move(*providers);
    if (confirmDestructive)
        next.confirmDestructive = *confirmDestructive;
    return next;
}

AssistantConfig AssistantConfig::withProviderSettings(LlmProviderKind kind,
                                                      const ProviderSettings &settings) const
{
    AssistantConfig next = *this;
    // Replaces the entry for this provider or adds it; the others stay.
    next.providers[kind] = settings;
    return next;
}

ProviderSettings AssistantConfig::settingsFor(LlmProviderKind kind) const
{
    // Uses `find` so that asking about an unknown provider adds no entry to the map.
    const auto it = providers.find(kind);
    return it == providers.end() ? ProviderSettings{} : it->second;
}

QString AssistantConfig::model() const
{
    const QString own = current().model.trimmed();
    // Whitespace alone counts as unset, so a model of "  " gives the default.
    return own.isEmpty() ? providerInfo(provider).defaultModel() : own;
}

QString AssistantConfig::baseUrl() const
{
    const QString own = current().baseUrl.trimmed();
    return own.isEmpty() ? providerInfo(provider).defaultBaseUrl : own;
}

bool AssistantConfig::isReady() const
{
    if (model().isEmpty() || baseUrl().isEmpty())
        return false;
    // The key matters only for providers that need one, and a blank key counts as missing.
    return !providerInfo(provider).needsKey || !current().apiKey.trimmed().isEmpty();
}

// The API key is not written, although `fromJson` accepts one, so a round trip through this pair
// loses it and the key has to be put back separately.
OrderedJson AssistantConfig::toJson() const
{
    OrderedJson entries = OrderedJson::object();
    for (const auto &[kind, settings] : providers)
        entries[toJsonString(enumName(kind))] = OrderedJson{{"model", toJsonString(settings.model)},
                                                            {"baseUrl", toJsonString(settings.baseUrl)}};
    return OrderedJson{{"provider", toJsonString(enumName(provider))},
                       {"confirmDestructive", confirmDestructive},
                       {"maxSteps", maxSteps},
                       {"providers", std::move(entries)}};
}

AssistantConfig AssistantConfig::fromJson(const OrderedJson &json)
{
    AssistantConfig config;
    if (!json.is_object())
        return config;
    if (const auto it = json.find("provider"); it != json.end())
        config.provider = providerByName(*it);
    // Only a literal false turns confirmation off; null, 0 or the text "false" leave it on.
    if (const auto it = json.find("confirmDestructive"); it != json.end())
        config.confirmDestructive = !(it->is_boolean() && !it->get<bool>());
    if (const auto it = json.find("maxSteps"); it != json.end() && it->is_number_integer()) {
        // Checked at full width before narrowing to int. 1 and 100 are accepted, while 0 or 101
        // keep the default.
        const auto steps = it->get<long long>();
        if (steps >= 1 && steps <= 100)
            config.maxSteps = int(steps);
    }
    if (const auto it = json.find("providers"); it != json.end() && it->is_object()) {
        for (const auto &[name, value] : it->items()) {
            // Names that match no provider are dropped, and the rest still load.
            const auto kind = providerForName(QString::fromStdString(name));
            if (!kind)
                continue;
            // A known provider whose value is not an object still gets an entry, with empty
            // settings.
            ProviderSettings settings;
            if (value.is_object())
                settings = {textAt(value, "apiKey"), textAt(value, "model"), textAt(value, "baseUrl")};
            config.providers[*kind] = settings;
        }
    }
    return config;
}
