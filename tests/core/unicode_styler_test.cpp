/*
 * Checks UnicodeStyler in both directions: transform turns plain letters into styled code points
 * and adds combining marks, while plainify, plainText, restyle and detectStyle read such text
 * back. Texts are mostly built from code points with cps and compared through hex, because styled
 * letters and marks are hard to tell apart in a failure message. Several tests walk a table of
 * named cases. One compares accented letters with Qt's own normalization, and another goes through
 * all 32 combinations of the five style flags.
 */
#include "core/formatting/unicode_styler.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

// A text from code points; values in the surrogate range are written as lone UTF-16 units.
QString cps(std::initializer_list<char32_t> codePoints)
{
    QString text;
    for (char32_t cp : codePoints) {
        // True above 0xFFFF only: 0x1D400 is written as the pair D835 DC00, while 0xD800 falls to
        // the other branch and stays a single unit.
        if (QChar::requiresSurrogates(cp)) {
            text.append(QChar(QChar::highSurrogate(cp)));
            text.append(QChar(QChar::lowSurrogate(cp)));
        } else {
            text.append(QChar(char16_t(cp)));
        }
    }
    return text;
}

// Lists UTF-16 units, not code points, so 0x1D400 shows as "D835 DC00" and a lone surrogate stays
// visible.
QString hex(const QString &text)
{
    QStringList units;
    for (QChar c : text)
        units << QString::number(c.unicode(), 16).toUpper();
    return units.join(u' ');
}

// The flags stand in the order bold, italic, underline, strike, code; those left out are off.
const InlineStyle kBold{true};
const InlineStyle kItalic{false, true};
const InlineStyle kBoldItalic{true, true};
const InlineStyle kUnderline{false, false, true};
const InlineStyle kStrike{false, false, false, true};
const InlineStyle kBoldStrike{true, false, false, true};
const InlineStyle kCode{false, false, false, false, true};
const InlineStyle kEverything{true, true, true, true, true};

} // namespace

