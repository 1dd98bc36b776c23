#pragma once

#include "features/assistant/data/llm_client.h"

#include <QObject>

#include <memory>

// The application's one client factory, handed to whoever talks to the model service (the chat
// and the settings screen), so that tests replace it in a single place.
class LlmClientSource : public QObject {
    Q_OBJECT

public:
    // Without a factory, the protocol client of the configured provider.
    explicit LlmClientSource(LlmClientFactory factory = nullptr, QObject *parent = nullptr);

    std::unique_ptr<LlmClient> create(const AssistantConfig &config) const { return _factory(config); }
    const LlmClientFactory &factory() const { return _factory; }

private:
    LlmClientFactory _factory;
};
