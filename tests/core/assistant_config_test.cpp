#include "features/assistant/application/assistant_config_controller.h"
#include "features/assistant/data/assistant_config_store.h"
#include "features/assistant/domain/assistant_config.h"

#include "support/await.h"
#include "support/eventually.h"
#include "support/files.h"
#include "support/memory_secret_store.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

AssistantConfig read(const char *json) { return AssistantConfig::fromJson(*parseJson(json)); }

TEST(LlmProviderTable, NamesPathsAndDefaultsAreConsistent)
{
    QSet<QString> names;
    for (LlmProviderKind kind : allProviderKinds()) {
        const auto &info = providerInfo(kind);
        EXPECT_EQ(info.kind, kind);
        EXPECT_EQ(providerByName(info.name), kind);
        names.insert(info.name);
        EXPECT_EQ(info.defaultModel(), info.models.value(0));
        if (!info.keyUrl.isEmpty()) {
            EXPECT_EQ(QUrl(info.keyUrl).scheme(), u"https") << info.name.toStdString();
        }
        if (!info.defaultBaseUrl.isEmpty() && kind != LlmProviderKind::ollama) {
            EXPECT_EQ(QUrl(info.defaultBaseUrl).scheme(), u"https") << info.name.toStdString();
        }
    }
    EXPECT_EQ(names.size(), 11);

    const QList<QPair<LlmProviderKind, QString>> paths{
        {LlmProviderKind::openai, "/v1"},        {LlmProviderKind::anthropic, ""},
        {LlmProviderKind::gemini, "/v1beta"},    {LlmProviderKind::deepseek, "/v1"},
        {LlmProviderKind::mistral, "/v1"},       {LlmProviderKind::xai, "/v1"},
        {LlmProviderKind::groq, "/openai/v1"},   {LlmProviderKind::openrouter, "/api/v1"},
        {LlmProviderKind::qwen, "/compatible-mode/v1"}, {LlmProviderKind::ollama, "/v1"}};
    for (const auto &[kind, path] : paths)
        EXPECT_EQ(QUrl(providerInfo(kind).defaultBaseUrl).path(), path) << enumName(kind).toStdString();

    const QUrl ollama(providerInfo(LlmProviderKind::ollama).defaultBaseUrl);
    EXPECT_EQ(ollama.scheme(), u"http");
    EXPECT_EQ(ollama.port(), 11434);
    EXPECT_FALSE(providerInfo(LlmProviderKind::ollama).needsKey);
    EXPECT_TRUE(providerInfo(LlmProviderKind::custom).defaultBaseUrl.isEmpty());
    EXPECT_TRUE(providerInfo(LlmProviderKind::custom).defaultModel().isEmpty());
    EXPECT_EQ(providerInfo(LlmProviderKind::anthropic).protocol, LlmProtocol::anthropic);
    EXPECT_EQ(providerInfo(LlmProviderKind::gemini).protocol, LlmProtocol::gemini);

    EXPECT_EQ(providerByName(QStringLiteral("Anthropic")), LlmProviderKind::openai);
    EXPECT_EQ(providerByName(OrderedJson(3)), LlmProviderKind::openai);
}

TEST(AssistantConfigFile, LenientReadingTable)
{
    struct Case {
        const char *json;
        int maxSteps;
        bool confirm;
        LlmProviderKind provider;
    };
    const Case cases[] = {
        {R"({"maxSteps":0})", 24, true, LlmProviderKind::openai},
        {R"({"maxSteps":101})", 24, true, LlmProviderKind::openai},
        {R"({"maxSteps":"12"})", 24, true, LlmProviderKind::openai},
        {R"({"maxSteps":12.5})", 24, true, LlmProviderKind::openai},
        {R"({"maxSteps":1})", 1, true, LlmProviderKind::openai},
        {R"({"maxSteps":100})", 100, true, LlmProviderKind::openai},
        {R"({"confirmDestructive":"no"})", 24, true, LlmProviderKind::openai},
        {R"({"confirmDestructive":0})", 24, true, LlmProviderKind::openai},
        {R"({"confirmDestructive":false})", 24, false, LlmProviderKind::openai},
        {R"({"provider":"mistral"})", 24, true, LlmProviderKind::mistral},
        {R"({"provider":"skynet"})", 24, true, LlmProviderKind::openai},
        {R"({"provider":7})", 24, true, LlmProviderKind::openai},
        {R"([1,2])", 24, true, LlmProviderKind::openai},
    };
    for (const auto &c : cases) {
        const AssistantConfig config = read(c.json);
        EXPECT_EQ(config.maxSteps, c.maxSteps) << c.json;
        EXPECT_EQ(config.confirmDestructive, c.confirm) << c.json;
        EXPECT_EQ(config.provider, c.provider) << c.json;
    }
}

