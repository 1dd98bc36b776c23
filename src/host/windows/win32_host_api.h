#pragma once

// The host's Win32 calls, without Qt: the Windows cross build compiles, links and runs them even
// though Qt for Windows is not available there. Window handles are passed as void * (HWND).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host::win32 {

// Attaches to the console of the program that started us (a terminal), or opens one under a
// debugger, and points stdout and stderr at it. True when a console is attached.
bool attachConsole();

// COM for this thread in a single-threaded apartment, as the shell's dialogs need it.
bool initCom();
void uninitCom();

// A DWORD value under HKEY_CURRENT_USER; nothing when absent or of another type.
std::optional<std::uint32_t> readUserDword(const wchar_t *key, const wchar_t *value);
// The user's "AppsUseLightTheme" (Settings > Personalisation > Colours).
std::optional<std::uint32_t> appsUseLightTheme();

// Sets the title bar's immersive dark mode (DWM attribute 20); the HRESULT of the call.
long setImmersiveDarkMode(void *window, bool dark);

// EnableNonClientDpiScaling where Windows has it (10 1607 on). False when absent or refused.
bool enableNonClientDpiScaling(void *window);

// The arguments from the wide command line, program path first.
std::vector<std::u16string> commandLineArguments();

// The window and the message id of a MSG, the native event that Qt forwards.
struct MessageInfo {
    void *window = nullptr;
    unsigned message = 0;
};
MessageInfo messageInfo(const void *msg);

enum class MessageAction { none, enableDpiScaling, refreshTitleBar, moveToSuggestedRect };
// What the host does for a window message: scaling for every new window; for the main window,
// the title bar's theme again when the colours or the settings change, and the rectangle the
// system suggests when the window's DPI changes.
MessageAction actionForMessage(unsigned message, bool isMainWindow);

// A rectangle in screen pixels, as RECT holds it.
struct WindowRect {
    long left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const WindowRect &) const = default;
};

struct MessageDecision {
    MessageAction action = MessageAction::none;
    void *window = nullptr;
    WindowRect rect; // for moveToSuggestedRect
};

// The host's native event filter, decided: only Qt's "windows_generic_MSG" events are read, and
// none of them is consumed.
MessageDecision decideNativeEvent(std::string_view eventType, const void *msg, const void *mainWindow);

// Does what the decision says.
void carryOut(const MessageDecision &decision);

// The title bar's dark mode set from "AppsUseLightTheme"; left as it is when the read fails.
void applyTitleBarTheme(void *window);

// Moves and resizes without activating the window or changing its Z-order.
bool moveWindowTo(void *window, const WindowRect &rect);

} // namespace host::win32
