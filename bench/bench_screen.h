#pragma once

// The application's container over a scratch workspace and a real window, for the benches that
// drive a screen: the screen is created from a line of QML and parented to the window.

#include "app/app_container.h"
#include "support/await.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>

#include <cstdlib>
#include <functional>

struct BenchScreen {
    QTemporaryDir dir;
    QString root = QDir(dir.path()).canonicalPath() + QStringLiteral("/workspace");
    QQuickView view;
    AppContainer *container = nullptr;
    QQuickItem *page = nullptr;

    // Call start() once the workspace holds its files.
    BenchScreen() { QDir().mkpath(root); }

    // `active`: the screen's keys are window shortcuts, which need the window active.
    void start(QSize size, bool active = false)
    {
        AppContainer::Services services;
        services.settings = std::make_shared<SettingsService>(dir.filePath(QStringLiteral("support")));
        services.workspace = std::make_shared<WorkspaceService>(dir.filePath(QStringLiteral("support")),
                                                                std::make_shared<StoragePermissionService>(),
                                                                dir.filePath(QStringLiteral("Documents")));
        container = new AppContainer(std::move(services), view.engine());
        AppContainer::setInstance(container);
        if (!awaitSync(container->workspace()->setRoot(root)))
            std::abort();
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view.resize(size);
        view.setColor(Qt::white);
        view.show();
        if (!QTest::qWaitForWindowExposed(&view))
            std::abort();
        if (active) {
            view.requestActivate();
            if (!QTest::qWaitForWindowActive(&view))
                std::abort();
        }
    }

    void open(const QByteArray &qml, const QVariantMap &properties)
    {
        QQmlComponent component(view.engine());
        component.setData("import Tolvane\n" + qml, QUrl());
        QObject *object = component.createWithInitialProperties(properties);
        if (!object) {
            qWarning().noquote() << component.errorString();
            std::abort();
        }
        page = qobject_cast<QQuickItem *>(object);
        page->setParentItem(view.contentItem());
    }
    void close()
    {
        delete page;
        page = nullptr;
    }

    // Turns the event loop until `done`, or `limitMs`.
    static void waitFor(const std::function<bool()> &done, int limitMs = 10000)
    {
        if (done())
            return;
        // A nested loop that sleeps between events: spinning on processEvents would take a core
        // from the software renderer's threads and inflate the very stalls being measured.
        QElapsedTimer clock;
        clock.start();
        QEventLoop loop;
        QTimer check;
        check.setInterval(2);
        QObject::connect(&check, &QTimer::timeout, &loop, [&] {
            if (done() || clock.elapsed() >= limitMs)
                loop.quit();
        });
        check.start();
        loop.exec();
    }
    // The next frame drawn from now.
    void waitForFrame()
    {
        bool swapped = false;
        const auto connection = QObject::connect(&view, &QQuickWindow::frameSwapped, [&] { swapped = true; });
        view.update();
        waitFor([&] { return swapped; });
        QObject::disconnect(connection);
    }
};
