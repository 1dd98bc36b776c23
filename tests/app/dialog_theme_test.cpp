/*
 * Checks that dialog sizing switches at a window width of 600: 599.5 still gives 575.5, the width
 * less 24, while 600 gives 480.
 */
#include "app/components/dialog_theme.h"

#include <gtest/gtest.h>

TEST(WideDialogTheme, NarrowWindowsGetSmallInsetsAndAlmostFullWidth)
{
    const struct {
        qreal width;
        DialogSizing expected;
    } cases[] = {
        {360, {12, 24, 336, 560}},
        {599, {12, 24, 575, 560}},
        {599.5, {12, 24, 575.5, 560}},
        {600, {40, 24, 480, 560}},
        {1280, {40, 24, 480, 560}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(wideDialogTheme(c.width), c.expected) << c.width;
}
