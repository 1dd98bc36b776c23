/*
 * Checks how a note's text and a list of file paths become clipboard content, first as plain data
 * and then on the system clipboard. NoteClipboard::build sorts the input into items: the first
 * holds the text and the embedded images, and further images and other files follow in items of
 * their own. copyNoteToClipboard places the result and returns how many files went along. The
 * tests that use it need a running QGuiApplication and share its one clipboard, so they first copy
 * what they later compare with.
 */
#include "core/clipboard/note_clipboard.h"

#include "support/await.h"
#include "support/files.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Sample files that vanish with the temporary folder. The folder must be declared first because
// the paths are built from it. The upper-case PNG extension checks that the type is found
// regardless of case, and gone.jpg is never written.
struct Media {
    QTemporaryDir dir;
    QString jpeg = dir.filePath(QStringLiteral("photo.jpg"));
    QString png = dir.filePath(QStringLiteral("pic.PNG"));
    QString brokenGif = dir.filePath(QStringLiteral("broken.gif"));
    QString video = dir.filePath(QStringLiteral("clip one.mp4"));
    QString missing = dir.filePath(QStringLiteral("gone.jpg"));

    Media()
    {
        // Width and height differ so that a swapped size would show in expectPngOf.
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(Qt::red);
        EXPECT_TRUE(image.save(jpeg, "JPEG"));
        EXPECT_TRUE(image.save(png, "PNG"));
        // The bytes begin with a GIF signature but hold no frame, so the file passes as an image
        // by type and still fails to decode.
        EXPECT_TRUE(writeTestFile(brokenGif, "GIF89a not really"));
        EXPECT_TRUE(writeTestFile(video, QByteArray(64, '\x01')));
    }
};

QString uri(const QString &path)
{
    return QUrl::fromLocalFile(path).toString();
}

QStringList types(const ClipboardItem &item)
{
    QStringList list;
    for (const auto &[type, bytes] : item.imageData)
        list << type;
    return list;
}

// The HTML embeds the file's original bytes, not the PNG copy, so the expected text is built from
// the file on disk.
QString imgDiv(const QString &mime, const QString &path)
{
    return "<div><img src=\"data:" + mime + ";base64," + QString::fromLatin1(readTestFile(path).toBase64()) + "\"></div>";
}

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// The PNG version is a decodable copy of the first frame.
void expectPngOf(const QByteArray &png, QSize size)
{
    // Data that isn't a readable PNG gives a null image of size 0 by 0, which fails the comparison
    // below.
    const QImage decoded = QImage::fromData(png, "PNG");
    EXPECT_EQ(decoded.size(), size);
}

} // namespace

TEST(NoteClipboard, ImageAndVideoMakeTwoItems)
{
    Media m;
    const QString text = QStringLiteral("Tsara <b> & \U0001D400\nline 2");
    // The missing file is skipped without an error, so three paths give two placed files.
    const NoteClipboardContent c = NoteClipboard::build(text, {m.jpeg, m.missing, m.video});
    EXPECT_FALSE(c.textOnly);
    EXPECT_EQ(c.filesPlaced, 2);
    ASSERT_EQ(c.items.size(), 2);

    const ClipboardItem &first = c.items[0];
    EXPECT_EQ(first.name, QStringLiteral("photo.jpg"));
    EXPECT_EQ(first.html, "<div>Tsara &lt;b&gt; &amp; \U0001D400<br>line 2</div>" + imgDiv("image/jpeg", m.jpeg));
    EXPECT_TRUE(first.hasPlainText);
    EXPECT_EQ(first.plainText, text);
    // The order matters here: the PNG version comes first, then the untouched JPEG.
    ASSERT_EQ(types(first), (QStringList{"image/png", "image/jpeg"}));
    expectPngOf(first.imageData[0].second, {8, 6});
    EXPECT_EQ(first.imageData[1].second, readTestFile(m.jpeg));
    EXPECT_TRUE(first.fileRefs.isEmpty());

    const ClipboardItem &second = c.items[1];
    EXPECT_EQ(second.name, QStringLiteral("clip one.mp4"));
    EXPECT_TRUE(second.imageData.isEmpty());
    EXPECT_FALSE(second.hasPlainText);
    ASSERT_EQ(second.fileRefs.size(), 1);
    EXPECT_EQ(second.fileRefs[0].fileName, QStringLiteral("clip one.mp4"));
    EXPECT_EQ(second.fileRefs[0].uri, uri(m.video));
}

TEST(NoteClipboard, LoneImageAlsoTravelsAsAFile)
{
    Media m;
    const NoteClipboardContent c = NoteClipboard::build(QString(), {m.png});
    EXPECT_EQ(c.filesPlaced, 1);
    ASSERT_EQ(c.items.size(), 1);
    // Without text there is no HTML at all, not even for the image; the picture travels as image
    // data and as a file reference.
    EXPECT_TRUE(c.items[0].html.isEmpty());
    EXPECT_FALSE(c.items[0].hasPlainText);
    ASSERT_EQ(types(c.items[0]), QStringList{"image/png"});
    // A file that is already PNG is passed on byte for byte instead of being encoded again, and
    // gets no second entry.
    EXPECT_EQ(c.items[0].imageData[0].second, readTestFile(m.png));
    ASSERT_EQ(c.items[0].fileRefs.size(), 1);
    EXPECT_EQ(c.items[0].fileRefs[0].uri, uri(m.png));
}

