/*
 * Reduces a language tag to one of the supported codes. The system locale passes through the same
 * resolver as an explicit code, so both obey one list.
 */
#include "core/l10n/language.h"

#include <QLocale>

QString resolveSupportedLanguageCode(const std::optional<QString> &code, const QString &fallback)
{
    if (!code)
        return fallback;
    const QString lower = code->toLower();
    // Without a separator the cut stays at the full length; "FR_ca" cuts at 2 and gives "fr".
    qsizetype cut = lower.size();
    for (qsizetype i = 0; i < lower.size(); ++i) {
        if (lower[i] == u'-' || lower[i] == u'_') {
            cut = i;
            break;
        }
    }
    const QString first = lower.left(cut);
    if (first == u"mg" || first == u"fr" || first == u"en")
        return first;
    return fallback;
}

QString systemLanguageCode(const QLocale &locale)
{
    // QLocale canonicalises legacy subtags (iw -> he, in -> id, mo -> ro) when it parses.
    const QString bcp47 = QLocale::languageToCode(locale.language());
    return resolveSupportedLanguageCode(bcp47, QStringLiteral("fr"));
}
