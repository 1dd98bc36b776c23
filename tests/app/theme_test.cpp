/*
 * Builds the light and dark schemes, checks their fixed colours exactly, then samples the blend
 * between them at both ends and in the middle.
 */
#include "app/theme/app_theme.h"

#include <gtest/gtest.h>

TEST(AppTheme, BrandColoursOverrideTheTonalScheme)
{
    const auto light = AppThemeData::build(false);
    const auto dark = AppThemeData::build(true);
    EXPECT_EQ(light.primary, QColor(0xFF204DA0));
    EXPECT_EQ(dark.primary, QColor(0xFF4C86E5));
    // These roles hold the same value in both schemes, while primary, surface and background are
    // checked one by one because they differ.
    for (const auto &s : {light, dark}) {
        EXPECT_EQ(s.onPrimary, QColor(Qt::white));
        EXPECT_EQ(s.onSecondary, QColor(Qt::white));
        EXPECT_EQ(s.secondary, QColor(0xFF3B6FD6));
        EXPECT_EQ(s.error, QColor(0xFFEF4444));
    }
    EXPECT_EQ(light.surface, QColor(Qt::white));
    EXPECT_EQ(dark.surface, QColor(0xFF1E293B));
    EXPECT_EQ(light.background, QColor(0xFFF8FAFC));
    EXPECT_EQ(dark.background, QColor(0xFF0F172A));
    // Text stays readable on its page in both brightnesses.
    EXPECT_LT(light.onSurface.lightness(), 60);
    EXPECT_GT(dark.onSurface.lightness(), 190);
}

TEST(AppTheme, SwitchFadesBetweenSchemes)
{
    const auto light = AppThemeData::build(false);
    const auto dark = AppThemeData::build(true);
    EXPECT_EQ(AppThemeData::blend(light, dark, 0.0).background, light.background);
    EXPECT_EQ(AppThemeData::blend(light, dark, 1.0).background, dark.background);
    // Both comparisons are strict, so a blend that jumps straight to either end at 0.5 fails here.
    const QColor mid = AppThemeData::blend(light, dark, 0.5).background;
    EXPECT_GT(mid.lightness(), dark.background.lightness());
    EXPECT_LT(mid.lightness(), light.background.lightness());
}
