#include "features/library/domain/library_entry.h"
#include "features/library/data/file_kind.h"

#include "support/await.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(LibraryEntry, KindComesFromTheLowerCasedLastExtension)
{
    // Only the last extension of the last path component counts: "a.tar.png" is an image, but
    // "x.png/readme" and a file named just "png" have no extension. JSON is "other" here because
    // the content is not read. Backslashes separate components too.
    const struct {
        const char *path;
        EntryKind kind;
    } cases[] = {
        {"/w/a.JPG", EntryKind::image},      {"/w/a.heic", EntryKind::image},
        {"/w/a.ico", EntryKind::image},      {"/w/a.tar.png", EntryKind::image},
        {"/w/a.MKV", EntryKind::video},      {"/w/a.m4v", EntryKind::video},
        {"/w/a.md", EntryKind::note},        {"/w/a.Markdown", EntryKind::note},
        {"/w/a.txt", EntryKind::note},       {"/w/a.json", EntryKind::other},
        {"/w/a.pdf", EntryKind::other},      {"/w/png", EntryKind::other},
        {"/w/x.png/readme", EntryKind::other}, {"C:\\w\\a.mov", EntryKind::video},
    };
    for (const auto &c : cases)
        EXPECT_EQ(kindForFile(QString::fromUtf8(c.path)), c.kind) << c.path;
}

TEST(LibraryEntry, FixedExtensionSets)
{
    EXPECT_TRUE(isCleanableDocument(QStringLiteral("/a/b.PDF")));
    EXPECT_FALSE(isCleanableDocument(QStringLiteral("/a/b.jpg")));
    for (const char *name : {"/a/devis.DOCX", "/a/b.xlsx", "/a/b.pptx", "/a/b.odt", "/a/b.ods", "/a/b.odp", "/a/b.epub"})
        EXPECT_TRUE(isCleanableDocument(QString::fromLatin1(name))) << name;
    EXPECT_FALSE(isCleanableDocument(QStringLiteral("/a/archive.zip")));
    for (const char *ext : {"jpg", "jpeg", "png", "webp", "gif", "BMP"})
        EXPECT_TRUE(canRenderThumbnail(QStringLiteral("/a/b.") + QString::fromLatin1(ext))) << ext;
    for (const char *ext : {"heic", "svg", "tiff", "avif", "ico", "mp4"})
        EXPECT_FALSE(canRenderThumbnail(QStringLiteral("/a/b.") + QString::fromLatin1(ext))) << ext;
    EXPECT_TRUE(awaitSync(isAcceptedImportFile(QStringLiteral("/a/anything.bin"))));
}

TEST(LibraryEntry, DisplayNameHidesExtensionOfNotesAndTablesOnlyAndIdentityIsThePath)
{
    // One extension is removed, so "Idea.v2.md" shows as "Idea.v2". A folder keeps everything
    // after its dot.
    LibraryEntry note{QStringLiteral("/w/Idea.v2.md"), QStringLiteral("Idea.v2.md"), EntryKind::note};
    LibraryEntry table{QStringLiteral("/w/Prix.json"), QStringLiteral("Prix.json"), EntryKind::table};
    LibraryEntry image{QStringLiteral("/w/p.jpg"), QStringLiteral("p.jpg"), EntryKind::image};
    LibraryEntry folder{QStringLiteral("/w/a.b"), QStringLiteral("a.b"), EntryKind::folder};
    EXPECT_EQ(note.displayName(), QStringLiteral("Idea.v2"));
    EXPECT_EQ(table.displayName(), QStringLiteral("Prix"));
    EXPECT_EQ(image.displayName(), QStringLiteral("p.jpg"));
    EXPECT_EQ(folder.displayName(), QStringLiteral("a.b"));

    const LibraryEntry changed = note.copyWith(true, QStringList{QStringLiteral("x")});
    EXPECT_TRUE(changed.favorite);
    // Equality and hash use the path alone, so a copy with another favorite flag and tags still
    // finds its entry in a set or hash.
    EXPECT_EQ(changed, note);
    EXPECT_EQ(qHash(changed), qHash(note));
    EXPECT_FALSE(note == image);
}

