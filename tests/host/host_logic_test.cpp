/*
 * Pins down host decisions with fixed tables: the first window rectangle for a DPI, the argument
 * list handed to the module, and the dark title bar value.
 */
#include "host/host_logic.h"

#include <gtest/gtest.h>

using namespace host;

TEST(HostLogic, InitialWindowFollowsMonitorDpi)
{
    // 96 DPI is scale 1; at 144 each number grows by 1.5, so 10 becomes 15 and 1280 becomes 1920.
    EXPECT_EQ(initialWindowRect(96), (Rect{10, 10, 1280, 720}));
    EXPECT_EQ(initialWindowRect(144), (Rect{15, 15, 1920, 1080}));
    EXPECT_EQ(initialWindowRect(192), (Rect{20, 20, 2560, 1440}));
}

TEST(HostLogic, ArgumentsDropProgramPathAndInvalidOnesBecomeEmpty)
{
    // An unpaired surrogate has no UTF-8 form, so its whole argument becomes "" but keeps its
    // position in the list.
    const std::vector<std::u16string> wide{u"C:\\Tolvane\\tolvane.exe", u"--x", u"Fanamarihana é",
                                           std::u16string(1, char16_t(0xD800)) + u"x", u"😀",
                                           std::u16string(1, char16_t(0xDC00))};
    const std::vector<std::string> expected{"--x", "Fanamarihana \xC3\xA9", "", "\xF0\x9F\x98\x80", ""};
    EXPECT_EQ(moduleArguments(wide), expected);
    EXPECT_TRUE(moduleArguments(std::vector<std::u16string>{u"prog"}).empty());

    // The last three are a truncated sequence, an encoded surrogate and an overlong slash, none of
    // them valid UTF-8.
    const char *argv[] = {"tolvane", "a b", "\xC3\xA9", "\xC3", "\xED\xA0\x80", "\xC0\xAF"};
    EXPECT_EQ(moduleArguments(6, argv), (std::vector<std::string>{"a b", "\xC3\xA9", "", "", ""}));
}

TEST(HostLogic, TitleBarFollowsAppsUseLightTheme)
{
    EXPECT_EQ(immersiveDarkModeAttribute(true, 0), 1u);
    EXPECT_EQ(immersiveDarkModeAttribute(true, 1), 0u);
    EXPECT_EQ(immersiveDarkModeAttribute(true, 7), 0u);
    EXPECT_EQ(immersiveDarkModeAttribute(false, 0), std::nullopt);
}
