#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class QClipboard;
class QMimeData;

// What a note puts on the clipboard, item by item, before it becomes the platform's formats.
struct ClipboardImage {
    QByteArray bytes;
    QString format;    // "png", "jpeg", "gif", "webp", "bmp" or "tiff"
    QString fileName;
    QString path;
};

struct ClipboardFileRef {
    QString fileName;
    QString uri;       // file:// URI
};

struct ClipboardItem {
    QString name;                      // the file the item is named after; empty for text alone
    QString imagePath;                 // the image file the item's image data comes from
    QString html;                      // empty when absent
    QString plainText;                 // empty when absent
    bool hasPlainText = false;
    // Image representations in order: a PNG version first for non-PNG images, then the image in
    // its own format. Each pair is (MIME type, bytes).
    QList<std::pair<QString, QByteArray>> imageData;
    QList<ClipboardFileRef> fileRefs;
};

struct NoteClipboardContent {
    // Set when only text goes to the clipboard.
    bool textOnly = true;
    QString text;
    QList<ClipboardItem> items;
    int filesPlaced = 0;
};

namespace NoteClipboard {

// Reads the media files (skipping missing and unreadable ones) and lays out the items.
// Blocking: run it on a worker.
NoteClipboardContent build(const QString &text, const QStringList &mediaPaths);

// The items as one QMimeData (Qt's clipboard holds one set of formats).
std::unique_ptr<QMimeData> toMimeData(const NoteClipboardContent &content);

} // namespace NoteClipboard

// Puts the note's text and files on the clipboard (the application's clipboard when none is
// given); returns the number of files placed. A clipboard failure throws.
QCoro::Task<int> copyNoteToClipboard(QString text, QStringList mediaPaths, QClipboard *clipboard = nullptr);
