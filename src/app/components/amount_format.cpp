/*
 * Adapts the core's amount functions to QML by converting their arguments and results to types
 * that QML can hold.
 */
#include "app/components/amount_format.h"

#include "core/formatting/thousands_formatter.h"

int AmountFormat::maxDigits() const
{
    return ThousandsFormatter::maxDigits;
}

QString AmountFormat::groupThousands(double n) const
{
    // The cast drops any fraction, so 1234.9 is grouped as 1234; n must fit in a qint64.
    return ::groupThousands(static_cast<qint64>(n));
}

QVariantMap AmountFormat::format(const QString &text, int cursor) const
{
    const FormattedEdit edit = ThousandsFormatter::format(text, cursor);
    return {{QStringLiteral("text"), edit.text}, {QStringLiteral("cursor"), edit.cursor}};
}

QVariant AmountFormat::parse(const QString &text) const
{
    const auto value = parseAmount(text);
    if (!value)
        return {};
    return QVariant::fromValue(static_cast<double>(*value));
}
