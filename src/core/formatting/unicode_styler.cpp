/*
 * Styles text by swapping ASCII letters and digits for characters of Unicode's mathematical
 * alphabets and by appending combining marks for strike and underline. transform() applies a
 * style, plainify() takes it off, and restyle() chains the two so that styles replace each other.
 * detectStyle() reads a style back from the characters alone. The forward mapping and the reverse
 * tables, built once on first use, both draw on runsOf() and kItalicSmallH, which keeps the two
 * directions in step.
 */
#include "core/formatting/unicode_styler.h"

#include <QHash>
#include <QHashFunctions>
#include <QStringList>

#include <array>

// An absent argument keeps the current flag, while an explicit false clears it. The parameters
// hide the members of the same name, hence this-> in the body.
InlineStyle InlineStyle::copyWith(std::optional<bool> bold, std::optional<bool> italic, std::optional<bool> underline,
                                  std::optional<bool> strike, std::optional<bool> code) const
{
    return InlineStyle{bold.value_or(this->bold), italic.value_or(this->italic),
                       underline.value_or(this->underline), strike.value_or(this->strike),
                       code.value_or(this->code)};
}

bool InlineStyle::has(FormatAttr attr) const
{
    switch (attr) {
    case FormatAttr::bold: return bold;
    case FormatAttr::italic: return italic;
    case FormatAttr::underline: return underline;
    case FormatAttr::strike: return strike;
    case FormatAttr::code: return code;
    }
    return false;
}

InlineStyle InlineStyle::toggled(FormatAttr attr) const
{
    InlineStyle style = *this;
    switch (attr) {
    case FormatAttr::bold: style.bold = !bold; break;
    case FormatAttr::italic: style.italic = !italic; break;
    case FormatAttr::underline: style.underline = !underline; break;
    case FormatAttr::strike: style.strike = !strike; break;
    case FormatAttr::code: style.code = !code; break;
    }
    return style;
}

QString InlineStyle::toString() const
{
    QStringList names;
    if (bold) names << QStringLiteral("bold");
    if (italic) names << QStringLiteral("italic");
    if (underline) names << QStringLiteral("underline");
    if (strike) names << QStringLiteral("strike");
    if (code) names << QStringLiteral("code");
    // No flags give "InlineStyle()"; bold with code gives "InlineStyle(bold+code)".
    return QStringLiteral("InlineStyle(") + names.join(u'+') + u')';
}

size_t qHash(const InlineStyle &style, size_t seed) noexcept
{
    return qHashMulti(seed, style.bold, style.italic, style.underline, style.strike, style.code);
}

