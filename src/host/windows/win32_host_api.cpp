/*
 * Makes the Win32 calls behind the host's console, COM, title bar and DPI handling, with window
 * handles taken as void *. A window message passes through two steps: decideNativeEvent reads the
 * MSG and returns a MessageDecision without touching the window, then carryOut makes the matching
 * call. The title bar's theme runs from the registry value through
 * host::immersiveDarkModeAttribute to a DWM attribute, both when the window is created and on
 * later settings messages. Failed calls come back as empty results, false or an HRESULT.
 */
#include "host/windows/win32_host_api.h"

#include "host/host_logic.h"

#include <windows.h>
#include <dwmapi.h>
#include <objbase.h>
#include <shellapi.h>

#include <cstdio>
#include <io.h>
#include <iostream>

namespace host::win32 {

namespace {

constexpr DWORD kUseImmersiveDarkMode = 20;

void reopenStandardStreams()
{
    FILE *unused = nullptr;
    if (freopen_s(&unused, "CONOUT$", "w", stdout) != 0)
        _dup2(_fileno(stdout), 1);
    if (freopen_s(&unused, "CONOUT$", "w", stderr) != 0)
        _dup2(_fileno(stdout), 2);
    std::ios::sync_with_stdio();
}

} // namespace

bool attachConsole()
{
    if (AttachConsole(ATTACH_PARENT_PROCESS))
        return true;
    // Reached when attaching to the parent failed. A new console opens only under a debugger, so a
    // start from the desktop shows none.
    if (IsDebuggerPresent() && AllocConsole()) {
        reopenStandardStreams();
        return true;
    }
    return false;
}

bool initCom()
{
    // S_FALSE: already initialised on this thread, which still needs its CoUninitialize.
    return SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
}

void uninitCom()
{
    CoUninitialize();
}

std::optional<std::uint32_t> readUserDword(const wchar_t *key, const wchar_t *value)
{
    DWORD data = 0;
    // In and out parameter: the buffer's size in bytes going in, the bytes written coming out.
    DWORD size = sizeof(data);
    if (RegGetValueW(HKEY_CURRENT_USER, key, value, RRF_RT_REG_DWORD, nullptr, &data, &size) != ERROR_SUCCESS)
        return std::nullopt;
    return std::uint32_t(data);
}

std::optional<std::uint32_t> appsUseLightTheme()
{
    return readUserDword(L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                         L"AppsUseLightTheme");
}

long setImmersiveDarkMode(void *window, bool dark)
{
    // DWM reads a four-byte BOOL through the pointer, so the bool is widened first and the size is
    // that of the BOOL.
    const BOOL enabled = dark;
    return long(DwmSetWindowAttribute(static_cast<HWND>(window), kUseImmersiveDarkMode, &enabled, sizeof(enabled)));
}

bool enableNonClientDpiScaling(void *window)
{
    // Looked up at run time: absent before Windows 10 1607.
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    if (!user32)
        return false;
    using Fn = BOOL(WINAPI *)(HWND);
    const auto fn = reinterpret_cast<Fn>(reinterpret_cast<void *>(GetProcAddress(user32, "EnableNonClientDpiScaling")));
    return fn && fn(static_cast<HWND>(window));
}

std::vector<std::u16string> commandLineArguments()
{
    int count = 0;
    // Null on failure, which gives an empty vector. The strings and the pointer array are one
    // block, so a single LocalFree releases them once they are copied.
    LPWSTR *wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::u16string> args;
    for (int i = 0; wide && i < count; ++i)
        args.emplace_back(reinterpret_cast<const char16_t *>(wide[i]));
    if (wide)
        LocalFree(wide);
    return args;
}

MessageInfo messageInfo(const void *msg)
{
    const MSG *m = static_cast<const MSG *>(msg);
    return {m->hwnd, m->message};
}

MessageAction actionForMessage(unsigned message, bool isMainWindow)
{
    // Tested before the main-window check because scaling applies to other windows too; after it,
    // their WM_NCCREATE would end as none.
    if (message == WM_NCCREATE)
        return MessageAction::enableDpiScaling;
    if (!isMainWindow)
        return MessageAction::none;
    if (message == WM_DWMCOLORIZATIONCOLORCHANGED || message == WM_SETTINGCHANGE)
        return MessageAction::refreshTitleBar;
    if (message == WM_DPICHANGED)
        return MessageAction::moveToSuggestedRect;
    return MessageAction::none;
}

MessageDecision decideNativeEvent(std::string_view eventType, const void *msg, const void *mainWindow)
{
    if (eventType != "windows_generic_MSG" || !msg)
        return {};
    const MSG *m = static_cast<const MSG *>(msg);
    MessageDecision decision;
    decision.window = m->hwnd;
    // The null test matters before the main window is known: a thread message has a null hwnd,
    // which would otherwise compare equal to a null mainWindow.
    decision.action = actionForMessage(m->message, mainWindow && m->hwnd == mainWindow);
    if (decision.action == MessageAction::moveToSuggestedRect) {
        // lParam points at the suggested RECT; a message without one moves nothing.
        const RECT *suggested = reinterpret_cast<const RECT *>(m->lParam);
        if (!suggested)
            return {};
        decision.rect = {suggested->left, suggested->top, suggested->right, suggested->bottom};
    }
    return decision;
}

void applyTitleBarTheme(void *window)
{
    const auto light = appsUseLightTheme();
    // has_value tells a failed read apart from a stored 0, since value_or turns both into 0. An
    // empty attribute leaves the title bar alone.
    if (const auto attribute = host::immersiveDarkModeAttribute(light.has_value(), light.value_or(0)))
        setImmersiveDarkMode(window, *attribute != 0);
}

bool moveWindowTo(void *window, const WindowRect &rect)
{
    // SetWindowPos wants a size, not the far corner: left 100, top 50, right 1380, bottom 770
    // becomes 1280 by 720 at (100, 50). SWP_NOZORDER makes it ignore the null insert-after handle.
    return SetWindowPos(static_cast<HWND>(window), nullptr, int(rect.left), int(rect.top),
                        int(rect.right - rect.left), int(rect.bottom - rect.top),
                        SWP_NOZORDER | SWP_NOACTIVATE);
}

void carryOut(const MessageDecision &decision)
{
    switch (decision.action) {
    case MessageAction::enableDpiScaling:
        enableNonClientDpiScaling(decision.window);
        break;
    case MessageAction::refreshTitleBar:
        applyTitleBarTheme(decision.window);
        break;
    case MessageAction::moveToSuggestedRect:
        moveWindowTo(decision.window, decision.rect);
        break;
    case MessageAction::none:
        break;
    }
}

} // namespace host::win32