TEST(UnicodeStyler, TransformWritesStyledCodePointsAndMarks)
{
    // Marks follow the whole character, after its accents, with strike before underline: a struck
    // C with cedilla is 43 327 336. Two results come from gaps in Unicode: there are no italic
    // digits, so "1" stays plain, and the italic h has no place among the mathematical letters, so
    // 0x210E is used for it.
    const struct {
        const char *name;
        QString text;
        InlineStyle style;
        QString expected;
    } cases[] = {
        {"bold letters, space, digit", QStringLiteral("Abc 1"), kBold, cps({0x1D400, 0x1D41B, 0x1D41C, U' ', 0x1D7CF})},
        {"italic h and plain digit", QStringLiteral("h1"), kItalic, cps({0x210E, U'1'})},
        {"strike marks spaces too", QStringLiteral("a b"), kBoldStrike,
         cps({0x1D41A, 0x336, U' ', 0x336, 0x1D41B, 0x336})},
        {"line feed gets no mark", QStringLiteral("a\nb"), kBoldStrike, cps({0x1D41A, 0x336, U'\n', 0x1D41B, 0x336})},
        {"accent decomposed", QStringLiteral("\u00E9"), kBold, cps({0x1D41E, 0x301})},
        {"accent then strike mark", QStringLiteral("\u00C7"), kStrike, cps({U'C', 0x327, 0x336})},
        {"underline only", QStringLiteral("x!"), kUnderline, cps({U'x', 0x332, U'!', 0x332})},
        {"strike before underline", QStringLiteral("x"), InlineStyle{false, false, true, true}, cps({U'x', 0x336, 0x332})},
        {"monospace digits", QStringLiteral("09"), kCode, cps({0x1D7F6, 0x1D7FF})},
        {"code wins over bold italic", QStringLiteral("Az"), kEverything,
         cps({0x1D670, 0x336, 0x332, 0x1D6A3, 0x336, 0x332})},
        {"bold italic uses bold digits", QStringLiteral("Zz9"), kBoldItalic, cps({0x1D481, 0x1D49B, 0x1D7D7})},
        {"letters beyond A-Z stay plain", QStringLiteral("\u0151\u0153\u00DF"), kBold, QStringLiteral("\u0151\u0153\u00DF")},
        {"pair is one code point", cps({0x1F600, U'a'}), kStrike, cps({0x1F600, 0x336, U'a', 0x336})},
        {"unpaired surrogates taken alone", cps({0xDC00, U'a', 0xD800}), kBoldStrike,
         cps({0xDC00, 0x336, 0x1D41A, 0x336, 0xD800, 0x336})},
        {"plain style leaves text alone", cps({0x1D41A, U'a'}), InlineStyle{}, cps({0x1D41A, U'a'})},
        {"empty text", QString(), kEverything, QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(hex(UnicodeStyler::transform(c.text, c.style)), hex(c.expected)) << c.name;
}

TEST(UnicodeStyler, AccentedLatinLettersDecomposeExactlyAsUnicodeDoes)
{
    int decomposed = 0;
    // The range also holds the signs 0xD7 and 0xF7, which are not letters and must come through
    // unchanged.
    for (char16_t cp = 0xC0; cp <= 0xFF; ++cp) {
        const QString letter(QChar{cp});
        const QString nfd = letter.normalized(QString::NormalizationForm_D);
        // When Qt splits the letter, the base is styled and the accent follows as it is: E9 gives
        // 65 301, so 1D41E 301 is expected. A letter that does not split has no bold form and is
        // expected back unchanged.
        const QString expected = nfd.size() > 1 ? UnicodeStyler::transform(nfd.left(1), kBold) + nfd.mid(1) : letter;
        EXPECT_EQ(hex(UnicodeStyler::transform(letter, kBold)), hex(expected)) << letter.toStdString();
        decomposed += nfd.size() > 1;
    }
    // Of the 64 code points, 11 do not split: C6, D0, D7, D8, DE, DF, E6, F0, F7, F8 and FE. The
    // count shows that the loop really tested the splitting branch.
    EXPECT_EQ(decomposed, 53);
}

TEST(UnicodeStyler, PlainifyUndoesEveryStyle)
{
    const QString text = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz 0123456789\n"
                                        "\u00E9t\u00E9 \u00C0 \u0153 ,;!? ")
        + cps({0x1F600});
    // Styling splits accents and plainify does not join them again, so a round trip ends in this
    // form.
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    for (int bits = 0; bits < 32; ++bits) {
        // One bit for each flag: 9 is 1 + 8, bold with strike, and 0 is the plain style.
        const InlineStyle style{bool(bits & 1), bool(bits & 2), bool(bits & 4), bool(bits & 8), bool(bits & 16)};
        const QString styled = UnicodeStyler::transform(text, style);
        // A plain style writes nothing, so its accents stay composed.
        const QString expected = style.any() ? decomposed : text;
        EXPECT_EQ(hex(UnicodeStyler::plainify(styled)), hex(expected)) << style.toString().toStdString();
        EXPECT_EQ(hex(UnicodeStyler::restyle(styled, InlineStyle{})), hex(expected));
    }
}

TEST(UnicodeStyler, PlainifyReadsMarksAndCodePointsItDidNotWrite)
{
    // The stroke 0x335 has to go just like 0x336 and 0x332, but the accent 0x301 belongs to the
    // letter and stays. In the last row, the lone high surrogate must not swallow the "x" after
    // it.
    const struct {
        QString styled;
        QString plain;
    } cases[] = {
        {cps({0x1D41E, 0x301}), cps({U'e', 0x301})},
        {cps({0x1D455, 0x210E}), QStringLiteral("hh")},               // the unassigned hole and its stand-in
        {cps({U'a', 0x335, U'b', 0x336, U'c', 0x332}), QStringLiteral("abc")},
        {cps({0xD835, U'x', 0x1D7CE}), cps({0xD835, U'x', U'0'})},     // unpaired surrogate kept
    };
    for (const auto &c : cases)
        EXPECT_EQ(hex(UnicodeStyler::plainify(c.styled)), hex(c.plain));
}

// The plain-text copy: what styling wrote comes back as the letters typed, composed again,
// while text the styler did not write (accents typed decomposed aside) stays as it is.
TEST(UnicodeStyler, PlainTextFoldsStyledLettersAndComposesAccents)
{
    // Unlike plainify, plainText joins accents again: an italic E9 is stored as 1D452 301, folds
    // to 65 301 and is composed back to E9.
    const struct {
        const char *name;
        QString text;
        QString plain;
    } cases[] = {
        {"bold word", UnicodeStyler::transform(QStringLiteral("Promo 2024"), kBold), QStringLiteral("Promo 2024")},
        {"italic accents composed", UnicodeStyler::transform(QStringLiteral("\u00E9t\u00E9 \u00C0"), kItalic),
         QStringLiteral("\u00E9t\u00E9 \u00C0")},
        {"strike and underline marks dropped", UnicodeStyler::transform(QStringLiteral("ab"), kBoldStrike)
                                                   + UnicodeStyler::transform(QStringLiteral("cd"), kUnderline),
         QStringLiteral("abcd")},
        {"monospace digits", UnicodeStyler::transform(QStringLiteral("x = 42"), kCode), QStringLiteral("x = 42")},
        {"mixed with plain text and line breaks",
         QStringLiteral("Prix : ") + UnicodeStyler::transform(QStringLiteral("5000 Ar"), kBoldItalic) + QStringLiteral("\nFin"),
         QStringLiteral("Prix : 5000 Ar\nFin")},
        {"the italic h stand-in", cps({0x210E}), QStringLiteral("h")},
        {"emoji and punctuation kept", cps({0x1F600, U'!', U' ', 0x2014}), cps({0x1F600, U'!', U' ', 0x2014})},
        {"plain text unchanged", QStringLiteral("d\u00E9j\u00E0 vu"), QStringLiteral("d\u00E9j\u00E0 vu")},
        {"empty", QString(), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(hex(UnicodeStyler::plainText(c.text)), hex(c.plain)) << c.name;
}

TEST(UnicodeStyler, DetectStyleReadsTheFirstStyledLetterAndAnyMark)
{
    // Letters and marks are read differently. The first styled letter alone decides bold, italic
    // or code, with plain letters and styled digits passed over, while marks count wherever they
    // stand, even on plain letters.
    const struct {
        const char *name;
        QString text;
        InlineStyle expected;
    } cases[] = {
        {"plain then bold", cps({U'a', U'b', 0x1D41C, 0x1D41D}), kBold},
        {"bold digits only", cps({0x1D7CF, 0x1D7D0}), InlineStyle{}},
        {"later letters ignored", cps({0x1D44E, 0x1D41A}), kItalic},
        {"italic h", cps({0x210E}), kItalic},
        {"bold italic", cps({0x1D482}), kBoldItalic},
        {"monospace", cps({U'1', 0x1D68A}), kCode},
        {"short stroke", cps({U'a', 0x335}), kStrike},
        {"marks anywhere", cps({0x1D41A, U' ', U'b', 0x332, U'c', 0x336}), InlineStyle{true, false, true, true}},
        {"empty", QString(), InlineStyle{}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(UnicodeStyler::detectStyle(c.text), c.expected) << c.name;
}

TEST(UnicodeStyler, AlphabetAndTextFormOfAStyle)
{
    // Code takes precedence over bold and italic. Underline and strike are marks, not letter
    // shapes, so they have no say in the alphabet.
    EXPECT_EQ(UnicodeStyler::alphabetFor(kEverything), UnicodeAlphabet::monospace);
    EXPECT_EQ(UnicodeStyler::alphabetFor(kBoldItalic), UnicodeAlphabet::boldItalic);
    EXPECT_EQ(UnicodeStyler::alphabetFor(kBoldStrike), UnicodeAlphabet::bold);
    EXPECT_EQ(UnicodeStyler::alphabetFor(kItalic), UnicodeAlphabet::italic);
    EXPECT_EQ(UnicodeStyler::alphabetFor(kUnderline), UnicodeAlphabet::normal);
    EXPECT_EQ(kBoldStrike.toString(), QStringLiteral("InlineStyle(bold+strike)"));
    EXPECT_EQ(kEverything.toString(), QStringLiteral("InlineStyle(bold+italic+underline+strike+code)"));
    EXPECT_EQ(InlineStyle{}.toString(), QStringLiteral("InlineStyle()"));
    // Toggling gives bold with strike; copyWith then replaces only its first field, bold, and
    // leaves the strike.
    EXPECT_EQ(kBold.toggled(FormatAttr::strike).copyWith(false), kStrike);
}
