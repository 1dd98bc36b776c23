/*
 * Puts a note's text and media files on the clipboard. build() reads the files and arranges them
 * as a list of items, with images as data and other files as references; toMimeData() then
 * flattens the items into the single set of formats that Qt's clipboard can hold.
 * copyNoteToClipboard() joins the two: it runs build() on a worker thread, as reading and
 * re-encoding images can be slow, and touches the clipboard after that has finished.
 */
#include "core/clipboard/note_clipboard.h"

#include "core/errors.h"

#include <QBuffer>
#include <QClipboard>
#include <QCoroFuture>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QMimeData>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

namespace NoteClipboard {
namespace {

// imageDataOf() files the PNG version under this name and toMimeData() looks it up again. For a
// PNG file, "image/" plus its format gives the same text.
const QString kPngMime = QStringLiteral("image/png");
// Qt's own name for a QImage inside mime data, the one hasImage() and imageData() ask for.
const QString kQtImageMime = QStringLiteral("application/x-qt-image");

// The clipboard image format of a lower-cased extension; empty for files that are not images.
QString imageFormatOf(const QString &extension)
{
    // The result is later appended to "image/", which is why jpg becomes jpeg and tif becomes
    // tiff.
    if (extension == u"png") return QStringLiteral("png");
    if (extension == u"jpg" || extension == u"jpeg") return QStringLiteral("jpeg");
    if (extension == u"gif") return QStringLiteral("gif");
    if (extension == u"webp") return QStringLiteral("webp");
    if (extension == u"bmp") return QStringLiteral("bmp");
    if (extension == u"tif" || extension == u"tiff") return QStringLiteral("tiff");
    return {};
}

// The MIME type the HTML version names, from the file's extension.
QString htmlMimeOf(const QString &fileName)
{
    const QString extension = QFileInfo(fileName).suffix().toLower();
    if (extension == u"png") return QStringLiteral("image/png");
    if (extension == u"gif") return QStringLiteral("image/gif");
    if (extension == u"webp") return QStringLiteral("image/webp");
    if (extension == u"bmp") return QStringLiteral("image/bmp");
    if (extension == u"tif" || extension == u"tiff") return QStringLiteral("image/tiff");
    // Reached for jpg and jpeg alone, as build() admits no image with an extension unknown to
    // imageFormatOf().
    return QStringLiteral("image/jpeg");
}

// The URL is kept as text; toMimeData() parses it back into a QUrl.
ClipboardFileRef fileRefOf(const QFileInfo &info)
{
    return {info.fileName(), QUrl::fromLocalFile(info.absoluteFilePath()).toString()};
}

// The first frame re-encoded as PNG; empty when it cannot be decoded.
QByteArray pngVersion(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // No format is named, so the reader goes by the bytes and a wrong extension does no harm here.
    // It reads from `buffer`, which has to outlive it.
    QImageReader reader(&buffer);
    const QImage frame = reader.read();
    if (frame.isNull())
        return {};
    QByteArray png;
    QBuffer out(&png);
    out.open(QIODevice::WriteOnly);
    return frame.save(&out, "PNG") ? png : QByteArray();
}

// Lists the PNG version before the original bytes: a JPEG gives image/png and image/jpeg, a PNG
// gives one entry, and an image that can't be decoded gives its own type alone.
QList<std::pair<QString, QByteArray>> imageDataOf(const ClipboardImage &image)
{
    QList<std::pair<QString, QByteArray>> data;
    if (image.format != u"png") {
        const QByteArray png = pngVersion(image.bytes);
        if (!png.isEmpty())
            data.append({kPngMime, png});
    }
    data.append({QStringLiteral("image/") + image.format, image.bytes});
    return data;
}

QString htmlOf(const QString &text, const QList<ClipboardImage> &images)
{
    QString html;
    if (!text.isEmpty()) {
        // The ampersand goes first, or it would hit the entities made by the later steps: "a<b"
        // becomes "a&lt;b" and not "a&amp;lt;b". Line breaks come last so that the <br> tags are
        // not escaped.
        QString escaped = text;
        escaped.replace(u'&', QStringLiteral("&amp;"))
            .replace(u'<', QStringLiteral("&lt;"))
            .replace(u'>', QStringLiteral("&gt;"))
            .replace(u'\n', QStringLiteral("<br>"));
        html = QStringLiteral("<div>") + escaped + QStringLiteral("</div>");
    }
    // The images travel inside the HTML as base64, four characters for every three bytes, so
    // 3,000,000 bytes add 4,000,000 characters.
    for (const ClipboardImage &image : images)
        html += QStringLiteral("<div><img src=\"data:") + htmlMimeOf(image.fileName) + QStringLiteral(";base64,")
            + QString::fromLatin1(image.bytes.toBase64()) + QStringLiteral("\"></div>");
    return html;
}

// Offers the first image as a QImage too, which the Windows clipboard needs for its bitmap
// formats; decoded only when a reader asks for it.
class NoteMimeData : public QMimeData {
public:
    // `png` is the PNG version of the first image; when empty, the class behaves like a plain
    // QMimeData.
    explicit NoteMimeData(QByteArray png) : _png(std::move(png)) {}

