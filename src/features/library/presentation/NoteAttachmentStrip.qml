import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tolvane

// The note's attachments side by side: a thumbnail per link, a border and a check mark when
// selected, and its actions below. A tap (or Enter or Space on the focused tile) opens the
// attachment, or toggles it once some are selected; a long press (or Ctrl+Space) toggles it.
ListView {
    id: strip
    // NoteEditor.attachments.
    property var items: []
    readonly property bool selecting: items.some(item => item.selected)
    signal openRequested(string path, bool video)
    signal toggleRequested(string path)
    signal copyRequested(string path)
    signal deleteRequested(string path)

    implicitHeight: 132
    orientation: ListView.Horizontal
    spacing: 8
    clip: true
    // By count, so that a change of selection keeps the tiles, and the focus with them.
    model: items.length
    delegate: Item {
        id: tile
        required property int index
        // A tile about to go when the list shrinks may read past its end for a moment.
        readonly property var modelData: strip.items[index] || ({ path: "", name: "", video: false, selected: false })
        objectName: "attachmentTile"
        width: 104
        height: strip.height

        function activate() {
            if (strip.selecting) strip.toggleRequested(modelData.path)
            else strip.openRequested(modelData.path, modelData.video)
        }

        Rectangle {
            id: frame
            objectName: "attachmentFrame"
            x: 4
            // Room for the focus ring inside the clipped strip.
            y: 3
            width: 96
            height: 96
            radius: 10
            color: AppTheme.surfaceContainer
            clip: true
            activeFocusOnTab: true
            Accessible.role: Accessible.Button
            Accessible.name: tile.modelData.name
            Keys.onPressed: event => {
                if (event.key === Qt.Key_Space && (event.modifiers & Qt.ControlModifier)) {
                    strip.toggleRequested(tile.modelData.path)
                } else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space) {
                    tile.activate()
                } else {
                    return
                }
                event.accepted = true
            }
            onActiveFocusChanged: if (activeFocus) strip.positionViewAtIndex(tile.index, ListView.Contain)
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
                onTapped: tile.activate()
                onLongPressed: strip.toggleRequested(tile.modelData.path)
            }
        }
        // The keyboard focus: a ring around the tile, apart from the selection's border.
        Rectangle {
            anchors.fill: frame
            anchors.margins: -3
            radius: 13
            color: "transparent"
            border.width: 2
            border.color: AppTheme.primary
            visible: frame.activeFocus
        }
        Row {
            anchors.top: frame.bottom
            anchors.horizontalCenter: frame.horizontalCenter
            AppIconButton {
                objectName: "attachmentOpen"
                width: 36
                height: 36
                icon.source: "qrc:/qt/qml/Tolvane/app/icons/north_east.svg"
                icon.color: AppTheme.onSurfaceVariant
                icon.width: 18
                icon.height: 18
                ToolTip.text: App.strings.open
                Accessible.name: App.strings.open
                onClicked: strip.openRequested(tile.modelData.path, tile.modelData.video)
            }
            AppIconButton {
                objectName: "attachmentCopy"
                visible: !tile.modelData.video
                width: 36
                height: 36
                icon.source: "qrc:/qt/qml/Tolvane/app/icons/copy.svg"
                icon.color: AppTheme.onSurfaceVariant
                icon.width: 18
                icon.height: 18
                ToolTip.text: App.strings.copy
                Accessible.name: App.strings.copy
                onClicked: strip.copyRequested(tile.modelData.path)
            }
            AppIconButton {
                objectName: "attachmentDelete"
                width: 36
                height: 36
                icon.source: "qrc:/qt/qml/Tolvane/app/icons/bin.svg"
                icon.color: AppTheme.error
                icon.width: 18
                icon.height: 18
                ToolTip.text: App.strings.delete
                Accessible.name: App.strings.delete
                onClicked: strip.deleteRequested(tile.modelData.path)
            }
        }
    }
}
