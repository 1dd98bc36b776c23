/*
 * Runs the metadata store against a JSON file in a temporary folder and compares both the exact
 * bytes on disk and the values read back. Setters are asynchronous, so a test waits with awaitSync
 * before it looks at the result; one test instead starts three changes together to check that none
 * is lost. A change reads the file, alters the map and writes it again, so tests can plant their
 * own file contents between two calls.
 */
#include "features/library/data/metadata_store.h"

#include "support/await.h"
#include "support/files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {


// The members are initialised in declaration order and build on one another: folder, then its
// path, then the store on that path. Notes are never created on disk, so the store is given paths
// of files that don't exist.
struct Fixture {
    QTemporaryDir dir;
    QString root = dir.path();
    std::shared_ptr<MetadataStore> store = std::make_shared<MetadataStore>(root);
    QString at(const QString &rel) const { return QDir(root).filePath(rel); }
};

} // namespace

TEST(MetadataStore, KeysAreRootRelativeWithSlashes)
{
    MetadataStore store(QStringLiteral("/w/root"));
    EXPECT_EQ(store.relKey(QStringLiteral("/w/root/Clients/Ana/brief.md")), QStringLiteral("Clients/Ana/brief.md"));
    EXPECT_EQ(store.relKey(QStringLiteral("/w/root")), QStringLiteral("."));
    EXPECT_EQ(store.relKey(QStringLiteral("/w/root/")), QStringLiteral("."));
    // Backslashes count as separators on every platform, so a path spelled either way gets the
    // same key.
    EXPECT_EQ(store.relKey(QStringLiteral("/w/root\\Clients\\a.md")), QStringLiteral("Clients/a.md"));
    EXPECT_EQ(MetadataStore::relKeyFor(QStringLiteral("/w/root/"), QStringLiteral("/w/root/x.md")), QStringLiteral("x.md"));
}

TEST(MetadataStore, EmptyMetadataLeavesNoMemberInTheFile)
{
    Fixture f;
    const QString note = f.at(QStringLiteral("a.md"));
    awaitSync(f.store->setFavorite(note, true));
    awaitSync(f.store->setTags(f.at(QStringLiteral("b.md")), {QStringLiteral("x"), QStringLiteral("y")}));
    // This fixes the format: compact, keys in sorted order, favorite and tags written even at
    // their defaults, and noteSeparator left out while unset.
    EXPECT_EQ(readTestFile(f.store->filePath()),
              QByteArray(R"({"a.md":{"favorite":true,"tags":[]},"b.md":{"favorite":false,"tags":["x","y"]}})"));

    // Resetting the last field that was set drops the whole entry; the file itself stays and holds
    // an empty object.
    awaitSync(f.store->setFavorite(note, false));
    awaitSync(f.store->setTags(f.at(QStringLiteral("b.md")), {}));
    EXPECT_EQ(readTestFile(f.store->filePath()), QByteArray("{}"));
    EXPECT_EQ(awaitSync(f.store->get(note)), EntryMeta{});
}

TEST(MetadataStore, SeparatorIsNormalisedAndBlankRemovesIt)
{
    Fixture f;
    const QString note = f.at(QStringLiteral("n.md"));
    // The argument holds the four characters backslash, n, backslash, n. The store turns them into
    // two real line breaks, which JSON escapes again on disk.
    awaitSync(f.store->setNoteSeparator(note, QStringLiteral("\\n\\n")));
    EXPECT_EQ(awaitSync(f.store->get(note)).noteSeparator, QStringLiteral("\n\n"));
    EXPECT_EQ(readTestFile(f.store->filePath()), QByteArray(R"({"n.md":{"favorite":false,"tags":[],"noteSeparator":"\n\n"}})"));
    awaitSync(f.store->setFavorite(note, true));
    awaitSync(f.store->setNoteSeparator(note, QStringLiteral("   ")));
    EXPECT_EQ(awaitSync(f.store->get(note)), EntryMeta{true});
}

TEST(MetadataStore, MoveReKeysTheEntryAndItsContentsOnly)
{
    Fixture f;
    // Tagging an entry with its old key shows after the move where it came from. AB/z.md starts
    // with the same letter but lies outside folder A, so it must stay put.
    for (const char *key : {"A", "A/x.md", "A/sub/y.png", "AB/z.md"})
        awaitSync(f.store->setTags(f.at(QString::fromLatin1(key)), {QString::fromLatin1(key)}));
    awaitSync(f.store->setFavorite(f.at(QStringLiteral("B/x.md")), true));  // replaced by A/x.md
    awaitSync(f.store->move(f.at(QStringLiteral("A")), f.at(QStringLiteral("B"))));
    const MetadataMap map = awaitSync(f.store->load());
    QStringList keys = map.keys();
    keys.sort();
    EXPECT_EQ(keys, (QStringList{"AB/z.md", "B", "B/sub/y.png", "B/x.md"}));
    EXPECT_EQ(map.value(QStringLiteral("B/sub/y.png")).tags, QStringList{"A/sub/y.png"});
    // The moved entry replaces the one at the target as a whole: favorite is false, not merged
    // from the old B/x.md.
    EXPECT_EQ(map.value(QStringLiteral("B/x.md")), (EntryMeta{false, {"A/x.md"}}));
}

