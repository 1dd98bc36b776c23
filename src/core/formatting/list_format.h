#pragma once

#include <QRegularExpression>
#include <QString>

// Plain-text list markers at the start of lines.
namespace ListFormat {

// "  • "
QString bullet();
// "  1. " for n = 1.
QString numbered(int n);
// A bullet line: indentation, "•", blanks, the item's text.
const QRegularExpression &bulletRe();
// A numbered line: indentation, the number, "." or ")", blanks, the item's text.
const QRegularExpression &numberedRe();
// The leading marker of either kind.
const QRegularExpression &anyRe();

} // namespace ListFormat
