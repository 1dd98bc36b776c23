/*
 * Sorts, filters and searches library entries already held in memory, without touching the disk.
 * Sorting and filtering work on small keys that pair a lower-cased name with a position, and the
 * entries are put in order only at the end. The kind filter finds the direct children of a folder
 * first, then scans the whole listing to see how near a match lies below each one. Searching
 * compares folded text, through a table for Latin-1 and through `foldForSearch` for the rest.
 */
#include "features/library/application/library_query.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace {

bool isSeparator(QChar c) { return c == u'/' || c == u'\\'; }

// The part of `path` below `folder`, empty when `path` is not strictly below it.
QStringView relativeTo(QStringView path, QStringView folder)
{
    // The character after the prefix must be a separator, or a sibling would pass as a child: for
    // folder /w/a, the path /w/ab/x leaves "b/x" and is refused, while /w/a/x gives "x". A folder
    // that already ends in a separator, such as "/", needs no such test. The result is a view into
    // `path` and must not outlive it.
    if (!path.startsWith(folder))
        return {};
    QStringView rest = path.mid(folder.size());
    if (folder.isEmpty() || !isSeparator(folder.back())) {
        if (rest.isEmpty() || !isSeparator(rest.front()))
            return {};
        rest = rest.mid(1);
    }
    return rest;
}

qsizetype firstSeparator(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i)
        if (isSeparator(text[i]))
            return i;
    return -1;
}

qsizetype separatorCount(QStringView text)
{
    return std::count_if(text.begin(), text.end(), isSeparator);
}

// Lower-cased names are computed once per entry rather than once per comparison.
struct Keyed {
    QString lowerName;
    // Position in the list the keys were built from; that list must keep its order while the keys
    // are in use.
    qsizetype index = 0;
};

} // namespace

QString sortOptionTextKey(SortOption option)
{
    switch (option) {
    case SortOption::nameAsc:
        return QStringLiteral("sortNameAsc");
    case SortOption::nameDesc:
        return QStringLiteral("sortNameDesc");
    case SortOption::newest:
        return QStringLiteral("sortNewest");
    case SortOption::oldest:
        return QStringLiteral("sortOldest");
    case SortOption::sizeAsc:
        return QStringLiteral("sortSizeAsc");
    case SortOption::sizeDesc:
        return QStringLiteral("sortSizeDesc");
    }
    return {};
}

QList<LibraryEntry> sortEntries(QList<LibraryEntry> entries, SortOption option)
{
    // Only the name orders read `lowerName`, so the other options leave it empty and skip the
    // lower-casing.
    const bool byName = option == SortOption::nameAsc || option == SortOption::nameDesc;
    std::vector<Keyed> keys;
    keys.reserve(size_t(entries.size()));
    for (qsizetype i = 0; i < entries.size(); ++i)
        keys.push_back({byName ? entries[i].displayName().toLower() : QString(), i});

    const auto less = [&](const Keyed &ka, const Keyed &kb) {
        const LibraryEntry &a = entries[ka.index];
        const LibraryEntry &b = entries[kb.index];
        const bool aFolder = a.kind == EntryKind::folder;
        const bool bFolder = b.kind == EntryKind::folder;
        // Decided before the option is looked at, so folders lead in descending orders too.
        if (aFolder != bFolder)
            return aFolder;
        // Descending orders swap the operands instead of negating the result. Negation would make
        // two equal entries each come before the other, which `std::sort` does not allow.
        switch (option) {
        case SortOption::nameAsc:
            return ka.lowerName < kb.lowerName;
        case SortOption::nameDesc:
            return kb.lowerName < ka.lowerName;
        case SortOption::newest:
            return b.modified < a.modified;
        case SortOption::oldest:
            return a.modified < b.modified;
        case SortOption::sizeAsc:
            return a.size < b.size;
        case SortOption::sizeDesc:
            return b.size < a.size;
        }
        return false;
    };
    std::sort(keys.begin(), keys.end(), less);

    QList<LibraryEntry> sorted;
    sorted.reserve(entries.size());
    // An index occurs in exactly one key, so no entry is moved from twice.
    for (const Keyed &k : keys)
        sorted.append(std::move(entries[k.index]));
    return sorted;
}

