/*
 * Works out what changed between two versions of a text and computes the edits behind typing,
 * styling and list commands. The functions keep no state: each takes the text and positions and
 * returns a new text with its selection. For typed text, findInsertion locates the run, and its
 * result feeds styleInsertion, while continueList takes the position of a new line feed. Styled
 * letters take two UTF-16 units, so selections and carets are computed from the size of the
 * replaced text, not of the original.
 */
#include "core/formatting/text_operations.h"

#include "core/formatting/list_format.h"

#include <QStringList>

#include <algorithm>
#include <climits>

namespace TextOperations {
namespace {

// Start and end ordered and clamped to the text.
std::pair<int, int> ordered(const QString &text, int start, int end)
{
    const int size = int(text.size());
    start = std::clamp(start, 0, size);
    end = std::clamp(end, 0, size);
    return {std::min(start, end), std::max(start, end)};
}

QString withoutListMarker(QString line)
{
    return line.remove(ListFormat::anyRe());
}

} // namespace

std::optional<Insertion> findInsertion(const QString &previous, const QString &current, int caret)
{
    if (current.size() <= previous.size())
        return std::nullopt;
    const qsizetype length = current.size() - previous.size();
    // The caret ends the typed run. Without it a line feed typed at the end of a line that is
    // followed by another line feed would be found one line too late.
    if (caret >= length && caret <= current.size()) {
        // For a line feed typed after "a" in "a", line feed, "b", the caret is 2 and the length 1,
        // so the run starts at 1; the prefix scan below would answer 2.
        const qsizetype start = caret - length;
        if (QStringView(current).left(start) == QStringView(previous).left(start)
            && QStringView(current).mid(caret) == QStringView(previous).mid(start))
            return Insertion{int(start), int(length)};
    }
    qsizetype prefix = 0;
    while (prefix < previous.size() && previous[prefix] == current[prefix])
        ++prefix;
    // Counted in whole code points, so that typing a styled letter before one that shares its
    // high surrogate does not yield an insertion that splits both pairs.
    if (prefix > 0 && current[prefix - 1].isHighSurrogate())
        --prefix;
    // What follows the run must be the rest of the old text. Pasting "XYZ" over the "b" of "abc"
    // has prefix 1 and length 2, and "Zc" differs from "bc", so it gives none.
    if (QStringView(current).mid(prefix + length) != QStringView(previous).mid(prefix))
        return std::nullopt;
    return Insertion{int(prefix), int(length)};
}

TextReplacement replacement(const QString &before, const QString &after)
{
    const qsizetype shorter = std::min(before.size(), after.size());
    qsizetype prefix = 0;
    while (prefix < shorter && before[prefix] == after[prefix])
        ++prefix;
    if (prefix == before.size() && prefix == after.size())
        return TextReplacement{int(prefix), 0, QString()};
    // Two styled letters can share a high surrogate and differ in the low one; stepping back puts
    // the whole pair in the replaced span.
    if (prefix > 0 && before[prefix - 1].isHighSurrogate())
        --prefix;
    qsizetype suffix = 0;
    // The bound keeps the suffix from overlapping the prefix. From "aa" to "aaa" the prefix is 2,
    // so the suffix stays 0 and the result inserts "a" at 2; without the bound the removed length
    // would be negative.
    while (suffix < shorter - prefix && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    // A suffix that begins with a low surrogate would leave its high half in the replaced span, so
    // that unit goes back too.
    if (suffix > 0 && before[before.size() - suffix].isLowSurrogate())
        --suffix;
    return TextReplacement{int(prefix), int(before.size() - prefix - suffix), after.mid(prefix, after.size() - prefix - suffix)};
}

std::optional<TextEdit> continueList(const QString &text, int lineFeed)
{
    if (lineFeed < 0 || lineFeed >= text.size() || text[lineFeed] != u'\n')
        return std::nullopt;
    // Position 0 needs its own case because lastIndexOf takes -1 to mean the last character of the
    // text.
    const int lineStart = lineFeed == 0 ? 0 : int(text.lastIndexOf(u'\n', lineFeed - 1)) + 1;
    const QString line = text.mid(lineStart, lineFeed - lineStart);

    const QRegularExpressionMatch bullet = ListFormat::bulletRe().match(line);
    const QRegularExpressionMatch numbered = bullet.hasMatch() ? QRegularExpressionMatch()
                                                               : ListFormat::numberedRe().match(line);
    if (!bullet.hasMatch() && !numbered.hasMatch())
        return std::nullopt;
    const QRegularExpressionMatch &item = bullet.hasMatch() ? bullet : numbered;

    // The item's text is the last group in both patterns, although its number differs.
    if (item.captured(item.lastCapturedIndex()).trimmed().isEmpty()) {
        // Enter on an empty item ends the list: its marker and the new line feed go.
        return TextEdit{text.left(lineStart) + text.mid(lineFeed + 1), lineStart, lineStart};
    }

    QString marker;
    if (bullet.hasMatch()) {
        marker = ListFormat::bullet();
    } else {
        bool ok = false;
        int n = numbered.captured(2).toInt(&ok);
        // A number that does not fit an int, or whose successor would not, counts as 1, so the
        // next marker is 2. Items further down keep their numbers.
        if (!ok || n == INT_MAX)
            n = 1;
        marker = ListFormat::numbered(n + 1);
    }
    // After "  1. a" the line feed is at 6 and the marker "  2. " has 5 characters, so the caret
    // lands at 12.
    const int caret = lineFeed + 1 + int(marker.size());
    return TextEdit{text.left(lineFeed + 1) + marker + text.mid(lineFeed + 1), caret, caret};
}

TextEdit styleInsertion(const QString &text, const Insertion &insertion, const InlineStyle &pending)
{
    const int end = insertion.start + insertion.length;
    if (!pending.any())
        return TextEdit{text, end, end};
    // Made plain first, because transform leaves letters that are already styled as they are.
    const QString styled = UnicodeStyler::transform(UnicodeStyler::plainify(text.mid(insertion.start, insertion.length)),
                                                    pending);
    const int caret = insertion.start + int(styled.size());
    return TextEdit{text.left(insertion.start) + styled + text.mid(end), caret, caret};
}

TextEdit toggleAttribute(const QString &text, int start, int end, FormatAttr attr)
{
    const auto [s, e] = ordered(text, start, end);
    if (s == e)
        return TextEdit{text, s, e};
    const QString selection = text.mid(s, e - s);
    // The detected letter style is that of the first styled letter, so a selection that is partly
    // bold counts as bold, and toggling bold clears it throughout.
    const InlineStyle style = UnicodeStyler::detectStyle(selection).toggled(attr);
    const QString replaced = UnicodeStyler::restyle(selection, style);
    return TextEdit{text.left(s) + replaced + text.mid(e), s, s + int(replaced.size())};
}

TextEdit toggleList(const QString &text, int start, int end, bool numbered)
{
    if (start < 0 || end < 0)
        start = end = int(text.size());
    const auto [s, e] = ordered(text, start, end);
    // A selection starting at 0 is on the first line even when the text begins with a line feed.
    const int blockStart = s == 0 ? 0 : int(text.lastIndexOf(u'\n', s - 1)) + 1;
    // Searching from the selection's end takes in the line it touches, even when the selection
    // stops at that line's very start.
    int blockEnd = int(text.indexOf(u'\n', e));
    if (blockEnd < 0)
        blockEnd = int(text.size());

    QStringList lines = text.mid(blockStart, blockEnd - blockStart).split(u'\n');
    const auto isBlank = [](const QString &line) { return line.trimmed().isEmpty(); };
    const QRegularExpression &kindRe = numbered ? ListFormat::numberedRe() : ListFormat::bulletRe();

    QString block;
    // Blank lines alone are replaced by a single marker, however many there are.
    if (std::all_of(lines.cbegin(), lines.cend(), isBlank)) {
        block = numbered ? ListFormat::numbered(1) : ListFormat::bullet();
    } else {
        // Toggling off requires each non-blank line to have a marker of the requested kind; a
        // mixed block is turned into a list instead.
        const bool alreadyList = std::all_of(lines.cbegin(), lines.cend(), [&](const QString &line) {
            return isBlank(line) || kindRe.match(line).hasMatch();
        });
        int number = 0;
        for (QString &line : lines) {
            if (isBlank(line))
                continue;
            // Removes either kind of marker along with its indentation, so a bullet list becomes a
            // numbered one without doubled markers. Blank lines are skipped and use up no number:
            // "a", blank, "b" become items 1 and 2.
            line = withoutListMarker(line);
            if (!alreadyList)
                line.prepend(numbered ? ListFormat::numbered(++number) : ListFormat::bullet());
        }
        block = lines.join(u'\n');
    }
    const int caret = blockStart + int(block.size());
    return TextEdit{text.left(blockStart) + block + text.mid(blockEnd), caret, caret};
}

TextEdit clearFormatting(const QString &text, int start, int end)
{
    const auto [s, e] = ordered(text, start, end);
    if (s == e)
        return TextEdit{text, s, e};
    // Plain text has to come first: the marker pattern does not match styled digits.
    QStringList lines = UnicodeStyler::plainify(text.mid(s, e - s)).split(u'\n');
    for (QString &line : lines)
        line = withoutListMarker(line);
    const QString cleared = lines.join(u'\n');
    return TextEdit{text.left(s) + cleared + text.mid(e), s, s + int(cleared.size())};
}

} // namespace TextOperations
