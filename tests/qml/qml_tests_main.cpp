/*
 * Runs the QML test files against an application container built over a temporary folder.
 * Application-wide settings are applied first, then each engine receives its own container,
 * scratch folder, file helper and model-service fake. Test files reach the last three as the
 * context properties `testDir`, `testFiles` and `fakeLlm`. One URL recorder is shared by the
 * container's services and the file helper, so a test reads back what the screens tried to open.
 * The fake is consulted each time a client is requested and, when active, again on each request
 * that client serves.
 */
#include "app/app_container.h"
#include "app/icon_image_provider.h"
#include "support/accessibility_probe.h"
#include "support/recording_url_opener.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QFile>
#include <QFileInfo>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtQuickTest>

// Lets test files lay out fixtures on disk.
class TestFiles : public QObject {
    Q_OBJECT
public:
    TestFiles(std::shared_ptr<RecordingUrlOpener> opener, QObject *parent)
        : QObject(parent), _opener(std::move(opener)) {}
    // What the screens asked the system to open, in order.
    Q_INVOKABLE QStringList openedUrls() const
    {
        QStringList urls;
        for (const QUrl &url : _opener->opened)
            urls.append(url.toString());
        return urls;
    }
    Q_INVOKABLE void clearOpenedUrls() const { _opener->opened.clear(); }
    Q_INVOKABLE bool write(const QString &path, const QString &text) const
    {
        // A failure to create the folder is not checked here: it shows up as the open below
        // failing.
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        // Sizes are compared in UTF-8 bytes, because that is what `write` counts: "é" is one
        // character but two bytes. An existing file is truncated, not appended to.
        return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) == text.toUtf8().size();
    }
    Q_INVOKABLE bool mkdir(const QString &path) const { return QDir().mkpath(path); }
    Q_INVOKABLE bool exists(const QString &path) const { return QFileInfo::exists(path); }
    Q_INVOKABLE bool remove(const QString &path) const
    {
        // `QFile::remove` does not delete folders, so these go recursively with their contents. A
        // path that does not exist returns false.
        return QFileInfo(path).isDir() ? QDir(path).removeRecursively() : QFile::remove(path);
    }
    // The clipboard as another program would read it.
    Q_INVOKABLE QStringList clipboardFormats() const
    {
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        return data ? data->formats() : QStringList();
    }
    Q_INVOKABLE int clipboardSize(const QString &format) const
    {
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        // -1 means the clipboard offers no data object at all; a format that is merely absent
        // gives 0.
        return data ? int(data->data(format).size()) : -1;
    }
    Q_INVOKABLE QString clipboardText() const { return QGuiApplication::clipboard()->text(); }
    Q_INVOKABLE void clearClipboard() const { QGuiApplication::clipboard()->clear(); }
    Q_INVOKABLE bool writeImage(const QString &path) const
    {
        QDir().mkpath(QFileInfo(path).path());
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        return image.save(path);
    }
    Q_INVOKABLE QString read(const QString &path) const
    {
        QFile file(path);
        // An unreadable file and an empty one both give an empty string; `exists` tells a missing
        // file apart.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

private:
    std::shared_ptr<RecordingUrlOpener> _opener;
};

// Stands in for the model service when `active`: answers, model lists and failures are set by
// the test file; otherwise the real protocol clients serve.
class FakeLlm : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool active MEMBER active)
    Q_PROPERTY(QString reply MEMBER reply)
    Q_PROPERTY(QStringList models MEMBER models)
    // A non-zero status makes every request fail with that HTTP status and `failure`.
    Q_PROPERTY(int failStatus MEMBER failStatus)
    Q_PROPERTY(QString failure MEMBER failure)
    // The key and model of the last configuration a client was made for.
    Q_PROPERTY(QString lastKey MEMBER lastKey)
    Q_PROPERTY(QString lastModel MEMBER lastModel)
