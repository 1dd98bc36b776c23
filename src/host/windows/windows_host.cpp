#ifdef _WIN32

#include "host/host_logic.h"
#include "host/platform.h"
#include "host/windows/win32_host_api.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QWindow>

// The decisions and the Win32 calls live in win32_host_api.cpp, which builds and is tested
// without Qt; what remains here is the wiring to Qt.
namespace {

void *g_window = nullptr;

class ThemeWatcher : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        host::win32::carryOut(host::win32::decideNativeEvent(std::string_view(type.constData(), size_t(type.size())),
                                                             message, g_window));
        return false;
    }
};

ThemeWatcher g_themeWatcher;

} // namespace

namespace host::platform {

void earlyInit()
{
    host::win32::attachConsole();
    host::win32::initCom();
}

std::vector<std::string> arguments(int, char **)
{
    // The wide command line, not argv, keeps characters outside the ANSI code page.
    return moduleArguments(host::win32::commandLineArguments());
}

void windowCreated(QWindow *window)
{
    g_window = reinterpret_cast<void *>(window->winId());
    host::win32::applyTitleBarTheme(g_window);
    QCoreApplication::instance()->installNativeEventFilter(&g_themeWatcher);
}

void shutdown()
{
    g_window = nullptr;
    host::win32::uninitCom();
}

} // namespace host::platform

#endif
