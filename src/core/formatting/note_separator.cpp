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

std::optional<QString> fromStored(const QString &stored)
{
    if (stored.contains(u'\n'))
        return stored;
    return normalize(stored);
}

} // namespace NoteSeparator
