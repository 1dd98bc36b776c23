/*
 * Checks how a note's text is cut into pieces, how the pieces are joined again, and which
 * separator applies. A separator may hold real line breaks or a typed backslash and n, and a blank
 * one counts as unset. The default is a blank line.
 */
#include "core/formatting/note_separator.h"

#include <gtest/gtest.h>

using Sep = std::optional<QString>;

TEST(NoteSeparator, SegmentsSplitAtTheSeparatorOrAtBlankLines)
{
    // A multi-line separator must match whole: with a line break on both sides of the dashes,
    // b---c stays one piece. A single line break as separator cuts at blank lines instead, so a
    // and b on adjoining lines stay together.
    const struct {
        const char *name;
        QString text;
        Sep separator;
        QStringList expected;
    } cases[] = {
        {"doubled separator", "a\n---\nb\n---\n---\nc", QStringLiteral("---"), {"a", "b", "c"}},
        {"default: blank lines", "a\n \nb\n\n\nc", std::nullopt, {"a", "b", "c"}},
        {"blank line separator", "a\n \nb\n\n\nc", QStringLiteral("\n\n"), {"a", "b", "c"}},
        {"line break splits at blank lines only", "a\nb\n\t\nc", QStringLiteral("\n"), {"a\nb", "c"}},
        {"three spaces count as none", "a---b\n\nc", QStringLiteral("   "), {"a---b", "c"}},
        {"carriage returns", "a\r\n\r\nb\r\rc", std::nullopt, {"a", "b", "c"}},
        {"typed line breaks", "a\n~~\nb~~c", QStringLiteral(" \\n~~\\n "), {"a", "b~~c"}},
        {"multi-line separator kept whole", "a\n---\nb---c", QStringLiteral("\n---\n"), {"a", "b---c"}},
        {"nothing but separators", " --- \n---", QStringLiteral("---"), {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NoteSeparator::segments(c.text, c.separator), c.expected) << c.name;
}

TEST(NoteSeparator, RenderJoinsThePiecesWithTheSeparator)
{
    EXPECT_EQ(NoteSeparator::render("a\n \nb\n\n\nc", std::nullopt), QStringLiteral("a\n\nb\n\nc"));
    EXPECT_EQ(NoteSeparator::render("\n a \n---\n\n---\nb\n", QStringLiteral("---")), QStringLiteral("a---b"));
    // Cutting and joining differ here: the text is cut at the blank lines, but the pieces are
    // joined with the single line break.
    EXPECT_EQ(NoteSeparator::render("a\n\n\nb", QStringLiteral("\n")), QStringLiteral("a\nb"));
    EXPECT_EQ(NoteSeparator::render("a\n---\n\nb", QStringLiteral("\n---\n")), QStringLiteral("a\n---\nb"));
}

TEST(NoteSeparator, EffectivePrefersTheNoteThenTheGlobalSeparator)
{
    // A blank note separator falls through to the global one, but an explicit blank line, "\n\n",
    // is a real choice and wins over it.
    const struct {
        Sep note;
        Sep global;
        QString expected;
    } cases[] = {
        {std::nullopt, std::nullopt, "\n\n"},
        {QStringLiteral("  "), QStringLiteral(" ## "), "##"},
        {QStringLiteral("**"), QStringLiteral("##"), "**"},
        {std::nullopt, QStringLiteral("\\n"), "\n"},
        {QStringLiteral("\n---\n"), std::nullopt, "\n---\n"},
        {QStringLiteral("\n\n"), QStringLiteral("##"), "\n\n"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NoteSeparator::effective(c.note, c.global), c.expected) << c.expected.toStdString();
}