TEST(AssistantConfigFile, ProvidersAreReadLenientlyAndWrittenWithoutKeys)
{
    const AssistantConfig config = read(
        R"({"provider":"groq","providers":{"groq":{"apiKey":"k1","model":"m","baseUrl":5},"nope":{"model":"x"},"gemini":"bad"}})");
    ASSERT_EQ(config.providers.size(), 2u);
    EXPECT_EQ(config.settingsFor(LlmProviderKind::groq), (ProviderSettings{"k1", "m", ""}));
    EXPECT_EQ(config.settingsFor(LlmProviderKind::gemini), ProviderSettings{});
    EXPECT_EQ(dumpJson(config.toJson()),
              R"({"provider":"groq","confirmDestructive":true,"maxSteps":24,"providers":{"gemini":{"model":"","baseUrl":""},"groq":{"model":"m","baseUrl":""}}})");
    EXPECT_EQ(AssistantConfig::fromJson(config.toJson()).settingsFor(LlmProviderKind::groq).apiKey, "");
}

TEST(AssistantConfig, DerivedValuesAndReadiness)
{
    struct Case {
        LlmProviderKind provider;
        ProviderSettings settings;
        QString model;
        QString baseUrl;
        bool ready;
    };
    const Case cases[] = {
        {LlmProviderKind::ollama, {}, "llama3.1", "http://localhost:11434/v1", true},
        {LlmProviderKind::openai, {"   ", "", ""}, "gpt-5", providerInfo(LlmProviderKind::openai).defaultBaseUrl, false},
        {LlmProviderKind::openai, {" k ", " gpt-4o ", " https://proxy/v1 "}, "gpt-4o", "https://proxy/v1", true},
        {LlmProviderKind::custom, {"key", "my-model", ""}, "my-model", "", false},
        {LlmProviderKind::custom, {"", "my-model", "http://box:8080/v1"}, "my-model", "http://box:8080/v1", true},
    };
    for (const auto &c : cases) {
        const AssistantConfig config = AssistantConfig().copyWith(c.provider).withProviderSettings(c.provider, c.settings);
        EXPECT_EQ(config.model(), c.model);
        EXPECT_EQ(config.baseUrl(), c.baseUrl);
        EXPECT_EQ(config.isReady(), c.ready) << enumName(c.provider).toStdString();
    }
    const AssistantConfig stepped = read(R"({"maxSteps":7})").copyWith(LlmProviderKind::xai, std::nullopt, false);
    EXPECT_EQ(stepped.maxSteps, 7);
    EXPECT_FALSE(stepped.confirmDestructive);
}

class AssistantConfigStoreTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::shared_ptr<MemorySecretStore> secrets = std::make_shared<MemorySecretStore>();
    AssistantConfigStore store{dir.path(), secrets};
    QString file() const { return store.filePath(); }
};

TEST_F(AssistantConfigStoreTest, MissingOrDamagedFileGivesDefaults)
{
    EXPECT_EQ(awaitSync(store.load()), AssistantConfig());
    writeTestFile(file(), "{not json");
    EXPECT_EQ(awaitSync(store.load()), AssistantConfig());
}