namespace UnicodeStyler {
namespace {

constexpr char32_t kStrike = 0x0336;
// Recognised and removed when reading text, but never written: transform() strikes with kStrike.
constexpr char32_t kShortStrike = 0x0335;
constexpr char32_t kUnderline = 0x0332;
// Unicode leaves a hole in the italic run where h would fall (0x1D44E + 7 = 0x1D455); the letter
// lives here instead.
constexpr char32_t kItalicSmallH = 0x210E;

struct Runs {
    char32_t capitals;
    char32_t smalls;
    char32_t digits; // 0: digits stay plain
};

// Bold and bold italic share one digit run, so a digit alone cannot tell them apart. The zeros for
// normal are no usable run: callers must rule that alphabet out first.
constexpr Runs runsOf(UnicodeAlphabet alphabet)
{
    switch (alphabet) {
    case UnicodeAlphabet::bold: return {0x1D400, 0x1D41A, 0x1D7CE};
    case UnicodeAlphabet::italic: return {0x1D434, 0x1D44E, 0};
    case UnicodeAlphabet::boldItalic: return {0x1D468, 0x1D482, 0x1D7CE};
    case UnicodeAlphabet::monospace: return {0x1D670, 0x1D68A, 0x1D7F6};
    case UnicodeAlphabet::normal: break;
    }
    return {0, 0, 0};
}

// Leaves out normal, whose zero runs would put control codes into the reverse tables.
constexpr std::array kStyledAlphabets = {UnicodeAlphabet::bold, UnicodeAlphabet::italic,
                                          UnicodeAlphabet::boldItalic, UnicodeAlphabet::monospace};

// A Latin-1 letter's canonical decomposition; every one of them has a single mark.
struct _Decomp {
    char16_t base = 0; // 0: the code point does not decompose
    char16_t mark = 0;
};

// Indexed by code point - U+00C0.
constexpr std::array<_Decomp, 64> kDecompositions = [] {
    std::array<_Decomp, 64> table{};
    const struct {
        char16_t letter;
        char16_t base;
        char16_t mark;
    } entries[] = {
        {0x00C0, u'A', 0x0300}, {0x00C1, u'A', 0x0301}, {0x00C2, u'A', 0x0302}, {0x00C3, u'A', 0x0303},
        {0x00C4, u'A', 0x0308}, {0x00C5, u'A', 0x030A}, {0x00C7, u'C', 0x0327}, {0x00C8, u'E', 0x0300},
        {0x00C9, u'E', 0x0301}, {0x00CA, u'E', 0x0302}, {0x00CB, u'E', 0x0308}, {0x00CC, u'I', 0x0300},
        {0x00CD, u'I', 0x0301}, {0x00CE, u'I', 0x0302}, {0x00CF, u'I', 0x0308}, {0x00D1, u'N', 0x0303},
        {0x00D2, u'O', 0x0300}, {0x00D3, u'O', 0x0301}, {0x00D4, u'O', 0x0302}, {0x00D5, u'O', 0x0303},
        {0x00D6, u'O', 0x0308}, {0x00D9, u'U', 0x0300}, {0x00DA, u'U', 0x0301}, {0x00DB, u'U', 0x0302},
        {0x00DC, u'U', 0x0308}, {0x00DD, u'Y', 0x0301}, {0x00E0, u'a', 0x0300}, {0x00E1, u'a', 0x0301},
        {0x00E2, u'a', 0x0302}, {0x00E3, u'a', 0x0303}, {0x00E4, u'a', 0x0308}, {0x00E5, u'a', 0x030A},
        {0x00E7, u'c', 0x0327}, {0x00E8, u'e', 0x0300}, {0x00E9, u'e', 0x0301}, {0x00EA, u'e', 0x0302},
        {0x00EB, u'e', 0x0308}, {0x00EC, u'i', 0x0300}, {0x00ED, u'i', 0x0301}, {0x00EE, u'i', 0x0302},
        {0x00EF, u'i', 0x0308}, {0x00F1, u'n', 0x0303}, {0x00F2, u'o', 0x0300}, {0x00F3, u'o', 0x0301},
        {0x00F4, u'o', 0x0302}, {0x00F5, u'o', 0x0303}, {0x00F6, u'o', 0x0308}, {0x00F9, u'u', 0x0300},
        {0x00FA, u'u', 0x0301}, {0x00FB, u'u', 0x0302}, {0x00FC, u'u', 0x0308}, {0x00FD, u'y', 0x0301},
        {0x00FF, u'y', 0x0308},
    };
    // The offset makes U+00E9 slot 41. The table is built at compile time, so an entry outside
    // U+00C0 to U+00FF would not compile.
    for (const auto &e : entries)
        table[e.letter - 0x00C0] = {e.base, e.mark};
    return table;
}();

// Null covers both a code point outside the table and one inside it without a decomposition, such
// as U+00D7. A result points into the constant table and stays valid.
const _Decomp *decompositionOf(char32_t codePoint)
{
    if (codePoint < 0x00C0 || codePoint > 0x00FF)
        return nullptr;
    const _Decomp &d = kDecompositions[codePoint - 0x00C0];
    return d.base ? &d : nullptr;
}

// Digits appear in the first table only, since they say too little about the alphabet they came
// from.
struct ReverseTables {
    QHash<char32_t, char16_t> plainChar;            // _reverseChar
    QHash<char32_t, UnicodeAlphabet> letterAlphabet; // _reverseAlphabet
};

const ReverseTables &reverseTables()
{
    static const ReverseTables tables = [] {
        ReverseTables t;
        for (UnicodeAlphabet alphabet : kStyledAlphabets) {
            const Runs runs = runsOf(alphabet);
            for (char32_t i = 0; i < 26; ++i) {
                t.plainChar.insert(runs.capitals + i, char16_t(u'A' + i));
                t.plainChar.insert(runs.smalls + i, char16_t(u'a' + i));
                t.letterAlphabet.insert(runs.capitals + i, alphabet);
                t.letterAlphabet.insert(runs.smalls + i, alphabet);
            }
            // Without this test italic's 0 would register code points 0 to 9, and plainify() would
            // turn a tab into "9".
            if (runs.digits)
                for (char32_t i = 0; i < 10; ++i)
                    t.plainChar.insert(runs.digits + i, char16_t(u'0' + i));
        }
        // The loop has registered the unassigned U+1D455 for italic h; this adds the character
        // that _mapCodePoint() really writes.
        t.plainChar.insert(kItalicSmallH, u'h');
        t.letterAlphabet.insert(kItalicSmallH, UnicodeAlphabet::italic);
        return t;
    }();
    return tables;
}

// Calls `visit` with each code point; an unpaired surrogate is passed alone.
template <typename Visit>
void forEachCodePoint(const QString &text, Visit visit)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        // The bounds test comes before the look at the next unit, so a high surrogate ending the
        // text is passed alone.
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode())) {
            visit(QChar::surrogateToUcs4(c, text[i + 1].unicode()));
            ++i;
        } else {
            visit(char32_t(c));
        }
    }
}

