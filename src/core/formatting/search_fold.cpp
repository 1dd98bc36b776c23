/*
 * Reduces text to a form in which case and French accents no longer matter; both sides of a
 * comparison have to be folded.
 */
#include "core/formatting/search_fold.h"

QString foldForSearch(const QString &text)
{
    QString folded = text.toLower();
    for (QChar &c : folded) {
        // Lower-casing came first, so small letters suffice here: "É" becomes "é", then "e".
        switch (c.unicode()) {
        case u'à': case u'â': case u'ä':
            c = u'a';
            break;
        case u'é': case u'è': case u'ê': case u'ë':
            c = u'e';
            break;
        case u'î': case u'ï':
            c = u'i';
            break;
        case u'ô': case u'ö':
            c = u'o';
            break;
        case u'ù': case u'û': case u'ü':
            c = u'u';
            break;
        case u'ç':
            c = u'c';
            break;
        default:
            break;
        }
    }
    return folded;
}
