#include "features/library/application/library_query.h"

#include <QHash>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

bool isSeparator(QChar c) { return c == u'/' || c == u'\\'; }

// The part of `path` below `folder`, empty when `path` is not strictly below it.
QStringView relativeTo(QStringView path, QStringView folder)
{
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
        if (aFolder != bFolder)
            return aFolder;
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
    for (const Keyed &k : keys)
        sorted.append(std::move(entries[k.index]));
    return sorted;
}

QList<LibraryEntry> entriesForFilter(const QList<LibraryEntry> &entries, const QString &folder, EntryKind kind)
{
    QList<LibraryEntry> children;
    QHash<QString, qsizetype> childByName;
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

QString foldForSearch(const QString &text)
{
    QString folded = text.toLower();
    for (QChar &c : folded) {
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

bool entryMatchesQuery(const LibraryEntry &entry, const QString &query)
{
    if (query.isEmpty())
        return true;
    const QString needle = foldForSearch(query);
    if (foldForSearch(entry.displayName()).contains(needle))
        return true;
    return std::any_of(entry.tags.cbegin(), entry.tags.cend(),
                       [&](const QString &tag) { return foldForSearch(tag).contains(needle); });
}
