import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tolvane

// One trashed item: folder or file icon, its name and the place it was deleted from, then its
// "Restore" and "Delete permanently" buttons.
Item {
    id: entry
    required property string trashId
    required property string name
    required property string originalPath
    required property bool isDir
    // The keyboard's current card.
    property bool current: false

    signal restoreClicked()
    signal deleteClicked()

    width: ListView.view ? ListView.view.width : 0
    height: card.implicitHeight

    Accessible.role: Accessible.ListItem
    Accessible.name: name

    AppCard {
        id: card
        objectName: "trashCard"
        width: parent.width
        padding: 12
        // Wide cards keep the buttons beside the name, narrow ones put them under it.
        GridLayout {
            readonly property bool wide: entry.width >= 640
            anchors.fill: parent
            columns: wide ? 3 : 2
            columnSpacing: 16
            rowSpacing: 4
            Rectangle {
                Layout.preferredWidth: 40
                Layout.preferredHeight: 40
                radius: 8
                color: AppTheme.surfaceContainer
                AppIcon {
                    anchors.centerIn: parent
                    glyph: entry.isDir ? "folder" : "file"
                    size: 24
                    color: AppTheme.onSurfaceVariant
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Label {
                    objectName: "trashName"
                    Layout.fillWidth: true
                    text: entry.name
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: 16
                    color: AppTheme.onSurface
                }
                Label {
                    objectName: "trashOriginalPath"
                    Layout.fillWidth: true
                    text: entry.originalPath
                    elide: Text.ElideMiddle
                    maximumLineCount: 1
                    font.pixelSize: 13
                    color: AppTheme.onSurfaceVariant
                }
            }
            RowLayout {
                Layout.columnSpan: parent.wide ? 1 : 2
                Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
                spacing: 8
                AppButton {
                    objectName: "restoreButton"
                    kind: "text"
                    text: App.strings.restore
                    onClicked: entry.restoreClicked()
                }
                AppButton {
                    objectName: "deleteForeverButton"
                    kind: "text"
                    destructive: true
                    text: App.strings.deletePermanently
                    onClicked: entry.deleteClicked()
                }
            }
        }
    }
    Rectangle {
        anchors.fill: card
        visible: entry.current
        radius: AppTheme.cardRadius
        color: "transparent"
        border.width: 2
        border.color: AppTheme.primary
    }
}
