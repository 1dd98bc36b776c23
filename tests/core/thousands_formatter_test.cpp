/*
 * Covers both directions between amounts and their grouped text: groupThousands writes a number,
 * ThousandsFormatter::format regroups text while it is being edited, and parseAmount reads it
 * back. The formatter tolerates stray characters by dropping them, whereas the parser refuses the
 * whole text.
 */
#include "core/formatting/thousands_formatter.h"

#include <gtest/gtest.h>

#include <limits>

TEST(GroupThousands, SeparatesGroupsOfThreeWithPlainSpaces)
{
    // Groups are counted from the right, and the sign is not part of one. The smallest qint64 is
    // included because its positive counterpart does not fit the type, so code that simply negates
    // the number would overflow.
    const struct {
        qint64 n;
        const char *expected;
    } cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1 000"},
        {25000, "25 000"},
        {1234567, "1 234 567"},
        {-1234, "-1 234"},
        {999999999999999, "999 999 999 999 999"},
        {std::numeric_limits<qint64>::min(), "-9 223 372 036 854 775 808"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(groupThousands(c.n), QString::fromLatin1(c.expected)) << c.n;
}

TEST(ThousandsFormatter, RegroupsAndKeepsTheCursorAfterTheSameDigits)
{
    // The cursor is kept by the number of digits before it, not by its position. In "1 2934" with
    // cursor 4 three digits precede it, and in "12 934" the third digit ends at 4. Dropped leading
    // zeros no longer count, so "000123" gives 3. Fifteen digits with four spaces put the cursor
    // at 19.
    const struct {
        const char *name;
        QString text;
        int cursor;
        QString expectedText;
        int expectedCursor;
    } cases[] = {
        {"typed digits", "1234567", 7, "1 234 567", 9},
        {"4 deleted from 1 234 567", "1 23 567", 4, "123 567", 3},
        {"digit typed in the middle", "1 2934", 4, "12 934", 4},
        {"cursor at the start", "1234", 0, "1 234", 0},
        {"cursor after a space stays after its digit", "1 234", 2, "1 234", 1},
        {"20 pasted digits keep the first 15", "12345678901234567890", 20,
         "123 456 789 012 345", 19},
        {"letters only", "abc", 3, "", 0},
        {"letters among digits", "1a2b3c4", 7, "1 234", 5},
        {"leading zeros vanish", "000123", 6, "123", 3},
        {"only zeros", "000", 3, "0", 1},
        {"cursor past the end counts as the end", "12345", 99, "12 345", 6},
        {"negative cursor counts as the end", "12345", -1, "12 345", 6},
        {"other scripts' digits are not digits", QStringLiteral("1\u0662\u0663"), 3, "1", 1},
    };
    for (const auto &c : cases) {
        const FormattedEdit out = ThousandsFormatter::format(c.text, c.cursor);
        EXPECT_EQ(out.text, c.expectedText) << c.name;
        EXPECT_EQ(out.cursor, c.expectedCursor) << c.name;
    }
}

TEST(ParseAmount, IgnoresEveryWhiteSpaceAndRejectsTheRest)
{
    const struct {
        QString text;
        std::optional<qint64> expected;
    } cases[] = {
        {"25 000", 25000},
        {"1 234 567", 1234567},
        {QStringLiteral("25\u00A0000"), 25000},
        {QStringLiteral("1\u202F000\t000\n"), 1000000},
        {" 42 ", 42},
        {"-500", -500},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"12a", std::nullopt},
        {"1.5", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(parseAmount(c.text), c.expected) << c.text.toStdString();
}
