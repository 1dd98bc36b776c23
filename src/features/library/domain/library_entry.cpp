/*
 * Sorts files into kinds by extension and turns arbitrary text into a usable file name.
 * Classification tries images, then videos, then notes, and falls back to "other". The name
 * cleaning is a chain of steps whose order matters, since later ones deal with what earlier ones
 * leave behind.
 */
#include "features/library/domain/library_entry.h"

#include <QSet>

namespace {

const QSet<QString> &noteExtensions()
{
    static const QSet<QString> set{".md", ".markdown", ".txt"};
    return set;
}

// Expects upper case, as the set is matched exactly; it holds COM1 to COM9 and LPT1 to LPT9
// besides the four fixed names.
bool isReservedDeviceName(const QString &upper)
{
    static const QSet<QString> names = [] {
        QSet<QString> s{"CON", "PRN", "AUX", "NUL"};
        for (int i = 1; i <= 9; ++i) {
            s.insert(QStringLiteral("COM%1").arg(i));
            s.insert(QStringLiteral("LPT%1").arg(i));
        }
        return s;
    }();
    return names.contains(upper);
}

QString removeTrailingDotsAndSpaces(QString text)
{
    qsizetype end = text.size();
    while (end > 0 && (text[end - 1] == u'.' || text[end - 1] == u' '))
        --end;
    text.truncate(end);
    return text;
}

QString lowerExtension(const QString &path) { return fileExtension(path).toLower(); }

} // namespace

QString LibraryEntry::displayName() const
{
    if (kind == EntryKind::note || kind == EntryKind::table)
        return fileBaseName(name);
    return name;
}

// The copy still compares equal to the original, because equality looks at the path alone.
LibraryEntry LibraryEntry::copyWith(std::optional<bool> favorite,
                                    std::optional<QStringList> tags) const
{
    LibraryEntry copy = *this;
    if (favorite)
        copy.favorite = *favorite;
    if (tags)
        copy.tags = std::move(*tags);
    return copy;
}

EntryKind kindForFile(const QString &path)
{
    return kindForExtension(lowerExtension(path));
}

// The note set is matched exactly, so the extension needs its leading dot and lower case: ".MD"
// would give "other". Folders and tables never come from here.
EntryKind kindForExtension(const QString &ext)
{
    if (isImageExtension(ext))
        return EntryKind::image;
    if (isVideoExtension(ext))
        return EntryKind::video;
    if (noteExtensions().contains(ext))
        return EntryKind::note;
    return EntryKind::other;
}

QCoro::Task<bool> isAcceptedImportFile(QString)
{
    co_return true;
}

QString sanitizeFileName(const QString &name)
{
    static const QString untitled = QStringLiteral("Sans titre");
    QString text = name;
    for (QChar &c : text) {
        const char16_t u = c.unicode();
        // Replaced one for one, so "a/b:c" becomes "a_b_c".
        if (u < 0x20 || u == 0x7F || u == u'\\' || u == u'/' || u == u':' || u == u'*'
            || u == u'?' || u == u'"' || u == u'<' || u == u'>' || u == u'|')
            c = u'_';
    }
    text = text.trimmed();
    // After the trim, a whole run of leading dots becomes one underscore: "..a.md" gives "_a.md"
    // and "..." gives "_".
    qsizetype dots = 0;
    while (dots < text.size() && text[dots] == u'.')
        ++dots;
    if (dots > 0)
        text.replace(0, dots, QStringLiteral("_"));
    text = removeTrailingDotsAndSpaces(text);
    if (text.isEmpty())
        return untitled;

    const qsizetype firstDot = text.indexOf(u'.');
    // Windows reserves device names whatever the extension, so the part before the first dot
    // decides: "con.tar.gz" becomes "_con.tar.gz". The added character is why this precedes the
    // length limit.
    const QString stem = (firstDot < 0 ? text : text.left(firstDot)).trimmed().toUpper();
    if (isReservedDeviceName(stem))
        text.prepend(u'_');

    constexpr qsizetype maxUnits = 120;
    if (text.size() > maxUnits) {
        // If unit 119 is the first half of a surrogate pair, cutting at 120 would split the
        // character, so the cut moves to 119.
        const bool splitsPair = text[maxUnits - 1].isHighSurrogate();
        text.truncate(splitsPair ? maxUnits - 1 : maxUnits);
        // The cut can leave a dot or space at the end again.
        text = removeTrailingDotsAndSpaces(text);
        if (text.isEmpty())
            return untitled;
    }
    return text;
}
