/*
 * Exercises the Windows layer of the host against the real system: the executable's own resources,
 * the registry, window messages, COM, the console and the command line. Message handling is split
 * in two, and the tests follow that split. Deciding is a pure step from a MSG to an action,
 * checked with made-up handles in tables, while carrying out an action is checked on a real hidden
 * window. Tests that create a window skip themselves when the session cannot provide one.
 */
#include "host/host_logic.h"
#include "host/windows/win32_host_api.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <string>

using namespace host::win32;

namespace {

constexpr WORD kGroupIconType = 14; // RT_GROUP_ICON, whose macro follows UNICODE
constexpr const wchar_t *kTestKey = L"Software\\Tolvane\\Win32HostApiTest";

// Copies each char into one wchar_t without decoding, so the result is right only for ASCII text.
std::wstring widen(const std::string &text)
{
    return std::wstring(text.begin(), text.end());
}

} // namespace

TEST(Win32VersionResource, MatchesTheHostVersion)
{
    wchar_t self[MAX_PATH];
    ASSERT_GT(GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
    DWORD handle = 0;
    // A size of 0 is how the system reports a missing version resource; the handle is a required
    // output that is not used afterwards.
    const DWORD size = GetFileVersionInfoSizeW(self, &handle);
    ASSERT_GT(size, 0u) << "no version resource (tolvane.rc)";
    // The string serves as a raw byte buffer. VerQueryValueW returns pointers into it, so it must
    // stay alive and unchanged while the values are read.
    std::string block(size, '\0');
    ASSERT_TRUE(GetFileVersionInfoW(self, 0, size, block.data()));

    struct Row {
        const wchar_t *name;
        std::string expected;
    };
    const Row rows[] = {{L"ProductVersion", host::kVersion},
                        {L"FileVersion", host::kVersion},
                        {L"ProductName", host::kWindowTitle},
                        {L"OriginalFilename", "tolvane.exe"}};
    for (const Row &r : rows) {
        void *value = nullptr;
        UINT length = 0;
        // The eight hex digits are the language and code page of the string table, so the resource
        // script must declare the same pair or every lookup here fails.
        const std::wstring query = std::wstring(L"\\StringFileInfo\\040904e4\\") + r.name;
        ASSERT_TRUE(VerQueryValueW(block.data(), query.c_str(), &value, &length)) << r.expected;
        EXPECT_EQ(std::wstring(static_cast<const wchar_t *>(value)), widen(r.expected));
    }

    // The numeric version is the string's: 1.0.0+4004 is 1,0,0,4004.
    void *fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", &fixed, &length));
    const auto *info = static_cast<const VS_FIXEDFILEINFO *>(fixed);
    unsigned major = 0, minor = 0, patch = 0, build = 0;
    // All four numbers must parse, so a version string without the "+build" part stops the test
    // here.
    ASSERT_EQ(std::sscanf(host::kVersion, "%u.%u.%u+%u", &major, &minor, &patch, &build), 4);
    // Each DWORD packs two 16-bit halves: 1.0.0+4004 gives 0x00010000 here and 4004 in the low
    // one. A build number above 65535 would not fit its half.
    EXPECT_EQ(info->dwFileVersionMS, (major << 16) | minor);
    EXPECT_EQ(info->dwFileVersionLS, (patch << 16) | build);
    EXPECT_EQ(info->dwProductVersionMS, info->dwFileVersionMS);
    EXPECT_EQ(info->dwProductVersionLS, info->dwFileVersionLS);

    // This icon is looked up by number, while the next test looks one up by name. The narrow call
    // fits the narrow form RT_GROUP_ICON takes when UNICODE is not defined.
    EXPECT_NE(FindResourceA(nullptr, MAKEINTRESOURCEA(101), RT_GROUP_ICON), nullptr) << "no icon";
}

// Qt registers its window class with LoadImage(instance, L"IDI_ICON1", IMAGE_ICON, ...): an icon
// under any other name leaves the window and the taskbar with the default one.
TEST(Win32VersionResource, IconLoadsByTheNameQtAsksFor)
{
    // A null name yields the handle of the running executable without adding a reference, so there
    // is nothing to free.
    const HINSTANCE self = GetModuleHandleW(nullptr);
    EXPECT_NE(FindResourceW(self, L"IDI_ICON1", MAKEINTRESOURCEW(kGroupIconType)), nullptr);
    for (const int size : {16, 32, 48}) {
        // Without LR_SHARED the caller owns the icon that is returned, hence the DestroyIcon for
        // each size.
        const HANDLE icon = LoadImageW(self, L"IDI_ICON1", IMAGE_ICON, size, size, 0);
        EXPECT_NE(icon, nullptr) << size << " pixels, error " << GetLastError();
        if (icon)
            DestroyIcon(static_cast<HICON>(icon));
    }
    // A control case: an unknown name must give null, otherwise the non-null results above would
    // prove nothing.
    EXPECT_EQ(LoadImageW(self, L"IDI_NO_SUCH_ICON", IMAGE_ICON, 32, 32, 0), nullptr);
}

TEST(Win32Registry, ReadsUserDwordsOnly)
{
    // Clears what an interrupted run may have left. The result is ignored because the key is
    // normally absent.
    RegDeleteTreeW(HKEY_CURRENT_USER, kTestKey);
    const DWORD zero = 0, one = 1;
    const wchar_t text[] = L"1";
    // RegSetKeyValueW creates the key when it does not exist, so no separate create call is
    // needed.
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, kTestKey, L"Zero", REG_DWORD, &zero, sizeof zero), ERROR_SUCCESS);
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, kTestKey, L"One", REG_DWORD, &one, sizeof one), ERROR_SUCCESS);
    // The size counts bytes and includes the terminating null, as REG_SZ requires.
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, kTestKey, L"Text", REG_SZ, text, sizeof text), ERROR_SUCCESS);
    struct Row {
        const wchar_t *key, *value;
        std::optional<std::uint32_t> expected;
    };
    // "Text" holds "1" and still gives no value: the stored type decides, not the content. A
    // stored 0 must stay distinct from a missing value or key, which is why the expectation is
    // optional.
    const Row rows[] = {{kTestKey, L"Zero", 0u},
                        {kTestKey, L"One", 1u},
                        {kTestKey, L"Text", std::nullopt},
                        {kTestKey, L"Absent", std::nullopt},
                        {L"Software\\Tolvane\\NoSuchKey", L"Zero", std::nullopt}};
    // EXPECT rather than ASSERT lets a failing row continue to the cleanup below.
    for (const Row &r : rows)
        EXPECT_EQ(readUserDword(r.key, r.value), r.expected) << std::string(r.value, r.value + wcslen(r.value));
    RegDeleteTreeW(HKEY_CURRENT_USER, kTestKey);

    // The real setting may be absent (a fresh profile), but it is a 0/1 switch when present.
    if (const auto light = appsUseLightTheme())
        EXPECT_LE(*light, 1u);
}

