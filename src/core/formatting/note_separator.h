#pragma once

#include <QString>

#include <optional>

namespace NoteSeparator {

// Trimmed; blank gives none; each backslash followed by "n" becomes a line break.
std::optional<QString> normalize(const std::optional<QString> &separator);

} // namespace NoteSeparator
