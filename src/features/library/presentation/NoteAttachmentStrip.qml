import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tolvane

// The note's attachments side by side: a thumbnail per link, a border and a check mark when
// selected, and its actions below.
ListView {
    id: strip
    // NoteEditor.attachments.
    property var items: []
    readonly property bool selecting: items.some(item => item.selected)
    signal toggleRequested(string path)
    signal copyRequested(string path)
    signal deleteRequested(string path)

    implicitHeight: 132
    orientation: ListView.Horizontal
    spacing: 8
    clip: true
    model: items
    delegate: Item {
        id: tile
        required property var modelData
        required property int index
        objectName: "attachmentTile"
        width: 104
        height: strip.height

        Rectangle {
            id: frame
            x: 4
            width: 96
            height: 96
            radius: 10
            color: AppTheme.surfaceContainer
            clip: true
            EntryThumbnail {
                anchors.fill: parent
                anchors.margins: 2
                radius: 8
                cornerColor: AppTheme.surfaceContainer
                kind: tile.modelData.video ? "video" : "image"
                path: tile.modelData.path
                thumbnail: !tile.modelData.video
                decodeWidth: 200
                glyph: tile.modelData.video ? "videocam" : "image"
                iconSize: 36
            }
            Rectangle {
                anchors.fill: parent
                radius: 10
                color: "transparent"
                border.width: 2
                border.color: tile.modelData.selected ? AppTheme.primary : "transparent"
            }
            Rectangle {
                objectName: "attachmentCheck"
                visible: tile.modelData.selected
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: 4
                width: 22
                height: 22
                radius: 11
                color: AppTheme.primary
                AppIcon { anchors.centerIn: parent; glyph: "check"; size: 16; color: AppTheme.onPrimary }
            }
            TapHandler {
                // Opening comes with the media viewer; until then a tap selects once selecting.
                onTapped: if (strip.selecting) strip.toggleRequested(tile.modelData.path)
                onLongPressed: strip.toggleRequested(tile.modelData.path)
            }
        }
        Row {
            anchors.top: frame.bottom
            anchors.horizontalCenter: frame.horizontalCenter
            ToolButton {
                objectName: "attachmentCopy"
                visible: !tile.modelData.video
                width: 36
                height: 36
                icon.source: "qrc:/qt/qml/Tolvane/app/icons/copy.svg"
                icon.color: AppTheme.onSurfaceVariant
                icon.width: 18
                icon.height: 18
                ToolTip.visible: hovered
                ToolTip.text: App.strings.copy
                onClicked: strip.copyRequested(tile.modelData.path)
            }
            ToolButton {
                objectName: "attachmentDelete"
                width: 36
                height: 36
                icon.source: "qrc:/qt/qml/Tolvane/app/icons/bin.svg"
                icon.color: AppTheme.error
                icon.width: 18
                icon.height: 18
                ToolTip.visible: hovered
                ToolTip.text: App.strings.delete
                onClicked: strip.deleteRequested(tile.modelData.path)
            }
        }
    }
}
