#pragma once

#include <QFont>
#include <QObject>
#include <QQuickTextDocument>
#include <QString>

#include <qqmlintegration.h>

// How a note's text and media show away from the editor (the chat preview): the note's font,
// so that styled letters and emoji draw as they do in the note, its line spacing, and which
// attached paths are videos.
class NoteDisplay : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QFont font READ font CONSTANT)

public:
    using QObject::QObject;

    QFont font() const;
    // Every block of a document just filled spaced at `factor` times the font's line height.
    Q_INVOKABLE void spaceLines(QQuickTextDocument *document, qreal factor) const;
    // By the file name alone: nothing is read.
    Q_INVOKABLE bool isVideo(const QString &path) const;
};
