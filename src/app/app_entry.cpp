/*
 * Starts the application inside a view that the host supplies, and reports the result as an
 * exit-style code. It creates the container, waits until the settings are loaded, and then loads
 * the root QML. The container must be registered before setSource(), since the root may ask for
 * the singleton while it is being created.
 */
#include "app/app_entry.h"

#include "app/app_container.h"
#include "app/icon_image_provider.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QQuickView>

extern "C" int tolvaneAppMain(QQuickView *view, int argc, const char *const *argv)
{
    if (!view)
        return 1;
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromUtf8(argv[i]);

    // Qt derives its per-application standard folders from these names, so they are set before
    // defaultServices() runs.
    QGuiApplication::setApplicationName(QStringLiteral("Tolvane"));
    QGuiApplication::setOrganizationName(QStringLiteral("com.tolvane"));
    QQuickStyle::setStyle(QStringLiteral("Material"));

    auto *container = new AppContainer(AppContainer::defaultServices(), view);
    container->setArguments(arguments);
    AppContainer::setInstance(container);
    QObject::connect(container->router(), &Router::closeRequested, view, &QQuickView::close);

    // The first frame needs the theme and the language: the settings are read on a worker while
    // this loop turns, before the root (and so any window content) exists.
    SettingsController *settings = container->settings();
    settings->ensureLoaded();
    if (settings->isLoading()) {
        QEventLoop waiting;
        // The signal can arrive while loading is still going on, so each one checks the state
        // again. Using the loop as context drops the connection when the loop goes out of scope.
        QObject::connect(settings, &SettingsController::changed, &waiting, [&waiting, settings] {
            if (!settings->isLoading())
                waiting.quit();
        });
        waiting.exec();
    }

    view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    IconImageProvider::install(view->engine());
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    view->setTitle(container->title());
    view->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Tolvane/app/ClipboardApp.qml")));
    if (view->status() != QQuickView::Ready) {
        for (const auto &error : view->errors())
            qWarning().noquote() << error.toString();
        return 1;
    }
    return 0;
}
