import QtQuick
import Tolvane

// An image drawn from its file, cropped to fill; anything else, or an image that does not
// decode, shows its kind's icon on a plain background.
Rectangle {
    id: thumb
    property string kind
    property string path
    property bool thumbnail
    property int decodeWidth: 800
    // The file's modification time: a changed file gets a new cache entry.
    property date modified
    property string glyph
    property int iconSize: 48
    // The colour behind the thumbnail, which rounds a picture's corners when `radius` is set.
    property color cornerColor: AppTheme.surface
    readonly property bool decoded: picture.status === Image.Ready

    color: AppTheme.surfaceContainer
    clip: true

    Image {
        id: picture
        anchors.fill: parent
        visible: thumb.decoded
        // Decoded pictures stay in the shared cache, keyed by file, version and width, so that
        // scrolling back does not decode again. The query only versions the key.
        source: thumb.thumbnail ? App.fileUrl(thumb.path) + "?v=" + thumb.modified.getTime() : ""
        sourceSize.width: thumb.decodeWidth
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        cache: true
        // Photos stand the way the camera held them.
        autoTransform: true
    }
    // Clipping is rectangular: the picture's corners are covered instead.
    RoundedCorners {
        anchors.fill: parent
        visible: thumb.decoded && thumb.radius > 0
        radius: thumb.radius
        color: thumb.cornerColor
    }
    AppIcon {
        anchors.centerIn: parent
        visible: !thumb.decoded
        glyph: thumb.thumbnail && picture.status === Image.Error ? "broken_image" : thumb.glyph
        size: thumb.iconSize
        color: AppTheme.onSurfaceVariant
    }
}
