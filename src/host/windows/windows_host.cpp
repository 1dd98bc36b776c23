#ifdef _WIN32

#include "host/host_logic.h"
#include "host/platform.h"
#include "host/windows/win32_host_api.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QWindow>

// The Win32 calls themselves live in win32_host_api.cpp, which builds without Qt.
namespace {

void *g_window = nullptr;

void applyTitleBarTheme(void *window)
{
    const auto light = host::win32::appsUseLightTheme();
    if (const auto attribute = host::immersiveDarkModeAttribute(light.has_value(), light.value_or(0)))
        host::win32::setImmersiveDarkMode(window, *attribute != 0);
}

// Follows Windows' light/dark switch for the title bar while running.
class ThemeWatcher : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "windows_generic_MSG")
            return false;
        const host::win32::MessageInfo info = host::win32::messageInfo(message);
        switch (host::win32::actionForMessage(info.message, g_window && info.window == g_window)) {
        case host::win32::MessageAction::enableDpiScaling:
            host::win32::enableNonClientDpiScaling(info.window);
            break;
        case host::win32::MessageAction::refreshTitleBar:
            applyTitleBarTheme(g_window);
            break;
        case host::win32::MessageAction::none:
            break;
        }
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
    applyTitleBarTheme(g_window);
    QCoreApplication::instance()->installNativeEventFilter(&g_themeWatcher);
}

void shutdown()
{
    g_window = nullptr;
    host::win32::uninitCom();
}

} // namespace host::platform

#endif
