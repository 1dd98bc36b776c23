import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tolvane

// "/menu": the way to the screens that have no place in the rail.
AppPage {
    id: page
    objectName: "menuScreen"
    header: AppBar { title: App.strings.menu }

    readonly property var entries: [
        { key: "accounting", glyph: "wallet", title: App.strings.accounting, path: "/accounting" },
        { key: "tasks", glyph: "checklist", title: App.strings.tasks, path: "/task" },
        { key: "settings", glyph: "settings", title: App.strings.settings, path: "/settings" }
    ]

    Flickable {
        id: flick
        anchors.fill: parent
        contentHeight: Math.max(height, column.implicitHeight + 72)
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        ColumnLayout {
            id: column
            width: flick.width
            spacing: 0

            Repeater {
                model: page.entries
                delegate: ItemDelegate {
                    required property var modelData
                    objectName: "menuEntry_" + modelData.key
                    Layout.fillWidth: true
                    implicitHeight: 56
                    leftPadding: 16
                    rightPadding: 16
                    focusPolicy: Qt.StrongFocus
                    Accessible.name: modelData.title
                    onClicked: App.router.go(modelData.path)
                    FocusRing { anchors.margins: 2 }
                    contentItem: RowLayout {
                        spacing: 16
                        AppIcon { glyph: modelData.glyph; color: AppTheme.primary }
                        Label {
                            Layout.fillWidth: true
                            text: modelData.title
                            font.pixelSize: 16
                            color: AppTheme.onSurface
                            elide: Text.ElideRight
                        }
                        AppIcon { glyph: "chevron_right"; color: AppTheme.onSurfaceVariant }
                    }
                }
            }
        }

        Label {
            objectName: "poweredBy"
            anchors.horizontalCenter: parent.horizontalCenter
            y: Math.max(column.implicitHeight + 24, flick.height - height - 24)
            text: App.strings.poweredBy
            font.bold: true
            color: AppTheme.primary
        }
    }
}
