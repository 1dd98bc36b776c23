#include "core/formatting/note_separator.h"

namespace NoteSeparator {

std::optional<QString> normalize(const std::optional<QString> &separator)
{
    if (!separator)
        return std::nullopt;
    QString text = separator->trimmed();
    if (text.isEmpty())
        return std::nullopt;
    text.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    return text;
}

} // namespace NoteSeparator
