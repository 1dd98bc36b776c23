#include "app/app_container.h"

#include <QDir>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtQuickTest>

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
        auto *dir = new QTemporaryDir();
        dir->setAutoRemove(true);
        AppContainer::Services services{
            std::make_shared<SettingsService>(dir->filePath(QStringLiteral("support"))),
            std::make_shared<WorkspaceService>(dir->filePath(QStringLiteral("support")),
                                               std::make_shared<StoragePermissionService>(),
                                               dir->filePath(QStringLiteral("Documents")))};
        auto *container = new AppContainer(std::move(services), engine);
        // Test files get a scratch folder of their own.
        engine->rootContext()->setContextProperty(QStringLiteral("testDir"), QDir(dir->path()).canonicalPath());
        connect(container, &QObject::destroyed, [dir] { delete dir; });
        AppContainer::setInstance(container);
    }
};

QUICK_TEST_MAIN_WITH_SETUP(tolvane_qml, Setup)

#include "qml_tests_main.moc"
