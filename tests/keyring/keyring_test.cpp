// Runs inside a private D-Bus session with an unlocked keyring (run_keyring_test.sh): API keys
// typed on the assistant settings screen reach the system key store and nothing else.

#include "app/app_container.h"
#include "features/assistant/data/assistant_config_store.h"
#include "features/assistant/presentation/assistant_settings_model.h"

#include "support/await.h"
#include "support/eventually.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

struct Lookup {
    bool found = false;
    QString secret;
};

// What the key store holds for one provider, asked with the store's own command-line tool.
Lookup lookup(LlmProviderKind kind)
{
    QProcess tool;
    tool.start(u"secret-tool"_s, {u"lookup"_s, u"server"_s, u"tolvane"_s, u"user"_s,
                                  AssistantConfigStore::secretKey(kind)});
    tool.waitForFinished(10000);
    return {tool.exitCode() == 0, QString::fromUtf8(tool.readAllStandardOutput())};
}

// Every entry the application has in the store, one "label" line per entry.
int entryCount()
{
    QProcess tool;
    tool.start(u"secret-tool"_s, {u"search"_s, u"--all"_s, u"server"_s, u"tolvane"_s});
    tool.waitForFinished(10000);
    const QString out = QString::fromUtf8(tool.readAllStandardOutput()) + u'\n'
                        + QString::fromUtf8(tool.readAllStandardError());
    static const QRegularExpression label(u"^label = "_s, QRegularExpression::MultilineOption);
    return int(out.count(label));
}

// The files under `root` whose bytes contain `needle`.
QStringList filesContaining(const QString &root, const QString &needle)
{
    QStringList hits;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(needle.toUtf8()))
            hits.append(file.fileName());
    }
    return hits;
}

// The application as it starts: real folders under the temporary home, the system key store.
struct Session {
    std::unique_ptr<AppContainer> app = std::make_unique<AppContainer>(AppContainer::defaultServices());
    std::unique_ptr<AssistantSettingsModel> screen = std::make_unique<AssistantSettingsModel>();

    Session()
    {
        screen->setStrings(app->strings());
        screen->setClients(app->assistantClients());
        screen->setConfig(app->assistantConfig());
        EXPECT_TRUE(eventually([&] { return !screen->loading(); }, 20000));
    }
    // Saves run in call order: once this one is stored, every earlier one is too.
    ~Session()
    {
        screen.reset();
        awaitSync(app->assistantConfig()->save(app->assistantConfig()->current()));
    }

    // Types a key for the shown provider, then leaves the screen.
    void typeKeyAndLeave(const QString &key)
    {
        screen->setApiKey(key);
        screen->save();
    }
};

} // namespace

TEST(SystemKeyStore, KeysLiveInTheStoreOnlyAndSurviveARestart)
{
    const QString home = QDir::homePath();
    ASSERT_TRUE(home.startsWith(QDir::tempPath())) << "run through run_keyring_test.sh: " << home.toStdString();
    const QString first = u"sk-first-7f3a91c2"_s;
    const QString second = u"sk-second-d41e08b5"_s;
    QString configFile;
    {
        Session session;
        EXPECT_TRUE(session.screen->keyStoreAvailable());
        EXPECT_EQ(session.screen->providerName(), u"openai"_s);
        session.typeKeyAndLeave(u"  "_s + first + u" "_s);
        ASSERT_TRUE(eventually([] { return lookup(LlmProviderKind::openai).secret == u"sk-first-7f3a91c2"_s; }, 20000));
        EXPECT_TRUE(session.screen->keyStoreAvailable());
        configFile = AssistantConfigStore(QFileInfo(session.app->settings()->filePath()).path(), nullptr).filePath();
        ASSERT_TRUE(eventually([&] { return QFile::exists(configFile); }, 20000));
    }
    EXPECT_EQ(entryCount(), 1);

    {
        Session session;
        EXPECT_EQ(session.screen->apiKey(), first) << "read back from the store after a restart";
        session.typeKeyAndLeave(second);
        ASSERT_TRUE(eventually([&] { return lookup(LlmProviderKind::openai).secret == second; }, 20000));
        EXPECT_EQ(entryCount(), 1) << "replaced, not added";

        // Another provider gets an entry of its own; the first one's stays.
        session.screen->selectProvider(int(LlmProviderKind::mistral));
        EXPECT_EQ(session.screen->apiKey(), QString());
        session.typeKeyAndLeave(u"mistral-key-5b6c"_s);
        ASSERT_TRUE(eventually([] { return lookup(LlmProviderKind::mistral).found; }, 20000));
        EXPECT_EQ(lookup(LlmProviderKind::openai).secret, second);
        EXPECT_EQ(entryCount(), 2);
    }

    for (const QString &key : {first, second, u"mistral-key-5b6c"_s})
        EXPECT_EQ(filesContaining(home, key), QStringList()) << key.toStdString();
    QFile file(configFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("\"provider\":\"mistral\"")) << "the file itself is written";

    {
        Session session;
        EXPECT_EQ(session.screen->providerName(), u"mistral"_s);
        EXPECT_EQ(session.screen->apiKey(), u"mistral-key-5b6c"_s);
        session.typeKeyAndLeave(QString());
        ASSERT_TRUE(eventually([] { return !lookup(LlmProviderKind::mistral).found; }, 20000));
        session.screen->selectProvider(int(LlmProviderKind::openai));
        EXPECT_EQ(session.screen->apiKey(), second);
        session.typeKeyAndLeave(QString());
        ASSERT_TRUE(eventually([] { return !lookup(LlmProviderKind::openai).found; }, 20000));
        EXPECT_EQ(entryCount(), 0);
    }

    Session after;
    EXPECT_EQ(after.screen->providerName(), u"openai"_s);
    EXPECT_EQ(after.screen->apiKey(), QString()) << "removed keys stay removed";
}
