#include "app/app_entry.h"
#include "host/host_logic.h"
#include "host/platform.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLibrary>
#include <QQuickItem>
#include <QQuickView>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <memory>

namespace {

// For the start-up benchmark (bench/startup.sh), when TOLVANE_REPORT_FIRST_FRAME is set: prints
// when the first frame that shows the home screen's content (the root's `contentShown`) was
// swapped, as milliseconds since main and since the epoch (the benchmark counts from its own
// launch); quits there when TOLVANE_QUIT_AFTER_FIRST_FRAME is set too.
void reportFirstFrame(QQuickView &view, const QElapsedTimer &sinceMain)
{
    if (!qEnvironmentVariableIsSet("TOLVANE_REPORT_FIRST_FRAME"))
        return;
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(&view, &QQuickWindow::frameSwapped, &view, [&view, &sinceMain, connection] {
        const QQuickItem *root = view.rootObject();
        if (!root || !root->property("contentShown").toBool())
            return;
        QObject::disconnect(*connection);
        // Processor time too: on a busy machine the wall clock says more about the others.
        std::printf("first frame with content: %lld ms since main, at %lld ms since the epoch, %lld ms of "
                    "processor time\n",
                    static_cast<long long>(sinceMain.elapsed()),
                    static_cast<long long>(QDateTime::currentMSecsSinceEpoch()),
                    static_cast<long long>(std::clock() * 1000 / CLOCKS_PER_SEC));
        std::fflush(stdout);
        if (qEnvironmentVariableIsSet("TOLVANE_QUIT_AFTER_FIRST_FRAME"))
            QTimer::singleShot(0, &view, &QQuickView::close);
    });
}

} // namespace

int main(int argc, char **argv)
{
    QElapsedTimer sinceMain;
    sinceMain.start();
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
    reportFirstFrame(view, sinceMain);
    view.show();
    host::platform::windowCreated(&view);

    const int code = application.exec();
    host::platform::shutdown();
    return code;
}