    // formats(), hasFormat() and retrieveData() have to agree on the extra format, since readers
    // may ask through any of them.
    QStringList formats() const override
    {
        QStringList list = QMimeData::formats();
        if (!_png.isEmpty())
            list << kQtImageMime;
        return list;
    }
    bool hasFormat(const QString &mimeType) const override
    {
        return (mimeType == kQtImageMime && !_png.isEmpty()) || QMimeData::hasFormat(mimeType);
    }

protected:
    QVariant retrieveData(const QString &mimeType, QMetaType type) const override
    {
        // Decodes anew at each request and keeps no QImage in between.
        if (mimeType == kQtImageMime && !_png.isEmpty())
            return QImage::fromData(_png, "PNG");
        return QMimeData::retrieveData(mimeType, type);
    }

private:
    QByteArray _png;
};

} // namespace

// Runs on a worker thread, so it must not touch the clipboard or other GUI objects. Items come in
// a fixed order: the text with the first image, the further images, then the other files.
NoteClipboardContent build(const QString &text, const QStringList &mediaPaths)
{
    QList<ClipboardImage> images;
    QList<ClipboardFileRef> fileRefs;
    for (const QString &path : mediaPaths) {
        const QFileInfo info(path);
        // Missing files, folders and unreadable files are left out without an error, and
        // filesPlaced doesn't count them.
        if (!info.isFile() || !info.isReadable())
            continue;
        const QString format = imageFormatOf(info.suffix().toLower());
        if (format.isEmpty()) {
            fileRefs.append(fileRefOf(info));
            continue;
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QByteArray bytes = file.readAll();
        // readAll() returns what it got before an error, so this check keeps a half-read image off
        // the clipboard.
        if (file.error() != QFileDevice::NoError)
            continue;
        images.append({std::move(bytes), format, info.fileName(), info.absoluteFilePath()});
    }

    NoteClipboardContent content;
    content.text = text;
    // No path gave anything usable: the content carries just the text and no items.
    if (images.isEmpty() && fileRefs.isEmpty())
        return content;
    content.textOnly = false;

    // The text and the first image share one item, so a reader can choose between plain text, HTML
    // with all the images, and the picture.
    if (!images.isEmpty()) {
        const ClipboardImage &first = images.first();
        ClipboardItem item;
        item.name = first.fileName;
        item.imagePath = first.path;
        if (!text.isEmpty()) {
            item.html = htmlOf(text, images);
            item.plainText = text;
            item.hasPlainText = true;
        }
        item.imageData = imageDataOf(first);
        // A lone image is offered as a file as well as picture data. Next to other media, the
        // first image goes as data and inside the HTML, not as a file.
        if (images.size() == 1 && fileRefs.isEmpty())
            item.fileRefs.append(fileRefOf(QFileInfo(first.path)));
        content.items.append(item);
    } else if (!text.isEmpty()) {
        // Without images the text gets an item of its own, ahead of the files.
        ClipboardItem item;
        item.plainText = text;
        item.hasPlainText = true;
        content.items.append(item);
    }
    // Starts at 1 because the first image is already in the first item.
    for (qsizetype i = 1; i < images.size(); ++i) {
        ClipboardItem item;
        item.name = images[i].fileName;
        item.imagePath = images[i].path;
        item.imageData = imageDataOf(images[i]);
        content.items.append(item);
    }
    for (const ClipboardFileRef &ref : fileRefs) {
        ClipboardItem item;
        item.name = ref.fileName;
        item.fileRefs.append(ref);
        content.items.append(item);
    }
    // Counts files, not items: a text with one PDF makes two items but gives 1.
    content.filesPlaced = int(images.size() + fileRefs.size());
    return content;
}

// Qt's clipboard holds one set of formats, so the items are flattened: the first text, HTML and
// image data found (the first image: its PNG version under image/png, its own bytes under its
// own type), and under text/uri-list every file reference plus the files of the further images,
// which cannot be items of their own.
std::unique_ptr<QMimeData> toMimeData(const NoteClipboardContent &content)
{
    if (content.textOnly) {
        auto mime = std::make_unique<QMimeData>();
        mime->setText(content.text);
        return mime;
    }

    // Points into content.items, and the loop below recognizes the item by its address; both loops
    // must therefore go over references, not copies.
    const ClipboardItem *firstImage = nullptr;
    for (const ClipboardItem &item : content.items)
        if (!item.imageData.isEmpty()) {
            firstImage = &item;
            break;
        }
    // Stays empty when the first image is not a PNG and could not be decoded; no QImage is offered
    // then.
    QByteArray png;
    if (firstImage)
        for (const auto &[type, bytes] : firstImage->imageData)
            if (type == kPngMime) {
                png = bytes;
                break;
            }

    auto mime = std::make_unique<NoteMimeData>(png);
    bool textSet = false;
    bool htmlSet = false;
    QList<QUrl> urls;
    // For a text with a.jpg, b.png and c.pdf this gives plain text, HTML, image/png and image/jpeg
    // from a.jpg, and a URL list of b.png and c.pdf.
    for (const ClipboardItem &item : content.items) {
        if (item.hasPlainText && !textSet) {
            mime->setText(item.plainText);
            textSet = true;
        }
        if (!item.html.isEmpty() && !htmlSet) {
            mime->setHtml(item.html);
            htmlSet = true;
        }
        if (&item == firstImage) {
            for (const auto &[type, bytes] : item.imageData)
                mime->setData(type, bytes);
        } else if (!item.imagePath.isEmpty()) {
            // A second image would overwrite the data of the first under the same type, so it goes
            // in as a file URL.
            urls.append(QUrl::fromLocalFile(item.imagePath));
        }
        for (const ClipboardFileRef &ref : item.fileRefs)
            urls.append(QUrl(ref.uri));
    }
    // Without this check, an empty list could announce files where there are none.
    if (!urls.isEmpty())
        mime->setUrls(urls);
    return mime;
}

} // namespace NoteClipboard

// Text and paths are taken by value because the coroutine outlives the caller's arguments. A
// clipboard passed in must live until the task ends; null means the application's own.
QCoro::Task<int> copyNoteToClipboard(QString text, QStringList mediaPaths, QClipboard *clipboard)
{
    QFuture<NoteClipboardContent> building = QtConcurrent::run(&NoteClipboard::build, text, mediaPaths);
    // Suspends without blocking the calling thread, which should be the GUI thread, since the
    // clipboard is used from here on.
    const NoteClipboardContent content = co_await building;
    if (!clipboard)
        clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        throw AppError(AppError::Kind::unavailable, QStringLiteral("Presse-papiers indisponible."));
    // The clipboard takes ownership of the mime data, hence release(). Until this line the
    // previous clipboard content is untouched, so an earlier failure loses nothing.
    clipboard->setMimeData(NoteClipboard::toMimeData(content).release());
    // Zero when only text was placed.
    co_return content.filesPlaced;
}
