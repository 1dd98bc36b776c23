#include "app/app_container.h"
#include "app/icon_image_provider.h"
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
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) == text.toUtf8().size();
    }
    Q_INVOKABLE bool mkdir(const QString &path) const { return QDir().mkpath(path); }
    Q_INVOKABLE bool exists(const QString &path) const { return QFileInfo::exists(path); }
    Q_INVOKABLE bool remove(const QString &path) const
    {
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
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

private:
    std::shared_ptr<RecordingUrlOpener> _opener;
};

// Each test file gets the application container over throw-away folders.
class Setup : public QObject {
    Q_OBJECT
public slots:
    void applicationAvailable()
    {
        QStandardPaths::setTestModeEnabled(true);
        QQuickStyle::setStyle(QStringLiteral("Material"));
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
        auto *container = new AppContainer(std::move(services), engine);
        // Test files get a scratch folder of their own.
        engine->rootContext()->setContextProperty(QStringLiteral("testDir"), QDir(dir->path()).canonicalPath());
        engine->rootContext()->setContextProperty(QStringLiteral("testFiles"), new TestFiles(opener, engine));
        connect(container, &QObject::destroyed, [dir] { delete dir; });
        AppContainer::setInstance(container);
    }
};

QUICK_TEST_MAIN_WITH_SETUP(tolvane_qml, Setup)

#include "qml_tests_main.moc"
