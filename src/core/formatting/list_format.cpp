/*
 * Supplies the markers written in front of list lines and the patterns that recognise them, which
 * accept looser forms such as other indentation or "1)".
 */
#include "core/formatting/list_format.h"

namespace ListFormat {

QString bullet()
{
    return QStringLiteral("  \u2022 ");
}

QString numbered(int n)
{
    return QStringLiteral("  %1. ").arg(n);
}

const QRegularExpression &bulletRe()
{
    static const QRegularExpression re(QStringLiteral("^(\\s*)\u2022[ \\t]+(.*)$"));
    return re;
}

const QRegularExpression &numberedRe()
{
    // The number is group 2, which puts the item's text in group 3, one later than in bulletRe.
    static const QRegularExpression re(QStringLiteral("^(\\s*)(\\d+)[.)][ \\t]+(.*)$"));
    return re;
}

const QRegularExpression &anyRe()
{
    static const QRegularExpression re(QStringLiteral("^(\\s*)(?:\u2022|\\d+[.)])[ \\t]+"));
    return re;
}

} // namespace ListFormat
