/*
 * Runs the text editing functions on small strings and compares the whole result: the new text
 * together with its selection. Most tests are tables of cases, so a new edge case is usually one
 * more row. They follow an edit in the order it happens: find what was typed, then continue a list
 * or style the typed run; toggling and clearing work on a selection instead. Positions count
 * UTF-16 units, so a styled letter stored as a surrogate pair takes two, and expected positions
 * after styled text are computed from its size.
 */
#include "core/formatting/text_operations.h"

#include "core/formatting/list_format.h"

#include <gtest/gtest.h>

#include <ostream>

// GoogleTest finds this by argument-dependent lookup, so it must stay outside the unnamed
// namespace below. A failure then reads like "abc" [2, 2] instead of a dump of raw bytes.
void PrintTo(const TextEdit &edit, std::ostream *os)
{
    *os << '"' << edit.text.toStdString() << "\" [" << edit.selectionStart << ", " << edit.selectionEnd << ']';
}

namespace {

// A caret is a selection whose start and end are equal.
TextEdit caretAt(const QString &text, int caret)
{
    return TextEdit{text, caret, caret};
}

TextEdit caretAtEnd(const QString &text)
{
    return caretAt(text, int(text.size()));
}

// The first member of InlineStyle is bold; in the tests below the fourth is strike.
QString bold(const QString &text)
{
    return UnicodeStyler::transform(text, InlineStyle{true});
}

} // namespace

