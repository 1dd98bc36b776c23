/*
 * Holds the factory that builds model clients, falling back to LlmClient::forConfig when none is
 * given.
 */
#include "features/assistant/application/llm_client_source.h"

LlmClientSource::LlmClientSource(LlmClientFactory factory, QObject *parent)
    : QObject(parent),
      _factory(factory ? std::move(factory) : LlmClientFactory([](const AssistantConfig &config) {
          return LlmClient::forConfig(config);
      }))
{
}
