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
    property string glyph
    property int iconSize: 48
    readonly property bool decoded: picture.status === Image.Ready

    color: AppTheme.surfaceContainer
    clip: true

    Image {
        id: picture
        anchors.fill: parent
        visible: thumb.decoded
        source: thumb.thumbnail ? App.fileUrl(thumb.path) : ""
        sourceSize.width: thumb.decodeWidth
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        cache: false
    }
    AppIcon {
        anchors.centerIn: parent
        visible: !thumb.decoded
        glyph: thumb.thumbnail && picture.status === Image.Error ? "broken_image" : thumb.glyph
        size: thumb.iconSize
        color: AppTheme.onSurfaceVariant
    }
}
