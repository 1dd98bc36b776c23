#pragma once

#include <QString>

#include <optional>

// The content of version `n` of a store's file: large enough that a torn write would be likely
// to show, and self-checking, so that a mix of two versions never reads as one.
inline QString storeVersionText(qint64 n)
{
    return QStringLiteral("%1.").arg(n).repeated(4000);
}

// The version `text` is, or nothing when it is not exactly one whole version.
inline std::optional<qint64> storeVersionOf(const QString &text)
{
    bool ok = false;
    const qint64 n = text.section(QLatin1Char('.'), 0, 0).toLongLong(&ok);
    if (!ok || text != storeVersionText(n))
        return std::nullopt;
    return n;
}