TEST(NoteClipboard, FurtherImagesGetItemsOfTheirOwn)
{
    Media m;
    const NoteClipboardContent c = NoteClipboard::build(QStringLiteral("x"), {m.png, m.jpeg, m.brokenGif});
    EXPECT_EQ(c.filesPlaced, 3);
    ASSERT_EQ(c.items.size(), 3);
    EXPECT_EQ(c.items[0].html, "<div>x</div>" + imgDiv("image/png", m.png) + imgDiv("image/jpeg", m.jpeg)
                                   + imgDiv("image/gif", m.brokenGif));
    EXPECT_TRUE(c.items[0].fileRefs.isEmpty());
    EXPECT_EQ(c.items[1].name, QStringLiteral("photo.jpg"));
    EXPECT_EQ(types(c.items[1]), (QStringList{"image/png", "image/jpeg"}));
    EXPECT_FALSE(c.items[1].hasPlainText);
    // A frame that cannot be decoded has no PNG version.
    EXPECT_EQ(types(c.items[2]), QStringList{"image/gif"});
}

TEST(NoteClipboard, WithoutImagesTextAndFilesAreSeparateItems)
{
    Media m;
    // A missing file and a folder are both skipped. What is left is text alone, reported by the
    // textOnly flag with an empty item list, so an empty list doesn't mean there is nothing to
    // copy.
    const NoteClipboardContent textOnly = NoteClipboard::build(QStringLiteral("hi"), {m.missing, m.dir.path()});
    EXPECT_TRUE(textOnly.textOnly);
    EXPECT_TRUE(textOnly.items.isEmpty());
    EXPECT_EQ(textOnly.filesPlaced, 0);

    const NoteClipboardContent withFile = NoteClipboard::build(QStringLiteral("hi"), {m.video});
    ASSERT_EQ(withFile.items.size(), 2);
    EXPECT_EQ(withFile.items[0].plainText, QStringLiteral("hi"));
    EXPECT_TRUE(withFile.items[0].name.isEmpty() && withFile.items[0].fileRefs.isEmpty());
    EXPECT_EQ(withFile.items[1].fileRefs.size(), 1);

    EXPECT_EQ(NoteClipboard::build(QString(), {m.video}).items.size(), 1);
}

TEST(NoteClipboard, CopyPutsEveryFormatOnTheSystemClipboard)
{
    Media m;
    QClipboard *clipboard = QGuiApplication::clipboard();
    ASSERT_NE(clipboard, nullptr);
    const QString text = QStringLiteral("Note\n& more");

    EXPECT_EQ(awaitSync(copyNoteToClipboard(text, {m.jpeg, m.video, m.png})), 3);
    const QMimeData *data = clipboard->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(sorted(data->formats()), (QStringList{"application/x-qt-image", "image/jpeg", "image/png", "text/html",
                                                    "text/plain", "text/uri-list"}));
    EXPECT_EQ(data->text(), text);
    EXPECT_TRUE(data->html().startsWith(QStringLiteral("<div>Note<br>&amp; more</div><div><img src=\"data:image/jpeg;base64,")));
    expectPngOf(data->data(QStringLiteral("image/png")), {8, 6});
    EXPECT_EQ(data->data(QStringLiteral("image/jpeg")), readTestFile(m.jpeg));
    EXPECT_EQ(qvariant_cast<QImage>(data->imageData()).size(), QSize(8, 6));
    // The paths were given as JPEG, video, PNG. The first image has no URL because it is in the
    // main item, and the further image comes before the video.
    EXPECT_EQ(data->urls(), (QList<QUrl>{QUrl::fromLocalFile(m.png), QUrl::fromLocalFile(m.video)}));

    EXPECT_EQ(awaitSync(copyNoteToClipboard(QString(), {m.png})), 1);
    // The second copy replaced the clipboard's contents, so the earlier pointer must not be used
    // and is fetched again.
    data = clipboard->mimeData();
    EXPECT_EQ(sorted(data->formats()), (QStringList{"application/x-qt-image", "image/png", "text/uri-list"}));
    EXPECT_EQ(data->data(QStringLiteral("image/png")), readTestFile(m.png));
    EXPECT_EQ(data->urls(), QList<QUrl>{QUrl::fromLocalFile(m.png)});
}

TEST(NoteClipboard, TextAloneReplacesTheClipboard)
{
    Media m;
    QClipboard *clipboard = QGuiApplication::clipboard();
    // An image goes on the clipboard first, so the checks below show that copying text removes the
    // old image and URL.
    ASSERT_EQ(awaitSync(copyNoteToClipboard(QString(), {m.png})), 1);

    // Zero counts files, not success: the text was still copied.
    EXPECT_EQ(awaitSync(copyNoteToClipboard(QStringLiteral("only \U0001D400"), {m.missing})), 0);
    EXPECT_EQ(clipboard->text(), QStringLiteral("only \U0001D400"));
    EXPECT_FALSE(clipboard->mimeData()->hasImage());
    EXPECT_FALSE(clipboard->mimeData()->hasUrls());

    // With neither text nor files the copy still empties the clipboard's text.
    EXPECT_EQ(awaitSync(copyNoteToClipboard(QString(), {})), 0);
    EXPECT_EQ(clipboard->text(), QString());
}
