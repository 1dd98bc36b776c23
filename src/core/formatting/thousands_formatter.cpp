#include "core/formatting/thousands_formatter.h"

QString groupThousands(qint64 n)
{
    // Through the unsigned magnitude so that the smallest qint64 keeps its digits.
    const quint64 magnitude = n < 0 ? 0 - static_cast<quint64>(n) : static_cast<quint64>(n);
    const QString digits = QString::number(magnitude);
    QString out;
    out.reserve(digits.size() + digits.size() / 3 + 1);
    if (n < 0)
        out += QLatin1Char('-');
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += QLatin1Char(' ');
        out += digits[i];
    }
    return out;
}

std::optional<qint64> parseAmount(const QString &text)
{
    QString compact;
    compact.reserve(text.size());
    for (const QChar c : text) {
        if (!c.isSpace())
            compact += c;
    }
    bool ok = false;
    const qint64 value = compact.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

FormattedEdit ThousandsFormatter::format(const QString &text, int cursor)
{
    if (cursor < 0 || cursor > text.size())
        cursor = int(text.size());

    int digitsBefore = 0;
    QString digits;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Only ASCII digits: QChar::isDigit would also accept other scripts' digits.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            continue;
        if (i < cursor)
            ++digitsBefore;
        digits += c;
    }
    if (digits.size() > maxDigits)
        digits.truncate(maxDigits);
    if (digits.isEmpty())
        return {};

    const QString grouped = groupThousands(digits.toLongLong());
    // Leading zeros vanish, so the grouped text may hold fewer digits than were counted.
    int seen = 0;
    int pos = 0;
    while (pos < grouped.size() && seen < digitsBefore) {
        if (grouped[pos] != QLatin1Char(' '))
            ++seen;
        ++pos;
    }
    if (seen < digitsBefore)
        pos = int(grouped.size());
    return {grouped, pos};
}

QString formatAr(qint64 amount)
{
    const QChar nbsp(0x00A0);
    const bool negative = amount < 0;
    // The magnitude of the smallest value does not fit in qint64.
    const quint64 magnitude = negative ? quint64(-(amount + 1)) + 1 : quint64(amount);
    QString digits = QString::number(magnitude);
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, nbsp);
    return (negative ? QStringLiteral("-") : QString()) + digits + nbsp + QStringLiteral("Ar");
}