QList<LibraryEntry> entriesForFilter(const QList<LibraryEntry> &entries, const QString &folder, EntryKind kind)
{
    QList<LibraryEntry> children;
    QHash<QString, qsizetype> childByName;
    // First pass: keeps what lies directly in `folder` and records its position by name. For the
    // folder kind this is already the answer, since only folders are kept.
    for (const LibraryEntry &entry : entries) {
        const QStringView rel = relativeTo(entry.path, folder);
        if (rel.isEmpty() || firstSeparator(rel) >= 0)
            continue;
        if (kind == EntryKind::folder && entry.kind != EntryKind::folder)
            continue;
        childByName.insert(rel.toString(), children.size());
        children.append(entry);
    }
    if (kind == EntryKind::folder)
        return sortEntries(std::move(children), SortOption::nameAsc);

    // Smallest component count of a matching entry, per direct child; 0 means none found.
    std::vector<qsizetype> depth(size_t(children.size()), 0);
    // Second pass, with folder /w and kind image: /w/a/b/x.png leaves "a/b/x.png", which counts 3
    // for child "a"; /w/a/y.png then lowers it to 2. A direct image /w/z.png counts 1 for itself,
    // so it is listed before "a".
    for (const LibraryEntry &entry : entries) {
        if (entry.kind != kind)
            continue;
        const QStringView rel = relativeTo(entry.path, folder);
        if (rel.isEmpty())
            continue;
        const qsizetype cut = firstSeparator(rel);
        const auto found = childByName.constFind((cut < 0 ? rel : rel.left(cut)).toString());
        // Below a folder without an entry of its own, such as ".attachments".
        if (found == childByName.cend())
            continue;
        const qsizetype components = separatorCount(rel) + 1;
        qsizetype &best = depth[size_t(*found)];
        if (best == 0 || components < best)
            best = components;
    }

    // Children still at 0 neither are nor hold the wanted kind, and are left out here.
    std::vector<Keyed> keys;
    for (qsizetype i = 0; i < children.size(); ++i)
        if (depth[size_t(i)] > 0)
            keys.push_back({children[i].displayName().toLower(), i});
    std::sort(keys.begin(), keys.end(), [&](const Keyed &a, const Keyed &b) {
        const qsizetype da = depth[size_t(a.index)];
        const qsizetype db = depth[size_t(b.index)];
        return da != db ? da < db : a.lowerName < b.lowerName;
    });

    QList<LibraryEntry> result;
    result.reserve(qsizetype(keys.size()));
    for (const Keyed &k : keys)
        result.append(children[k.index]);
    return result;
}

namespace {

// foldForSearch of each UTF-16 unit below U+0100, where lower-casing maps one unit to one unit.
constexpr std::array<char16_t, 256> latin1Fold = [] {
    std::array<char16_t, 256> table{};
    for (char16_t c = 0; c < 256; ++c) {
        char16_t f = c;
        // Capitals lie 0x20 below their small letters in Latin-1, except that 0xD7 is the
        // multiplication sign and has no case. So É (0xC9) becomes é (0xE9), which the switch then
        // reduces to e.
        if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
            f = char16_t(c + 0x20);
        // These folds must stay equal to those of `foldForSearch`, or a name would match
        // differently depending on whether it holds a character beyond Latin-1.
        switch (f) {
        case u'à': case u'â': case u'ä': f = u'a'; break;
        case u'é': case u'è': case u'ê': case u'ë': f = u'e'; break;
        case u'î': case u'ï': f = u'i'; break;
        case u'ô': case u'ö': f = u'o'; break;
        case u'ù': case u'û': case u'ü': f = u'u'; break;
        case u'ç': f = u'c'; break;
        default: break;
        }
        table[c] = f;
    }
    return table;
}();

// Whether foldForSearch(text) contains `needle` (already folded), without building the folded
// text when every unit of `text` is below U+0100: searching the whole index allocates nothing.
bool foldedContains(QStringView text, QStringView needle)
{
    const qsizetype n = text.size();
    const qsizetype m = needle.size();
    if (m == 0)
        return true;
    // The views need not end in a zero, so the loops below rely on `n` and `m` alone.
    const char16_t *units = reinterpret_cast<const char16_t *>(text.utf16());
    const char16_t *wanted = reinterpret_cast<const char16_t *>(needle.utf16());
    const char16_t first = wanted[0];
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = units[i];
        // Lower-casing beyond U+00FF may change the length: the full fold decides. A match
        // found before such a unit stands, since folding leaves everything before it alone.
        if (c >= 0x100)
            return foldForSearch(text.toString()).contains(needle);
        // Too little text left means `continue`, not a return: a later unit from U+0100 up must
        // still be reached, because the full fold may lengthen the text.
        if (latin1Fold[c] != first || i + m > n)
            continue;
        qsizetype j = 1;
        // A unit from U+0100 up ends the comparison as a mismatch. The outer loop arrives at that
        // unit later and hands over to the full fold, so a match across it is not lost.
        while (j < m && units[i + j] < 0x100 && latin1Fold[units[i + j]] == wanted[j])
            ++j;
        if (j == m)
            return true;
    }
    return false;
}

} // namespace

bool entryMatchesFoldedQuery(const LibraryEntry &entry, const QString &foldedQuery)
{
    if (foldedQuery.isEmpty())
        return true;
    // For notes and tables the extension is not searchable: "plan.v2.md" is matched as "plan.v2".
    // Other kinds keep the whole name, so "png" finds "photo.png".
    QStringView name(entry.name);
    if (entry.kind == EntryKind::note || entry.kind == EntryKind::table) {
        // displayName without building it.
        const qsizetype dot = name.lastIndexOf(u'.');
        if (dot >= 0)
            name = name.left(dot);
    }
    if (foldedContains(name, foldedQuery))
        return true;
    return std::any_of(entry.tags.cbegin(), entry.tags.cend(),
                       [&](const QString &tag) { return foldedContains(tag, foldedQuery); });
}

bool entryMatchesQuery(const LibraryEntry &entry, const QString &query)
{
    if (query.isEmpty())
        return true;
    // Folds the query on every call; loops over many entries should fold it once and call
    // `entryMatchesFoldedQuery`.
    return entryMatchesFoldedQuery(entry, foldForSearch(query));
}
