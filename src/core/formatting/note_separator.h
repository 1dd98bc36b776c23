#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace NoteSeparator {

// Trimmed; blank gives none; each backslash followed by "n" becomes a line break.
std::optional<QString> normalize(const std::optional<QString> &separator);

// A separator read back from a file. One holding a line break was normalised before it was
// stored; trimming it again would turn "\n---\n" into "---" or a blank line into none.
std::optional<QString> fromStored(const QString &stored);

// The note's own separator, else the global one, else a blank line ("\n\n"); both normalised.
QString effective(const std::optional<QString> &noteSeparator, const std::optional<QString> &globalSeparator);

// The pieces of a note: split at the separator, or at blank lines for the default separators.
QStringList segments(const QString &text, const std::optional<QString> &separator);

// The pieces joined with the separator: the whole note as it is copied.
QString render(const QString &text, const std::optional<QString> &separator);

bool _isDefaultSeparator(const QString &separator);
QStringList _paragraphSegments(const QString &text);

} // namespace NoteSeparator