public:
    using QObject::QObject;
    bool active = false;
    QString reply;
    QStringList models;
    int failStatus = 0;
    QString failure;
    // These properties have no change signal, so a QML binding to them does not update: read them
    // at the moment of the check.
    QString lastKey;
    QString lastModel;
};

class FakeLlmClient : public LlmClient {
public:
    explicit FakeLlmClient(QPointer<FakeLlm> fake) : _fake(std::move(fake)) {}
    QCoro::Task<LlmReply> complete(QList<ChatMessage>, QString, QList<ToolSchema>) override
    {
        _check();
        co_return LlmReply{ChatMessage::assistant(_fake->reply), std::nullopt, false};
    }
    QCoro::Task<void> stream(QList<ChatMessage>, QString, QList<ToolSchema>, LlmEventSink) override
    {
        // No event goes to the sink; the scripted `reply` is delivered by `complete` alone. The
        // `co_return` keeps this a coroutine, so a failure thrown by the check reaches whoever
        // awaits the task.
        _check();
        co_return;
    }
    QCoro::Task<QStringList> listModels() override
    {
        _check();
        co_return _fake->models;
    }
    void cancel() override {}

private:
    void _check() const
    {
        // The status is read on every request, so a test can switch failures on or off for a
        // client that already exists.
        if (_fake && _fake->failStatus != 0)
            throw LlmException(_fake->failure, LlmFailure::service, _fake->failStatus);
    }
    QPointer<FakeLlm> _fake;
};

// Each test file gets the application container over throw-away folders.
class Setup : public QObject {
    Q_OBJECT
public slots:
    void applicationAvailable()
    {
        QStandardPaths::setTestModeEnabled(true);
        // The style has to be chosen before any QML that imports Qt Quick Controls is loaded.
        QQuickStyle::setStyle(QStringLiteral("Material"));
        qmlRegisterType<AccessibilityProbe>("TolvaneTest", 1, 0, "AccessibilityProbe");
    }
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        IconImageProvider::install(engine);
        auto *dir = new QTemporaryDir();
        // No browser starts from a test.
        auto opener = std::make_shared<RecordingUrlOpener>();
        dir->setAutoRemove(true);
        AppContainer::Services services;
        services.settings = std::make_shared<SettingsService>(dir->filePath(QStringLiteral("support")));
        services.workspace = std::make_shared<WorkspaceService>(dir->filePath(QStringLiteral("support")),
                                                                std::make_shared<StoragePermissionService>(),
                                                                dir->filePath(QStringLiteral("Documents")));
        services.urlOpener = opener;
        // The engine owns the fake and may delete it before the container, so the factory below
        // holds a guarded pointer that turns null.
        QPointer<FakeLlm> fakeLlm = new FakeLlm(engine);
        services.llmClients = [fakeLlm](const AssistantConfig &config) -> std::unique_ptr<LlmClient> {
            // `active` is decided when a client is made: changing it later does not swap clients
            // already handed out.
            if (!fakeLlm || !fakeLlm->active)
                return LlmClient::forConfig(config);
            fakeLlm->lastKey = config.current().apiKey;
            fakeLlm->lastModel = config.model();
            return std::make_unique<FakeLlmClient>(fakeLlm);
        };
        auto *container = new AppContainer(std::move(services), engine);
        // Test files get a scratch folder of their own.
        engine->rootContext()->setContextProperty(QStringLiteral("testDir"), QDir(dir->path()).canonicalPath());
        engine->rootContext()->setContextProperty(QStringLiteral("testFiles"), new TestFiles(opener, engine));
        engine->rootContext()->setContextProperty(QStringLiteral("fakeLlm"), fakeLlm.data());
        // `destroyed` is emitted from the QObject base destructor, after the container's own
        // members are gone, so the folder outlasts them.
        connect(container, &QObject::destroyed, [dir] { delete dir; });
        AppContainer::setInstance(container);
    }
};

// The test runner finds the slots of `Setup` by name, and a renamed slot is silently not called.
QUICK_TEST_MAIN_WITH_SETUP(tolvane_qml, Setup)

#include "qml_tests_main.moc"
