#ifdef _WIN32

#include "host/host_logic.h"
#include "host/platform.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QWindow>

#include <windows.h>
#include <dwmapi.h>
#include <objbase.h>
#include <shellapi.h>

#include <cstdio>
#include <io.h>

namespace {

constexpr DWORD kUseImmersiveDarkMode = 20;
HWND g_window = nullptr;

void applyTitleBarTheme(HWND hwnd)
{
    DWORD value = 0;
    DWORD size = sizeof(value);
    const LSTATUS status = RegGetValueW(HKEY_CURRENT_USER,
        L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
        L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size);
    if (const auto attribute = host::immersiveDarkModeAttribute(status == ERROR_SUCCESS, value)) {
        const BOOL enabled = *attribute;
        DwmSetWindowAttribute(hwnd, kUseImmersiveDarkMode, &enabled, sizeof(enabled));
    }
}

void enableNonClientDpiScaling(HWND hwnd)
{
    // Absent before Windows 10 1607: skipped silently.
    if (HMODULE user32 = GetModuleHandleW(L"User32.dll")) {
        using Fn = BOOL(WINAPI *)(HWND);
        if (auto fn = reinterpret_cast<Fn>(GetProcAddress(user32, "EnableNonClientDpiScaling")))
            fn(hwnd);
    }
}

void reopenStandardStreams()
{
    FILE *unused = nullptr;
    if (freopen_s(&unused, "CONOUT$", "w", stdout) != 0)
        _dup2(_fileno(stdout), 1);
    if (freopen_s(&unused, "CONOUT$", "w", stderr) != 0)
        _dup2(_fileno(stdout), 2);
    std::ios::sync_with_stdio();
}

// Follows Windows' light/dark switch for the title bar while running.
class ThemeWatcher : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "windows_generic_MSG")
            return false;
        const MSG *msg = static_cast<const MSG *>(message);
        if (msg->message == WM_NCCREATE)
            enableNonClientDpiScaling(msg->hwnd);
        if (g_window && msg->hwnd == g_window
            && (msg->message == WM_DWMCOLORIZATIONCOLORCHANGED || msg->message == WM_SETTINGCHANGE))
            applyTitleBarTheme(g_window);
        return false;
    }
};

ThemeWatcher g_themeWatcher;

} // namespace

namespace host::platform {

void earlyInit()
{
    if (!AttachConsole(ATTACH_PARENT_PROCESS) && IsDebuggerPresent()) {
        if (AllocConsole())
            reopenStandardStreams();
    }
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
}

std::vector<std::string> arguments(int, char **)
{
    // The wide command line, not argv, keeps characters outside the ANSI code page.
    int count = 0;
    LPWSTR *wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::u16string> args;
    for (int i = 0; wide && i < count; ++i)
        args.emplace_back(reinterpret_cast<const char16_t *>(wide[i]));
    if (wide)
        LocalFree(wide);
    return moduleArguments(args);
}

void windowCreated(QWindow *window)
{
    g_window = reinterpret_cast<HWND>(window->winId());
    applyTitleBarTheme(g_window);
    QCoreApplication::instance()->installNativeEventFilter(&g_themeWatcher);
}

void shutdown()
{
    g_window = nullptr;
    CoUninitialize();
}

} // namespace host::platform

#endif