void append(QString &out, char32_t codePoint)
{
    if (QChar::requiresSurrogates(codePoint)) {
        out.append(QChar(QChar::highSurrogate(codePoint)));
        out.append(QChar(QChar::lowSurrogate(codePoint)));
    } else {
        out.append(QChar(char16_t(codePoint)));
    }
}

// Bold "C" becomes 0x1D400 + 2 = 0x1D402. Anything without a styled form, including a letter that
// is already styled, comes back unchanged.
char32_t _mapCodePoint(char32_t codePoint, UnicodeAlphabet alphabet)
{
    if (alphabet == UnicodeAlphabet::normal)
        return codePoint;
    const Runs runs = runsOf(alphabet);
    if (codePoint >= U'A' && codePoint <= U'Z')
        return runs.capitals + (codePoint - U'A');
    if (codePoint >= U'a' && codePoint <= U'z') {
        if (alphabet == UnicodeAlphabet::italic && codePoint == U'h')
            return kItalicSmallH;
        return runs.smalls + (codePoint - U'a');
    }
    if (codePoint >= U'0' && codePoint <= U'9' && runs.digits)
        return runs.digits + (codePoint - U'0');
    return codePoint;
}

} // namespace

// Code wins over bold and italic, so those two flags leave no trace in the text and detectStyle()
// cannot recover them.
UnicodeAlphabet alphabetFor(const InlineStyle &style)
{
    if (style.code)
        return UnicodeAlphabet::monospace;
    if (style.bold && style.italic)
        return UnicodeAlphabet::boldItalic;
    if (style.bold)
        return UnicodeAlphabet::bold;
    if (style.italic)
        return UnicodeAlphabet::italic;
    return UnicodeAlphabet::normal;
}

QString transform(const QString &text, const InlineStyle &style)
{
    const UnicodeAlphabet alphabet = alphabetFor(style);
    // With nothing to apply, the text is returned as it is, its accented letters still in one
    // piece.
    if (text.isEmpty() || (alphabet == UnicodeAlphabet::normal && !style.strike && !style.underline))
        return text;
    QString out;
    out.reserve(text.size() * 3);
    forEachCodePoint(text, [&](char32_t cp) {
        // Line feeds take no marks, so empty lines stay empty.
        if (cp == U'\n') {
            out.append(u'\n');
            return;
        }
        // Accented letters have no styled form, so the base is styled and the accent follows it:
        // bold U+00E9 becomes U+1D41E, U+0301. Strike and underline come after the accent.
        if (const _Decomp *d = decompositionOf(cp)) {
            append(out, _mapCodePoint(d->base, alphabet));
            out.append(QChar(d->mark));
        } else {
            append(out, _mapCodePoint(cp, alphabet));
        }
        if (style.strike)
            append(out, kStrike);
        if (style.underline)
            append(out, kUnderline);
    });
    return out;
}

// Strike and underline marks are dropped whatever put them there. Accents split off by transform()
// stay separate; plainText() joins them again.
QString plainify(const QString &text)
{
    const auto &plain = reverseTables().plainChar;
    QString out;
    out.reserve(text.size());
    forEachCodePoint(text, [&](char32_t cp) {
        if (cp == kUnderline || cp == kShortStrike || cp == kStrike)
            return;
        const auto it = plain.constFind(cp);
        if (it != plain.cend())
            out.append(QChar(*it));
        else
            append(out, cp);
    });
    return out;
}

QString plainText(const QString &text)
{
    return plainify(text).normalized(QString::NormalizationForm_C);
}

// Plainifying first is essential: transform() would leave letters of another alphabet as they are
// and add a second set of marks.
QString restyle(const QString &text, const InlineStyle &style)
{
    return transform(plainify(text), style);
}

// The first styled letter decides the alphabet for the whole text, and plain letters or digits
// before it are passed over. One mark anywhere is enough to set strike or underline.
InlineStyle detectStyle(const QString &text)
{
    const auto &alphabets = reverseTables().letterAlphabet;
    InlineStyle style;
    bool found = false;
    forEachCodePoint(text, [&](char32_t cp) {
        if (cp == kStrike || cp == kShortStrike)
            style.strike = true;
        else if (cp == kUnderline)
            style.underline = true;
        // Placed after the mark tests so that marks following the first styled letter still count.
        if (found)
            return;
        const auto it = alphabets.constFind(cp);
        if (it == alphabets.cend())
            return;
        found = true;
        style.bold = *it == UnicodeAlphabet::bold || *it == UnicodeAlphabet::boldItalic;
        style.italic = *it == UnicodeAlphabet::italic || *it == UnicodeAlphabet::boldItalic;
        style.code = *it == UnicodeAlphabet::monospace;
    });
    return style;
}

} // namespace UnicodeStyler