TEST(TextOperations, InsertionIsTheRunAddedAfterTheCommonPrefix)
{
    // Insertion holds the start and the length of the run. An insertion exists only if the old
    // text remains whole around the run: "abc" to "aXYc" is longer but has lost its b. In "aa" to
    // "aaa" the new letter could be any of the three, and the common prefix settles on position 2.
    // With bold "a" to bold "ba" the prefix would end after the shared high surrogate, so the
    // start moves back from 1 to 0.
    const struct {
        QString previous;
        QString current;
        std::optional<Insertion> expected;
    } cases[] = {
        {"", "a", Insertion{0, 1}},
        {"ab", "aXYb", Insertion{1, 2}},
        {"aa", "aaa", Insertion{2, 1}},
        {"ab", "a", std::nullopt},                // deletion
        {"abc", "aXYc", std::nullopt},            // replacement
        {"ab", "ba", std::nullopt},
        {"abc", "abc", std::nullopt},
        // A styled letter typed before one sharing its high surrogate stays whole.
        {bold("a"), bold("ba"), Insertion{0, 2}},
        {bold("a"), bold("b") + QStringLiteral("\U0001D7CE"), std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TextOperations::findInsertion(c.previous, c.current), c.expected)
            << c.previous.toStdString() << " -> " << c.current.toStdString();
}

// Applying the replacement to the old text must give the new one, with the span as small as it
// can be without cutting a surrogate pair.
TEST(TextOperations, ReplacementIsTheSmallestWholeSpan)
{
    const QString boldA = bold(QStringLiteral("A"));
    const QString boldB = bold(QStringLiteral("B"));
    // TextReplacement holds the start, the number of units removed and the text put in. The prefix
    // is matched first and the suffix gets only what is left: for equal "abc" the prefix takes it
    // all, hence start 3 with nothing to do. Bold A and bold B differ in their low surrogate
    // alone, yet two units are replaced so that no pair is split.
    const struct {
        QString before;
        QString after;
        TextReplacement expected;
    } cases[] = {
        {"", "", TextReplacement{0, 0, ""}},
        {"abc", "abc", TextReplacement{3, 0, ""}},
        {"ab", "aXb", TextReplacement{1, 0, "X"}},
        {"aXb", "ab", TextReplacement{1, 1, ""}},
        {"aa", "aaa", TextReplacement{2, 0, "a"}},
        {"  1. a\n", "  1. a\n  2. ", TextReplacement{7, 0, "  2. "}},
        {"x" + boldA + "y", "x" + boldB + "y", TextReplacement{1, 2, boldB}},
        // Same low surrogate after different high ones: the pair still goes whole.
        {QString::fromUtf16(u"\xD835\xDC00"), QString::fromUtf16(u"\xD834\xDC00"),
         TextReplacement{0, 2, QString::fromUtf16(u"\xD834\xDC00")}},
        {"ab" + boldA, "a" + boldA, TextReplacement{1, 1, ""}},
    };
    for (const auto &c : cases) {
        const TextReplacement r = TextOperations::replacement(c.before, c.after);
        EXPECT_EQ(r, c.expected) << c.before.toStdString() << " -> " << c.after.toStdString() << ": " << r.start
                                 << "+" << r.removed << " " << r.inserted.toStdString();
        // Checks the expected values themselves too: a wrong start or length in a row can't pass
        // by matching an equally wrong result.
        EXPECT_EQ(QString(c.before).replace(r.start, r.removed, r.inserted), c.after);
    }
}

// A line feed typed at the end of a line that another line feed follows: the common prefix would
// place it one line later, where no list item is.
TEST(TextOperations, TheCaretPlacesARunThatThePrefixCannot)
{
    const QString before = QStringLiteral("  • a\n\nEnd");
    const QString after = QStringLiteral("  • a\n\n\nEnd");
    // The old text has line feeds at 5 and 6, the new one at 5, 6 and 7. The prefix matches 7
    // units and so reports the last. With the caret at 6 the run must end there, which gives start
    // 5, the end of the bullet line.
    EXPECT_EQ(TextOperations::findInsertion(before, after), (Insertion{7, 1}));
    EXPECT_EQ(TextOperations::findInsertion(before, after, 6), (Insertion{5, 1}));
    // Position 5 is the one found with the caret; the line feed at 7 follows an empty line and
    // would continue no list.
    const auto continued = TextOperations::continueList(after, 5);
    ASSERT_TRUE(continued.has_value());
    EXPECT_EQ(continued->text, QStringLiteral("  • a\n  • \n\nEnd"));
    // A caret that does not fit the change is ignored.
    EXPECT_EQ(TextOperations::findInsertion(QStringLiteral("ab"), QStringLiteral("aXb"), 0), (Insertion{1, 1}));
    // Position 9 lies beyond the three units of the new text, so the prefix decides again, as it
    // does for caret 0 above.
    EXPECT_EQ(TextOperations::findInsertion(QStringLiteral("ab"), QStringLiteral("aXb"), 9), (Insertion{1, 1}));
}

TEST(TextOperations, EnterContinuesOrEndsAList)
{
    // The number is the index of the line feed just typed. In the second row it is 13, the new
    // marker starts at 14 and is five units long, so the caret lands at 19. The tab and "7)" are
    // accepted on reading, but the next marker is written in the standard form. If only white
    // space follows the marker, the line is removed together with its line feed. A number too
    // large for an int counts as 1, so 99999999999 is followed by 2.
    const struct {
        QString text;
        int lineFeed;
        std::optional<TextEdit> expected;
    } cases[] = {
        {"  3. Milk\n", 9, caretAtEnd("  3. Milk\n" + ListFormat::numbered(4))},
        {"Shop\n\t7) Eggs\nnext", 13, caretAt("Shop\n\t7) Eggs\n  8. next", 19)},
        {"  \u2022 Tea\n", 7, caretAtEnd("  \u2022 Tea\n  \u2022 ")},
        {"  \u2022 a\nb", 5, caretAt("  \u2022 a\n  \u2022 b", 10)},   // Enter inside an item
        {"x\n  \u2022 \n", 6, caretAt("x\n", 2)},                        // empty item ends the list
        {"  12.  \t\nrest", 8, caretAt("rest", 0)},
        {"99999999999. a\n", 14, caretAtEnd("99999999999. a\n" + ListFormat::numbered(2))},
        {"plain\n", 5, std::nullopt},
        {"\u2022no space\n", 9, std::nullopt},
        {"abc", 1, std::nullopt},                                        // not a line feed
    };
    for (const auto &c : cases)
        EXPECT_EQ(TextOperations::continueList(c.text, c.lineFeed), c.expected) << c.text.toStdString();
}

TEST(TextOperations, TypedRunTakesThePendingStyle)
{
    const InlineStyle boldStrike{true, false, false, true};
    const QString styled = UnicodeStyler::transform(QStringLiteral("X"), boldStrike);
    // The caret goes behind the styled run. Its length is taken from the result because styling
    // can turn one letter into several units.
    EXPECT_EQ(TextOperations::styleInsertion("aXb", {1, 1}, boldStrike), caretAt("a" + styled + "b", 1 + int(styled.size())));
    // Pasted styled text is restyled, not styled twice.
    const QString pasted = UnicodeStyler::transform(QStringLiteral("xy"), InlineStyle{false, true, true});
    // The outcome equals plain "xy" made bold, so the earlier styles are taken off before the new
    // one is applied.
    EXPECT_EQ(TextOperations::styleInsertion(pasted, {0, int(pasted.size())}, InlineStyle{true}), caretAtEnd(bold("xy")));
    // An empty style leaves the text as it is, but the caret still moves behind the run, to 1 + 1
    // = 2.
    EXPECT_EQ(TextOperations::styleInsertion("aXb", {1, 1}, InlineStyle{}), caretAt("aXb", 2));
}

TEST(TextOperations, ToggledAttributeFollowsTheFirstStyledLetter)
{
    const QString mixed = "ab" + bold("cd") + "ef";
    // The first styled letter found decides for the whole selection. In "ab", bold "cd", "ef" that
    // is the c, so toggling bold clears it everywhere, while toggling strike gives all six letters
    // bold and strike, including those that were plain.
    const struct {
        const char *name;
        QString text;
        int start, end;
        FormatAttr attr;
        QString replaced;
    } cases[] = {
        {"bold letter after plain ones clears bold", "[" + mixed + "]", 1, 1 + int(mixed.size()), FormatAttr::bold,
         "abcdef"},
        {"no styled letter makes all bold", "[abc]", 1, 4, FormatAttr::bold, bold("abc")},
        {"reversed selection", "[abc]", 4, 1, FormatAttr::bold, bold("abc")},
        {"strike keeps the detected bold", "[" + mixed + "]", 1, 1 + int(mixed.size()), FormatAttr::strike,
         UnicodeStyler::transform("abcdef", InlineStyle{true, false, false, true})},
    };
    for (const auto &c : cases) {
        // The brackets lie outside the selection and must stay untouched. The selection afterwards
        // covers the new text, however long it became, and runs forwards even if it was given
        // reversed.
        const TextEdit expected{"[" + c.replaced + "]", 1, 1 + int(c.replaced.size())};
        EXPECT_EQ(TextOperations::toggleAttribute(c.text, c.start, c.end, c.attr), expected) << c.name;
    }
    // An empty selection changes nothing.
    EXPECT_EQ(TextOperations::toggleAttribute("abc", 2, 2, FormatAttr::bold), caretAt("abc", 2));
}

TEST(TextOperations, ToggleListNumbersNonBlankLinesAndSwitchesOff)
{
    // The line holding a single space gets no number and uses none up, so Eggs is 2. The selection
    // ends inside Eggs, yet the whole line is treated.
    const QString plain = "intro\nMilk\n \nEggs\noutro";
    const int start = 6, end = 15; // from "Milk" to inside "Eggs"
    const QString numbered = "intro\n" + ListFormat::numbered(1) + "Milk\n \n" + ListFormat::numbered(2) + "Eggs\noutro";
    // Leaves off the six units of "\noutro", so this is the end of the Eggs line, where the caret
    // goes after the toggle.
    const int numberedEnd = int(numbered.size()) - 6;
    EXPECT_EQ(TextOperations::toggleList(plain, start, end, true), caretAt(numbered, numberedEnd));

    // Again on the numbered block: the numbers go.
    EXPECT_EQ(TextOperations::toggleList(numbered, numberedEnd, numberedEnd - 12, true), caretAt(plain, 17));

    // Bullets over numbers replace them.
    const QString bulleted = "intro\n" + ListFormat::bullet() + "Milk\n \n" + ListFormat::bullet() + "Eggs\noutro";
    EXPECT_EQ(TextOperations::toggleList(numbered, start, numberedEnd, false),
              caretAt(bulleted, int(bulleted.size()) - 6));
}

TEST(TextOperations, ToggleListOnBlankLinesAndCarets)
{
    // A blank line gets a marker when no other line is selected, and the marker replaces its
    // spaces: the caret moves to 2 + 4 = 6. A position of -1 means no selection and picks the last
    // line. In the mixed row one line is a bullet, so numbering is applied afresh from 1 rather
    // than switched off.
    const struct {
        const char *name;
        QString text;
        int start, end;
        bool numbered;
        TextEdit expected;
    } cases[] = {
        {"empty text", "", 0, 0, true, caretAtEnd(ListFormat::numbered(1))},
        {"caret on a blank line", "a\n  \nb", 3, 3, false, caretAt("a\n" + ListFormat::bullet() + "\nb", 6)},
        {"caret marks its line only", "a\nb\nc", 3, 3, false, caretAt("a\n" + ListFormat::bullet() + "b\nc", 7)},
        {"no selection uses the last line", "a\nb", -1, -1, true, caretAtEnd("a\n" + ListFormat::numbered(1) + "b")},
        {"caret at 0 before a line feed", "\nabc", 0, 0, false, caretAt(ListFormat::bullet() + "\nabc", 4)},
        {"mixed kinds renumber", "  \u2022 x\n3) y", 0, 9, true,
         caretAtEnd(ListFormat::numbered(1) + "x\n" + ListFormat::numbered(2) + "y")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TextOperations::toggleList(c.text, c.start, c.end, c.numbered), c.expected) << c.name;
}

TEST(TextOperations, ClearFormattingStripsStylesAndMarkers)
{
    const QString styled = ListFormat::numbered(1) + UnicodeStyler::transform("ab", InlineStyle{true, false, true}) + "\n"
        + ListFormat::bullet() + UnicodeStyler::transform("hi", InlineStyle{false, true, false, true});
    const QString text = "x\n" + styled + "\ny";
    // Only the lines between x and y are selected. What remains of them, "ab\nhi", is five units
    // long, so the selection ends at 2 + 5 = 7.
    EXPECT_EQ(TextOperations::clearFormatting(text, 2, 2 + int(styled.size())), (TextEdit{"x\nab\nhi\ny", 2, 7}));
    // With a mere caret the styles and markers stay.
    EXPECT_EQ(TextOperations::clearFormatting(text, 3, 3), caretAt(text, 3));
}