TEST(MetadataStore, ReadingIsLenientPerMember)
{
    Fixture f;
    // A wrong type costs just that value: 1 isn't taken as true, the tags array keeps its two
    // strings, and the numeric separator is ignored. Member c is no object and is dropped.
    ASSERT_TRUE(writeTestFile(f.store->filePath(), R"({"a":{"favorite":1,"tags":["t",2,null,"u"]},"b":{"favorite":true,"noteSeparator":7},
        "c":"not an object","d":{"noteSeparator":" -- "},"e":{"favorite":true,"tags":[]}})"));
    const MetadataMap map = awaitSync(f.store->load());
    EXPECT_EQ(map.keys(), (QStringList{"a", "b", "d", "e"}));
    EXPECT_EQ(map.value(QStringLiteral("a")), (EntryMeta{false, {"t", "u"}}));
    EXPECT_EQ(map.value(QStringLiteral("b")), EntryMeta{true});
    EXPECT_EQ(map.value(QStringLiteral("d")).noteSeparator, QStringLiteral("--"));
}

TEST(MetadataStore, DamagedFileReadsEmptyAndIsKeptOnceBeforeBeingReplaced)
{
    // The last two cases are valid JSON, but tags is not an array. That makes the whole file count
    // as damaged, even the well-formed entry beside the bad one, unlike a stray element inside an
    // array.
    const QByteArray damaged[] = {
        "{not json",
        R"(["a"])",
        R"({"a":{"favorite":true,"tags":["keep"]},"b":{"tags":"x"}})",
        R"({"a":{"tags":null}})",
    };
    for (const QByteArray &bytes : damaged) {
        Fixture f;
        ASSERT_TRUE(writeTestFile(f.store->filePath(), bytes));
        EXPECT_TRUE(awaitSync(f.store->load()).isEmpty()) << bytes.toStdString();
        // Reading alone changes nothing on disk.
        EXPECT_FALSE(QFile::exists(f.store->corruptCopyPath()));

        awaitSync(f.store->setFavorite(f.at(QStringLiteral("n.md")), true));
        EXPECT_EQ(readTestFile(f.store->corruptCopyPath()), bytes);
        EXPECT_EQ(readTestFile(f.store->filePath()), QByteArray(R"({"n.md":{"favorite":true,"tags":[]}})"));

        // A later damage never overwrites the first copy.
        ASSERT_TRUE(writeTestFile(f.store->filePath(), "[]"));
        awaitSync(f.store->setFavorite(f.at(QStringLiteral("m.md")), true));
        EXPECT_EQ(readTestFile(f.store->corruptCopyPath()), bytes);
    }
}

TEST(MetadataStore, UnchangedMapIsNotRewrittenAndQuickChangesAllLand)
{
    Fixture f;
    const QString note = f.at(QStringLiteral("n.md"));
    awaitSync(f.store->setFavorite(note, true));
    // Same content, other spelling: a change that changes nothing leaves the file as it is.
    const QByteArray spaced = R"({ "n.md" : { "favorite" : true, "tags" : [ ] } })";
    ASSERT_TRUE(writeTestFile(f.store->filePath(), spaced));
    awaitSync(f.store->setFavorite(note, true));
    awaitSync(f.store->setTags(note, {}));
    // A rewrite would have produced the compact form, so the surviving spaces prove that neither
    // call wrote.
    EXPECT_EQ(readTestFile(f.store->filePath()), spaced);

    // Started together: each change reads what the one before it wrote.
    auto a = f.store->setFavorite(note, false);
    auto b = f.store->setTags(note, {QStringLiteral("t")});
    auto c = f.store->setNoteSeparator(note, QStringLiteral("##"));
    awaitSync(std::move(a));
    awaitSync(std::move(b));
    awaitSync(std::move(c));
    // Had the three changes started from the same map, the last write would have lost the other
    // two.
    EXPECT_EQ(awaitSync(f.store->get(note)), (EntryMeta{false, {"t"}, QStringLiteral("##")}));
}

TEST(MetadataStore, StoredSeparatorsReadBackUnchanged)
{
    Fixture f;
    const struct {
        const char *typed;
        const char *stored;
    } cases[] = {{"\\n\\n", "\n\n"}, {"\\n---\\n", "\n---\n"}, {" ~~ ", "~~"}, {"a\\nb", "a\nb"}};
    for (const auto &c : cases) {
        const QString note = f.at(QString::fromUtf8(c.typed) + QStringLiteral(".md"));
        awaitSync(f.store->setNoteSeparator(note, QString::fromUtf8(c.typed)));
        EXPECT_EQ(awaitSync(f.store->get(note)).noteSeparator, QString::fromUtf8(c.stored)) << c.typed;
    }
    // Hand-written values without a line break are still normalised when read.
    ASSERT_TRUE(writeTestFile(f.store->filePath(), R"({"x":{"noteSeparator":"  --\\n  "},"y":{"noteSeparator":"   "}})"));
    const MetadataMap map = awaitSync(f.store->load());
    // The JSON holds an escaped backslash followed by n, so parsing yields two characters and
    // normalising then makes the line break.
    EXPECT_EQ(map.value(QStringLiteral("x")).noteSeparator, QStringLiteral("--\n"));
    EXPECT_EQ(map.value(QStringLiteral("y")).noteSeparator, std::nullopt);
}
