import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tolvane

// The workspace's library as the home view.
Page {
    background: null
    header: AppBar { titleItem: Component { AppHeaderTitle {} } }
    ColumnLayout {
        anchors.centerIn: parent
        spacing: 8
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: App.strings.library
            font.pixelSize: 20
            font.weight: AppTheme.titleWeight
            color: AppTheme.onSurface
        }
        Label {
            objectName: "workspaceRoot"
            Layout.alignment: Qt.AlignHCenter
            text: App.workspace.root
            color: AppTheme.onSurfaceVariant
        }
    }
}