TEST_F(AssistantConfigStoreTest, SaveKeepsKeysOnlyInTheSecureStore)
{
    secrets->entries.insert("tolvane.assistant.apiKey.mistral", "old");
    const AssistantConfig config = AssistantConfig()
                                       .copyWith(LlmProviderKind::anthropic)
                                       .withProviderSettings(LlmProviderKind::anthropic, {"  sk-ant-secret  ", "m", ""})
                                       .withProviderSettings(LlmProviderKind::mistral, {"", "", ""});
    awaitSync(store.save(config));
    EXPECT_EQ(secrets->entries, (QMap<QString, QString>{{"tolvane.assistant.apiKey.anthropic", "sk-ant-secret"}}));
    const QByteArray written = readTestFile(file());
    EXPECT_FALSE(written.contains("sk-ant-secret"));
    EXPECT_EQ(written, QByteArray(R"({"provider":"anthropic","confirmDestructive":true,"maxSteps":24,"providers":{"anthropic":{"model":"m","baseUrl":""},"mistral":{"model":"","baseUrl":""}}})"));

    const AssistantConfig loaded = awaitSync(store.load());
    EXPECT_EQ(loaded.settingsFor(LlmProviderKind::anthropic).apiKey, "sk-ant-secret");
    EXPECT_EQ(loaded.provider, LlmProviderKind::anthropic);
}

TEST_F(AssistantConfigStoreTest, KeysOfAnOlderFileMoveToTheSecureStore)
{
    writeTestFile(file(), R"({"provider":"deepseek","providers":{"deepseek":{"apiKey":" sk-old ","model":"deepseek-chat","baseUrl":""},"xai":{"apiKey":"file-key"}}})");
    secrets->entries.insert("tolvane.assistant.apiKey.xai", "store-key");

    const AssistantConfig loaded = awaitSync(store.load());
    EXPECT_EQ(secrets->entries.value("tolvane.assistant.apiKey.deepseek"), "sk-old");
    EXPECT_EQ(secrets->entries.value("tolvane.assistant.apiKey.xai"), "store-key");
    EXPECT_EQ(loaded.settingsFor(LlmProviderKind::deepseek).apiKey, " sk-old ");
    EXPECT_EQ(loaded.settingsFor(LlmProviderKind::xai).apiKey, "store-key");
    EXPECT_EQ(loaded.settingsFor(LlmProviderKind::deepseek).model, "deepseek-chat");
    const QByteArray rewritten = readTestFile(file());
    EXPECT_FALSE(rewritten.contains("apiKey")) << rewritten.constData();
    EXPECT_TRUE(rewritten.contains("\"deepseek-chat\""));
}

TEST_F(AssistantConfigStoreTest, AKeyTheSecureStoreSupersedesStillLeavesTheFile)
{
    writeTestFile(file(), R"({"provider":"xai","providers":{"xai":{"apiKey":"stale","model":"grok-4"}}})");
    secrets->entries.insert("tolvane.assistant.apiKey.xai", "current");
    EXPECT_EQ(awaitSync(store.load()).current().apiKey, "current");
    EXPECT_EQ(secrets->entries.value("tolvane.assistant.apiKey.xai"), "current");
    EXPECT_FALSE(readTestFile(file()).contains("stale"));
}

TEST_F(AssistantConfigStoreTest, UnavailableSecureStoreIsToleratedAndNeverFallsBackToTheFile)
{
    writeTestFile(file(), R"({"provider":"openai","providers":{"openai":{"apiKey":"legacy","model":"gpt-4o"}}})");
    secrets->unavailable = true;
    static QStringList logged;
    logged.clear();
    const auto previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &line) { logged.append(line); });
    const AssistantConfig loaded = awaitSync(store.load());
    EXPECT_EQ(loaded, read(R"({"provider":"openai","providers":{"openai":{"apiKey":"legacy","model":"gpt-4o"}}})"));

    awaitSync(store.save(loaded.withProviderSettings(LlmProviderKind::openai, {"typed-key", "gpt-4o", ""})));
    EXPECT_FALSE(readTestFile(file()).contains("typed-key"));
    EXPECT_FALSE(readTestFile(file()).contains("legacy"));
    EXPECT_EQ(secrets->writes, 0);
    qInstallMessageHandler(previous);
    // Once, and without any key in it.
    EXPECT_EQ(logged, QStringList{"Assistant: secure storage unavailable (no key store service)"});
}

