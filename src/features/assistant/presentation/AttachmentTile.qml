import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tolvane

// A file going with a message: its thumbnail or kind icon, its name, and a remove button when
// the message is still being written.
Rectangle {
    id: tile
    required property string path
    required property string name
    required property bool drawable
    required property string kind
    property bool removable: false
    signal removeClicked()

    objectName: "attachmentTile"
    implicitWidth: 168
    implicitHeight: 60
    radius: 12
    color: AppTheme.surfaceContainerHighest
    Accessible.role: Accessible.StaticText
    Accessible.name: tile.name

    HoverHandler { id: hover }
    ToolTip.visible: hover.hovered
    ToolTip.text: tile.path
    ToolTip.delay: 600

    RowLayout {
        anchors.fill: parent
        anchors.margins: 6
        spacing: 8
        Rectangle {
            Layout.preferredWidth: 48
            Layout.preferredHeight: 48
            radius: 8
            color: AppTheme.surfaceContainer
            clip: true
            Image {
                id: thumb
                anchors.fill: parent
                visible: tile.drawable && status === Image.Ready
                source: tile.drawable ? App.fileUrl(tile.path) : ""
                sourceSize: Qt.size(144, 144)
                fillMode: Image.PreserveAspectCrop
                asynchronous: true
                autoTransform: true
            }
            AppIcon {
                anchors.centerIn: parent
                visible: !thumb.visible
                size: 24
                color: AppTheme.onSurfaceVariant
                glyph: tile.kind === "image" ? "image" : tile.kind === "video" ? "videocam"
                     : tile.kind === "note" ? "note" : tile.kind === "table" ? "table" : "file"
            }
        }
        Label {
            Layout.fillWidth: true
            text: tile.name
            wrapMode: Text.WrapAnywhere
            maximumLineCount: 2
            elide: Text.ElideRight
            font.pixelSize: 12
            color: AppTheme.onSurface
        }
        ToolButton {
            objectName: "removeAttachment"
            visible: tile.removable
            Layout.preferredWidth: 32
            Layout.preferredHeight: 32
            icon.source: "qrc:/qt/qml/Tolvane/app/icons/close.svg"
            icon.width: 16
            icon.height: 16
            icon.color: AppTheme.onSurfaceVariant
            Accessible.name: App.strings.removeFromList
            ToolTip.visible: hovered
            ToolTip.text: App.strings.removeFromList
            onClicked: tile.removeClicked()
        }
    }
}