TEST(Win32Messages, ActionsFollowTheMessageAndTheWindow)
{
    struct Row {
        unsigned message;
        bool mainWindow;
        MessageAction expected;
    };
    // WM_NCCREATE leads to DPI scaling for any window, while the two theme-related messages count
    // only for the main one.
    const Row rows[] = {
        {WM_NCCREATE, false, MessageAction::enableDpiScaling},
        {WM_NCCREATE, true, MessageAction::enableDpiScaling},
        {WM_SETTINGCHANGE, true, MessageAction::refreshTitleBar},
        {WM_DWMCOLORIZATIONCOLORCHANGED, true, MessageAction::refreshTitleBar},
        {WM_SETTINGCHANGE, false, MessageAction::none},
        {WM_DWMCOLORIZATIONCOLORCHANGED, false, MessageAction::none},
        {WM_PAINT, true, MessageAction::none},
    };
    for (const Row &r : rows)
        EXPECT_EQ(actionForMessage(r.message, r.mainWindow), r.expected) << r.message << " " << r.mainWindow;

    MSG msg{};
    // An arbitrary handle value; the test only checks that it comes through unchanged.
    msg.hwnd = reinterpret_cast<HWND>(std::uintptr_t(0x1234));
    msg.message = WM_SETTINGCHANGE;
    const MessageInfo info = messageInfo(&msg);
    EXPECT_EQ(info.window, msg.hwnd);
    EXPECT_EQ(info.message, unsigned(WM_SETTINGCHANGE));
}

