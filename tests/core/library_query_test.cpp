/*
 * Checks how a list of library entries is sorted, filtered by kind and searched. The functions
 * work on entries held in memory, so each test builds its own list with the entry helper and
 * compares the resulting names; nothing is read from disk. Sorting and searching use the display
 * name, which hides the extension of notes and tables. Searching also folds case and French
 * accents, and the last test ties the fast matcher to that folding.
 */
#include "features/library/application/library_query.h"

#include "core/l10n/app_strings.h"

#include <QDateTime>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The name comes from the path, so the two cannot disagree. The day falls in January 2024, at noon
// UTC, and must be from 1 to 31. Entries built with the defaults tie on size and date.
LibraryEntry entry(const QString &path, EntryKind kind, qint64 size = 0, int day = 1, QStringList tags = {})
{
    LibraryEntry e;
    e.path = path;
    e.name = lastPathComponent(path);
    e.kind = kind;
    e.size = size;
    e.modified = QDateTime(QDate(2024, 1, day), QTime(12, 0), Qt::UTC);
    e.tags = std::move(tags);
    return e;
}

QStringList namesOf(const QList<LibraryEntry> &entries)
{
    QStringList names;
    for (const LibraryEntry &e : entries)
        names.append(e.name);
    return names;
}

} // namespace

TEST(LibraryQuery, SortOptionsKeepMenuOrderAndNameTheirMenuTexts)
{
    // The texts stand in the order of allSortOptions, since the loop pairs the two lists by index.
    const QStringList english = {u"Name (A→Z)"_s, u"Name (Z→A)"_s,   u"Newest"_s,
                                 u"Oldest"_s,     u"Size ascending"_s, u"Size descending"_s};
    const AppStrings strings(u"en"_s);
    ASSERT_EQ(allSortOptions.size(), size_t(english.size()));
    for (size_t i = 0; i < allSortOptions.size(); ++i) {
        // An option's number is its place in the menu, so moving one in the list without the enum
        // fails here.
        EXPECT_EQ(int(allSortOptions[i]), int(i));
        const QString key = sortOptionTextKey(allSortOptions[i]);
        // The text is looked up by property name. A key that matches no property gives an empty
        // string and fails the comparison.
        EXPECT_EQ(strings.property(key.toLatin1().constData()).toString(), english[qsizetype(i)]) << key.toStdString();
    }
}

TEST(LibraryQuery, SortPutsFoldersFirstThenAppliesTheOptionWithinEachGroup)
{
    // Display names, not file names: "a.md" shows as "a" and so sorts before "a-b.jpg".
    const QList<LibraryEntry> entries = {
        entry(u"/w/b.png"_s, EntryKind::image, 300, 5),
        entry(u"/w/zeta"_s, EntryKind::folder, 0, 9),
        entry(u"/w/a-b.jpg"_s, EntryKind::image, 100, 2),
        entry(u"/w/a.md"_s, EntryKind::note, 200, 8),
        entry(u"/w/Alpha"_s, EntryKind::folder, 0, 1),
        entry(u"/w/C.mp4"_s, EntryKind::video, 400, 3),
    };
    // Reversing an option does not move the folders behind the files: nameDesc starts with zeta
    // and Alpha. For newest, the files follow their days 8, 5, 3 and 2. The two size cases list
    // files only.
    const struct {
        SortOption option;
        QStringList expected;
    } cases[] = {
        {SortOption::nameAsc, {u"Alpha"_s, u"zeta"_s, u"a.md"_s, u"a-b.jpg"_s, u"b.png"_s, u"C.mp4"_s}},
        {SortOption::nameDesc, {u"zeta"_s, u"Alpha"_s, u"C.mp4"_s, u"b.png"_s, u"a-b.jpg"_s, u"a.md"_s}},
        {SortOption::newest, {u"zeta"_s, u"Alpha"_s, u"a.md"_s, u"b.png"_s, u"C.mp4"_s, u"a-b.jpg"_s}},
        {SortOption::oldest, {u"Alpha"_s, u"zeta"_s, u"a-b.jpg"_s, u"C.mp4"_s, u"b.png"_s, u"a.md"_s}},
        {SortOption::sizeAsc, {u"a-b.jpg"_s, u"a.md"_s, u"b.png"_s, u"C.mp4"_s}},
        {SortOption::sizeDesc, {u"C.mp4"_s, u"b.png"_s, u"a.md"_s, u"a-b.jpg"_s}},
    };
    for (const auto &c : cases) {
        const QList<LibraryEntry> sorted = sortEntries(entries, c.option);
        QStringList names = namesOf(sorted);
        // The size is asserted first so that a lost entry is reported here and the split below has
        // its two folders to cut off.
        ASSERT_EQ(names.size(), entries.size()) << sortOptionTextKey(c.option).toStdString();
        // Folders tie at size 0, so only their place before the files is defined.
        if (c.expected.size() < names.size()) {
            const QStringList folders = names.mid(0, 2);
            EXPECT_TRUE(folders.contains(u"Alpha"_s) && folders.contains(u"zeta"_s));
            names = names.mid(2);
        }
        EXPECT_EQ(names, c.expected) << sortOptionTextKey(c.option).toStdString();
    }
}

