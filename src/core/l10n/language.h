#pragma once

#include <QLocale>
#include <QString>

#include <optional>

// Lower-cases the code, keeps what precedes the first "-" or "_", and accepts only
// "mg", "fr" and "en"; anything else (or nothing) gives the fallback.
QString resolveSupportedLanguageCode(const std::optional<QString> &code,
                                     const QString &fallback = QStringLiteral("fr"));

// The platform locale's language (deprecated subtags such as "iw" already canonicalised),
// resolved with the fallback "fr".
QString systemLanguageCode(const QLocale &locale = QLocale::system());
