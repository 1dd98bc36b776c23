#pragma once

#include <QString>

#include <optional>

namespace NoteSeparator {

// Trimmed; blank gives none; each backslash followed by "n" becomes a line break.
std::optional<QString> normalize(const std::optional<QString> &separator);

// A separator read back from a file. One holding a line break was normalised before it was
// stored; trimming it again would turn "\n---\n" into "---" or a blank line into none.
std::optional<QString> fromStored(const QString &stored);

} // namespace NoteSeparator