TEST(LibraryQuery, KindFilterListsDirectChildrenHoldingTheKindNearestFirst)
{
    // The recursive listing of /w, attachments included; /w2 only shares a prefix with /w.
    const QList<LibraryEntry> entries = {
        entry(u"/w/sub"_s, EntryKind::folder),
        entry(u"/w/sub/deeper"_s, EntryKind::folder),
        entry(u"/w/sub/deeper/c.gif"_s, EntryKind::image),
        entry(u"/w/sub/b.png"_s, EntryKind::image),
        entry(u"/w/far"_s, EntryKind::folder),
        entry(u"/w/far/x"_s, EntryKind::folder),
        entry(u"/w/far/x/d.png"_s, EntryKind::image),
        entry(u"/w/Zed.png"_s, EntryKind::image),
        entry(u"/w/Near"_s, EntryKind::folder),
        entry(u"/w/Near/e.jpg"_s, EntryKind::image),
        entry(u"/w/notes"_s, EntryKind::folder),
        entry(u"/w/notes/n.md"_s, EntryKind::note),
        entry(u"/w/.attachments/f.png"_s, EntryKind::image),
        entry(u"/w/a.jpg"_s, EntryKind::image),
        entry(u"/w/m.md"_s, EntryKind::note),
        entry(u"/w/other.pdf"_s, EntryKind::other),
        entry(u"/w2"_s, EntryKind::folder),
        entry(u"/w2/g.png"_s, EntryKind::image),
    };
    // Matching files directly in /w come first, by name. Folders follow by the depth of their
    // nearest match: Near and sub hold an image one level down, far two levels down. The image in
    // .attachments adds no row. For the folder kind just the direct sub-folders count, so
    // sub/deeper is absent.
    const struct {
        EntryKind kind;
        QStringList expected;
    } cases[] = {
        {EntryKind::image, {u"a.jpg"_s, u"Zed.png"_s, u"Near"_s, u"sub"_s, u"far"_s}},
        {EntryKind::note, {u"m.md"_s, u"notes"_s}},
        {EntryKind::video, {}},
        {EntryKind::other, {u"other.pdf"_s}},
        {EntryKind::folder, {u"far"_s, u"Near"_s, u"notes"_s, u"sub"_s}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(namesOf(entriesForFilter(entries, u"/w"_s, c.kind)), c.expected) << int(c.kind);
}

TEST(LibraryQuery, FoldingLowersAndRemovesOnlyTheFrenchAccents)
{
    // Letters outside the folded set keep their accent but are still lowered, as Á to á and Ñ to
    // ñ; œ is not split into two letters.
    const struct {
        QString text;
        QString folded;
    } cases[] = {
        {u"ÀÂÄàâä"_s, u"aaaaaa"_s},
        {u"ÉÈÊËéèêë"_s, u"eeeeeeee"_s},
        {u"ÎÏîï ÔÖôö"_s, u"iiii oooo"_s},
        {u"ÙÛÜùûü Çç"_s, u"uuuuuu cc"_s},
        {u"Été 2024.JPG"_s, u"ete 2024.jpg"_s},
        {u"áÁñÑœŒìò"_s, u"ááññœœìò"_s},
        {u""_s, u""_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(foldForSearch(c.text), c.folded) << c.text.toStdString();
}

TEST(LibraryQuery, QueryMatchesNameOrTagAsOnePiece)
{
    const LibraryEntry summer = entry(u"/w/Été 2024.md"_s, EntryKind::note);
    const LibraryEntry cafe = entry(u"/w/Cafè"_s, EntryKind::folder);
    const LibraryEntry nino = entry(u"/w/Niño.png"_s, EntryKind::image);
    const LibraryEntry tagged = entry(u"/w/list.json"_s, EntryKind::table, 0, 1, {u"Soldes"_s, u"Promo"_s});
    const LibraryEntry photo = entry(u"/w/IMG_1.JPG"_s, EntryKind::image);
    // The rows hold references, so the entries above must outlive this table. The query is
    // searched as one piece: "2024 ete" does not match "Été 2024", and "soldes promo" does not
    // match across two tags. An empty query matches. The ñ is not folded, so "nino" misses "Niño"
    // while "cafe" finds "Cafè".
    const struct {
        const LibraryEntry &entry;
        QString query;
        bool matches;
    } cases[] = {
        {summer, u"ete"_s, true},
        {summer, u"ÉTÉ"_s, true},
        {summer, u"2024"_s, true},
        {summer, u"2024 ete"_s, false},
        {summer, u"md"_s, false}, // a note's name hides its extension
        {summer, u""_s, true},
        {cafe, u"cafe"_s, true},
        {nino, u"nino"_s, false},
        {nino, u"niño"_s, true},
        {tagged, u"promo"_s, true},
        {tagged, u"list"_s, true},
        {tagged, u"json"_s, false},
        {tagged, u"soldes promo"_s, false},
        {photo, u"jpg"_s, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(entryMatchesQuery(c.entry, c.query), c.matches)
            << c.entry.name.toStdString() << " / " << c.query.toStdString();
}

// The allocation-free matcher must agree with folding the name and searching the folded text.
TEST(LibraryQuery, MatchingAgreesWithFoldingTheWholeName)
{
    // The names mix folded letters with ones that are easy to get wrong: × and ÷ have no case, İ
    // can become longer when lowered, and the emoji takes two UTF-16 units.
    const QStringList names{u"Été à Ÿvoire ÇA.md"_s, u"ÆØÅ ß µ ×÷ Þ.png"_s, u"ŒUVRE İstanbul Ωmega.md"_s,
                            u"emoji 😀 ÉTÉ.jpg"_s, u"PLAIN ascii_Name-01.txt"_s};
    const QStringList extraQueries{u"ÉTÉ"_s, u"çà"_s, u"ÿ"_s, u"þ"_s, u"×"_s, u"zz"_s, u"."_s, u"œuv"_s};
    for (const QString &name : names) {
        // The same name is tried as a note and as an image, because the text searched differs: the
        // note's display name lacks the extension.
        for (const EntryKind kind : {EntryKind::note, EntryKind::image}) {
            const LibraryEntry e = entry(u"/w/"_s + name, kind);
            const QString folded = foldForSearch(e.displayName());
            QStringList queries = extraQueries;
            // Takes the pieces of one to three units from the full name, not from the display
            // name. Some therefore lie in a note's hidden extension, and some cut the emoji in
            // half; both ways of matching must still agree on them.
            for (qsizetype i = 0; i < e.name.size(); ++i)
                for (qsizetype len = 1; len <= 3 && i + len <= e.name.size(); ++len)
                    queries.append(e.name.mid(i, len));
            for (const QString &query : std::as_const(queries))
                EXPECT_EQ(entryMatchesQuery(e, query), folded.contains(foldForSearch(query)))
                    << name.toStdString() << " / " << query.toStdString();
        }
    }
}