// Reads of the key store wait until the gate opens, as a real key store answers later.
class GatedSecretStore : public MemorySecretStore {
public:
    QObject gate;
    bool open = false;
    int waiting = 0;
    QCoro::Task<std::optional<QString>> read(QString key) override
    {
        ++waiting;
        while (!open)
            co_await qCoro(&gate, &QObject::objectNameChanged);
        --waiting;
        co_return co_await MemorySecretStore::read(key);
    }
};

// A load that finds a key in the file rewrites it; a save made while that load waited for the key
// store used to be overwritten on disk by what the load had read.
TEST_F(AssistantConfigStoreTest, ASaveMadeWhileALoadAwaitsTheKeyStoreIsKeptOnDisk)
{
    const auto gated = std::make_shared<GatedSecretStore>();
    AssistantConfigStore gatedStore(dir.path(), gated);
    writeTestFile(file(), R"({"provider":"xai","providers":{"xai":{"apiKey":"legacy","model":"grok-old"}}})");

    auto loading = gatedStore.load();
    ASSERT_TRUE(eventually([&] { return gated->waiting > 0; }));
    const AssistantConfig typed = AssistantConfig().copyWith(LlmProviderKind::mistral)
                                      .withProviderSettings(LlmProviderKind::mistral, {"", "mistral-new", ""});
    auto saving = gatedStore.save(typed);
    // Whatever the save did by now, the load still waits; then it goes on.
    QCoreApplication::processEvents();
    gated->open = true;
    gated->gate.setObjectName(QStringLiteral("open"));
    awaitSync(std::move(loading));
    awaitSync(std::move(saving));

    const AssistantConfig onDisk = awaitSync(AssistantConfigStore(dir.path(), secrets).load());
    EXPECT_EQ(onDisk.provider, LlmProviderKind::mistral);
    EXPECT_EQ(onDisk.settingsFor(LlmProviderKind::mistral).model, "mistral-new");
}

TEST_F(AssistantConfigStoreTest, FileErrorsOfSaveReachTheCaller)
{
    AssistantConfigStore blocked(dir.filePath("plain-file"), secrets);
    writeTestFile(dir.filePath("plain-file"), "x");
    EXPECT_ANY_THROW(awaitSync(blocked.save(AssistantConfig())));
}

TEST_F(AssistantConfigStoreTest, ControllerPublishesBeforeSavingAndBuildsOnTheCurrentValue)
{
    writeTestFile(file(), R"({"provider":"gemini","confirmDestructive":false,"maxSteps":9})");
    auto shared = std::make_shared<AssistantConfigStore>(dir.path(), secrets);
    AssistantConfigController controller(shared);
    const AssistantConfig loaded = awaitSync(controller.loaded());
    EXPECT_EQ(loaded.provider, LlmProviderKind::gemini);
    EXPECT_EQ(controller.status(), AssistantConfigController::Status::ready);

    auto pending = controller.setProviderSettings(LlmProviderKind::gemini, {"g-key", "gemini-2.5-pro", ""});
    // Published at once, before the store has finished.
    EXPECT_EQ(controller.current().settingsFor(LlmProviderKind::gemini).model, "gemini-2.5-pro");
    awaitSync(std::move(pending));
    awaitSync(controller.setConfirmDestructive(true));
    awaitSync(controller.setProvider(LlmProviderKind::groq));

    const AssistantConfig reread = awaitSync(AssistantConfigStore(dir.path(), secrets).load());
    EXPECT_EQ(reread.provider, LlmProviderKind::groq);
    EXPECT_TRUE(reread.confirmDestructive);
    EXPECT_EQ(reread.maxSteps, 9);
    EXPECT_EQ(reread.settingsFor(LlmProviderKind::gemini), (ProviderSettings{"g-key", "gemini-2.5-pro", ""}));
}

} // namespace

namespace {

// Whatever the machine offers: a working key store, or a clear SecretStoreError, never a
// silent fallback.
TEST(SystemSecretStore, AnswersOrFailsCleanly)
{
    SystemSecretStore store(QStringLiteral("tolvane-tests"));
    try {
        const QString key = QStringLiteral("probe.missing");
        EXPECT_EQ(awaitSync(store.read(key)), std::nullopt);
        awaitSync(store.remove(key));
    } catch (const SecretStoreError &e) {
        EXPECT_STRNE(e.what(), "");
    }
}

} // namespace
