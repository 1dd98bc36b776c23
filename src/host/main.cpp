#include "app/app_entry.h"
#include "host/host_logic.h"
#include "host/platform.h"

#include <QDir>
#include <QGuiApplication>
#include <QLibrary>
#include <QQuickView>
#include <QScreen>

int main(int argc, char **argv)
{
    host::platform::earlyInit();
    // Captured before Qt consumes its own options from argv.
    const std::vector<std::string> arguments = host::platform::arguments(argc, argv);

    QGuiApplication::setApplicationName(QStringLiteral("Tolvane"));
    QGuiApplication::setOrganizationName(QStringLiteral("com.tolvane"));
    QGuiApplication::setApplicationVersion(QString::fromLatin1(host::kVersion));
    QGuiApplication application(argc, argv);

    QLibrary module(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data/app")));
    const auto entry = reinterpret_cast<TolvaneAppMainFn>(module.resolve(kTolvaneAppMainSymbol));
    if (!entry) {
        qWarning().noquote() << "Cannot load the application module:" << module.errorString();
        return 1;
    }

    QQuickView view;
    view.setTitle(QString::fromLatin1(host::kWindowTitle));
    QScreen *screen = QGuiApplication::screenAt(QPoint(host::kOriginX, host::kOriginY));
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // Qt places windows in device-independent pixels: the physical rectangle for the
    // monitor's DPI divided by its pixel ratio.
    const qreal ratio = screen ? screen->devicePixelRatio() : 1.0;
    const host::Rect rect = host::initialWindowRect(unsigned(qRound(96 * ratio)));
    QRect geometry(qRound(rect.x / ratio), qRound(rect.y / ratio), qRound(rect.width / ratio),
                   qRound(rect.height / ratio));
    // A screen smaller than the window would hide part of it: keep it inside what is available.
    if (screen) {
        const QRect available = screen->availableGeometry();
        geometry.setWidth(std::min(geometry.width(), available.right() - geometry.x()));
        geometry.setHeight(std::min(geometry.height(), available.bottom() - geometry.y()));
    }
    view.setGeometry(geometry);

    std::vector<const char *> argvForModule;
    for (const auto &arg : arguments)
        argvForModule.push_back(arg.c_str());
    if (entry(&view, int(argvForModule.size()), argvForModule.data()) != 0)
        return 1;

    // Visible only once a frame has been drawn, so the window never flashes empty.
    view.setOpacity(0.0);
    QObject::connect(&view, &QQuickWindow::frameSwapped, &view, [&view] { view.setOpacity(1.0); },
                     Qt::SingleShotConnection);
    view.show();
    host::platform::windowCreated(&view);

    const int code = application.exec();
    host::platform::shutdown();
    return code;
}