TEST(LibraryEntry, SanitizeFileName)
{
    // This character takes two UTF-16 units, so it can straddle the length limit.
    const QString emoji = QStringLiteral("\U0001F600");
    const QString letters130 = QString(130, u'a');
    // The pair sits at units 120 and 121. A cut at 120 would leave half a character, so the whole
    // pair goes and 119 units remain.
    const QString emojiAt120 = QString(119, u'b') + emoji + QStringLiteral("tail");
    // The order of the steps shows in the long cases. A run of leading dots becomes one "_" before
    // the cut at 120, so all 30 x survive after 100 dots. Trailing spaces are trimmed again after
    // the cut: "x" and 119 spaces shrink to "x". Device names are matched in any case on the part
    // before the first dot, without its trailing space, so "COM1 .txt" gets a prefix and "COM10"
    // does not.
    const struct {
        QString in;
        QString out;
    } cases[] = {
        {QStringLiteral("a/b\\c:d*e?f\"g<h>i|j"), QStringLiteral("a_b_c_d_e_f_g_h_i_j")},
        {QStringLiteral("tab\there\x7f"), QStringLiteral("tab_here_")},
        {QStringLiteral("   "), QStringLiteral("Sans titre")},
        {QString(), QStringLiteral("Sans titre")},
        {QStringLiteral("..."), QStringLiteral("_")},
        {QStringLiteral("..hidden"), QStringLiteral("_hidden")},
        {QStringLiteral("a. . ."), QStringLiteral("a")},
        {QStringLiteral("  Idée 🎉  "), QStringLiteral("Idée 🎉")},
        {QStringLiteral("con"), QStringLiteral("_con")},
        {QStringLiteral("aux.report"), QStringLiteral("_aux.report")},
        {QStringLiteral("Lpt9"), QStringLiteral("_Lpt9")},
        {QStringLiteral("COM1 .txt"), QStringLiteral("_COM1 .txt")},
        {QStringLiteral("COM10"), QStringLiteral("COM10")},
        {QStringLiteral("console"), QStringLiteral("console")},
        {letters130, QString(120, u'a')},
        {emojiAt120, QString(119, u'b')},
        {QString(119, u'c') + emoji, QString(119, u'c')},
        {QString(118, u'd') + emoji, QString(118, u'd') + emoji},
        {QString(100, u'.') + QString(30, u'x'), QStringLiteral("_") + QString(30, u'x')},
        {QStringLiteral("x") + QString(130, u' ') + QStringLiteral("y"), QStringLiteral("x")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(sanitizeFileName(c.in), c.out) << c.in.toStdString();
}

TEST(LibraryEntry, KindForFilePathReadsJsonContent)
{
    QTemporaryDir dir;
    const auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    // The upper-case extension must still lead to the content being read.
    const QString table = write(QStringLiteral("t.JSON"),
                                R"({"type":"tolvane.table","version":1,"columns":[{"id":"a","title":"A"}],"rows":[]})");
    const QString plain = write(QStringLiteral("p.json"), R"({"a":1})");
    EXPECT_EQ(awaitSync(kindForFilePath(table)), EntryKind::table);
    EXPECT_EQ(awaitSync(kindForFilePath(plain)), EntryKind::other);
    // An unreadable JSON file counts as "other" without an error, while the note below is
    // recognised by its name though no such file exists.
    EXPECT_EQ(awaitSync(kindForFilePath(dir.filePath(QStringLiteral("missing.json")))), EntryKind::other);
    EXPECT_EQ(awaitSync(kindForFilePath(dir.filePath(QStringLiteral("missing.md")))), EntryKind::note);
}