TEST(Win32Messages, NativeEventsAreDecidedWithoutQt)
{
    const HWND main = reinterpret_cast<HWND>(std::uintptr_t(0x1234));
    const HWND other = reinterpret_cast<HWND>(std::uintptr_t(0x5678));
    // The address of this rectangle travels in lParam, as it does in a real WM_DPICHANGED, so it
    // must outlive the loop below.
    RECT suggested{15, 15, 1935, 1095};
    struct Row {
        const char *type;
        HWND window;
        unsigned message;
        LPARAM lParam;
        MessageAction expected;
    };
    const LPARAM rect = reinterpret_cast<LPARAM>(&suggested);
    // Moving needs the main window, WM_DPICHANGED and a non-zero lParam together; the second and
    // third rows each remove one condition. The last two rows carry messages that would lead to an
    // action under "windows_generic_MSG", so only the event type can be what turns them down.
    const Row rows[] = {
        {"windows_generic_MSG", main, WM_DPICHANGED, rect, MessageAction::moveToSuggestedRect},
        {"windows_generic_MSG", other, WM_DPICHANGED, rect, MessageAction::none},
        {"windows_generic_MSG", main, WM_DPICHANGED, 0, MessageAction::none},
        {"windows_generic_MSG", main, WM_SETTINGCHANGE, 0, MessageAction::refreshTitleBar},
        {"windows_generic_MSG", main, WM_DWMCOLORIZATIONCOLORCHANGED, 0, MessageAction::refreshTitleBar},
        {"windows_generic_MSG", other, WM_SETTINGCHANGE, 0, MessageAction::none},
        {"windows_generic_MSG", other, WM_NCCREATE, 0, MessageAction::enableDpiScaling},
        {"windows_generic_MSG", main, WM_SIZE, 0, MessageAction::none},
        {"windows_dispatcher_MSG", main, WM_SETTINGCHANGE, 0, MessageAction::none},
        {"xcb_generic_event_t", main, WM_NCCREATE, 0, MessageAction::none},
    };
    for (const Row &r : rows) {
        MSG msg{};
        msg.hwnd = r.window;
        msg.message = r.message;
        msg.lParam = r.lParam;
        const MessageDecision decision = decideNativeEvent(r.type, &msg, main);
        EXPECT_EQ(decision.action, r.expected) << r.type << " " << r.message << " " << (r.window == main);
        // The window is compared only when there is something to do; for a "none" decision the
        // test sets no expectation on the other fields.
        if (decision.action != MessageAction::none) {
            EXPECT_EQ(decision.window, r.window);
        }
        // The rectangle is given as edges, not as position and size: 15 to 1935 is 1920 wide and
        // 15 to 1095 is 1080 high.
        if (decision.action == MessageAction::moveToSuggestedRect) {
            EXPECT_EQ(decision.rect, (WindowRect{15, 15, 1935, 1095}));
        }
    }
    // Before the main window exists, only new windows are handled.
    MSG msg{};
    // Both the message's window and the main window are null here, so a plain equality test would
    // match them. The expected "none" shows that two nulls do not count as the main window.
    msg.message = WM_SETTINGCHANGE;
    EXPECT_EQ(decideNativeEvent("windows_generic_MSG", &msg, nullptr).action, MessageAction::none);
    msg.message = WM_NCCREATE;
    EXPECT_EQ(decideNativeEvent("windows_generic_MSG", &msg, nullptr).action, MessageAction::enableDpiScaling);
    // A null message pointer must be tolerated even when the event type is the expected one.
    EXPECT_EQ(decideNativeEvent("windows_generic_MSG", nullptr, main).action, MessageAction::none);
}

TEST(Win32Window, SuggestedRectangleMovesTheWindow)
{
    // STATIC is a system class, so no class has to be registered, and without WS_VISIBLE the
    // window never appears on screen.
    const HWND window = CreateWindowExW(0, L"STATIC", L"Tolvane move", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                                        nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!window)
        GTEST_SKIP() << "no window station here (error " << GetLastError() << ")";
    RECT suggested{40, 50, 340, 250};
    MSG msg{};
    msg.hwnd = window;
    msg.message = WM_DPICHANGED;
    msg.lParam = reinterpret_cast<LPARAM>(&suggested);
    // Runs decision and execution together, as for a real message: the window starts at 0,0 with
    // size 100 by 100 and must end at 40,50 with size 300 by 200.
    carryOut(decideNativeEvent("windows_generic_MSG", &msg, window));
    RECT now{};
    ASSERT_TRUE(GetWindowRect(window, &now));
    EXPECT_EQ((WindowRect{now.left, now.top, now.right, now.bottom}), (WindowRect{40, 50, 340, 250}));
    DestroyWindow(window);
}

TEST(Win32Window, TitleBarAndScalingCallsReachTheSystem)
{
    const HWND window = CreateWindowExW(0, L"STATIC", L"Tolvane test", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                                        nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!window)
        GTEST_SKIP() << "no window station here (error " << GetLastError() << ")";
    // Only reached through the system: the values differ between Windows versions and Wine.
    std::printf("DwmSetWindowAttribute(20): 0x%08lx, EnableNonClientDpiScaling: %d\n",
                static_cast<unsigned long>(setImmersiveDarkMode(window, true)), int(enableNonClientDpiScaling(window)));
    DestroyWindow(window);
}

TEST(Win32Process, ComConsoleAndCommandLine)
{
    EXPECT_TRUE(initCom());
    EXPECT_TRUE(initCom()); // S_FALSE: already initialised, counted all the same
    // One call for each successful initCom, so the thread's COM count returns to where it was
    // before the test.
    uninitCom();
    uninitCom();

    attachConsole();
    // printf returns the number of characters written, or a negative value on error, so this
    // detects a standard output broken by attachConsole.
    EXPECT_GT(std::printf("standard output still works\n"), 0);

    const std::vector<std::u16string> args = commandLineArguments();
    // The program path is still the first entry here; moduleArguments is the step that drops it.
    ASSERT_FALSE(args.empty());
    const std::u16string suffix = u"win32_host_api_tests.exe";
    // Without this check a shorter path would make the unsigned subtraction below wrap around, and
    // substr would throw.
    ASSERT_GE(args[0].size(), suffix.size());
    std::u16string tail = args[0].substr(args[0].size() - suffix.size());
    // The case of the path depends on how the program was started, so ASCII letters are lowered
    // before comparing. Units from 128 up are left alone because tolower is defined only for
    // unsigned char values and EOF.
    for (auto &c : tail)
        c = char16_t(c < 128 ? std::tolower(int(c)) : c);
    EXPECT_EQ(tail, suffix);
}
