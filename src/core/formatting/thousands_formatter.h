#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// The digits of n with a plain space before each group of three counted from the right.
QString groupThousands(qint64 n);

// "1 234 567 Ar" with no-break spaces; "-2 500 Ar".
QString formatAr(qint64 amount);

// Removes every white-space character and parses the rest as a base-10 integer.
std::optional<qint64> parseAmount(const QString &text);

struct FormattedEdit {
    QString text;
    int cursor = 0;
    friend bool operator==(const FormattedEdit &, const FormattedEdit &) = default;
};

// Regroups a typed amount on every edit while keeping the cursor after the same digits.
class ThousandsFormatter {
public:
    static constexpr int maxDigits = 15;

    // A cursor outside the text (an invalid selection) counts as the end.
    static FormattedEdit format(const QString &text, int cursor);
};
