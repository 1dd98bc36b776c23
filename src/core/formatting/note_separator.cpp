/*
 * Splits a note into pieces at its separator and joins them again for copying. A separator is used
 * in its normalised form, and each operation passes it through fromStored, which leaves one that
 * holds a line break untouched. An absent or blank separator falls back to the global one in
 * effective, and to a blank line in the end.
 */
#include "core/formatting/note_separator.h"

#include <QRegularExpression>

namespace NoteSeparator {

std::optional<QString> normalize(const std::optional<QString> &separator)
{
    if (!separator)
        return std::nullopt;
    QString text = separator->trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // Replaced after trimming, so line breaks written as escapes at either end of the separator
    // survive.
    text.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    return text;
}

std::optional<QString> fromStored(const QString &stored)
{
    if (stored.contains(u'\n'))
        return stored;
    return normalize(stored);
}

namespace {

// Separators reach these operations already normalised; normalising a multi-line one again
// would trim its line breaks away ("\n---\n" would join pieces as "a---b").
std::optional<QString> _normalized(const std::optional<QString> &separator)
{
    return separator ? fromStored(*separator) : std::nullopt;
}

const QString kDefaultSeparator = QStringLiteral("\n\n");

} // namespace

QString effective(const std::optional<QString> &noteSeparator, const std::optional<QString> &globalSeparator)
{
    if (const auto note = _normalized(noteSeparator))
        return *note;
    return _normalized(globalSeparator).value_or(kDefaultSeparator);
}

bool _isDefaultSeparator(const QString &separator)
{
    return separator == QStringLiteral("\n\n") || separator == QStringLiteral("\n");
}

QStringList _paragraphSegments(const QString &text)
{
    // Blank lines may hold spaces or tabs, and a run of them counts as one break.
    static const QRegularExpression blankLines(QStringLiteral("\n[ \t]*\n+"));
    QStringList pieces;
    for (const QString &piece : text.split(blankLines)) {
        const QString trimmed = piece.trimmed();
        if (!trimmed.isEmpty())
            pieces << trimmed;
    }
    return pieces;
}

QStringList segments(const QString &text, const std::optional<QString> &separator)
{
    // Line ends become single line feeds first, so a separator holding a line feed also matches
    // text with CRLF or CR.
    QString unified = text;
    unified.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    const auto sep = _normalized(separator);
    if (!sep || _isDefaultSeparator(*sep))
        return _paragraphSegments(unified);
    QStringList pieces;
    for (const QString &piece : unified.split(*sep)) {
        const QString trimmed = piece.trimmed();
        if (!trimmed.isEmpty())
            pieces << trimmed;
    }
    return pieces;
}

QString render(const QString &text, const std::optional<QString> &separator)
{
    // With a single line feed as separator the pieces still come from blank lines: "a", a blank
    // line and "b" give two pieces, joined on adjacent lines.
    return segments(text, separator).join(_normalized(separator).value_or(kDefaultSeparator));
}

} // namespace NoteSeparator
