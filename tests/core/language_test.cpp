/*
 * Checks how a language code, given explicitly or taken from the system locale, is reduced to one
 * of the languages en, fr and mg. Both functions are called directly on tables of cases and share
 * no state.
 */
#include "core/l10n/language.h"

#include <QLocale>

#include <gtest/gtest.h>

TEST(Language, ResolveSupportedLanguageCode)
{
    struct Case { std::optional<QString> code; QString fallback; QString expected; };
    // Only the part before "-" or "_" counts, in any case, and it must match whole: "english" is
    // not cut to "en". An empty first part, an unsupported code or no code gives the fallback.
    const Case cases[] = {
        {QStringLiteral("EN-us"), QStringLiteral("fr"), QStringLiteral("en")},
        {QStringLiteral("mg_MG"), QStringLiteral("fr"), QStringLiteral("mg")},
        {QStringLiteral("fr"), QStringLiteral("en"), QStringLiteral("fr")},
        {QStringLiteral("de"), QStringLiteral("fr"), QStringLiteral("fr")},
        {QStringLiteral("de"), QStringLiteral("en"), QStringLiteral("en")},
        {QStringLiteral(""), QStringLiteral("fr"), QStringLiteral("fr")},
        {QStringLiteral("-en"), QStringLiteral("fr"), QStringLiteral("fr")},
        {QStringLiteral("english"), QStringLiteral("fr"), QStringLiteral("fr")},
        {std::nullopt, QStringLiteral("mg"), QStringLiteral("mg")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(resolveSupportedLanguageCode(c.code, c.fallback), c.expected)
            << c.code.value_or(QStringLiteral("<none>")).toStdString();
}

TEST(Language, SystemLanguageFromLocale)
{
    // The territory is ignored, so fr_MG stays French. A language other than the supported ones
    // becomes "fr".
    const std::pair<const char *, const char *> cases[] = {
        {"en_US", "en"}, {"mg_MG", "mg"}, {"fr_MG", "fr"}, {"de_DE", "fr"},
        // Deprecated subtags are canonicalised before the rule: "iw" is Hebrew, not "iw".
        {"iw_IL", "fr"}, {"he", "fr"},
    };
    for (const auto &[name, expected] : cases)
        EXPECT_EQ(systemLanguageCode(QLocale(QString::fromLatin1(name))), QString::fromLatin1(expected)) << name;
}
