import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tolvane

// First start: explains the workspace and lets the user pick it.
Flickable {
    id: panel
    objectName: "folderChoicePanel"
    contentHeight: Math.max(height, column.implicitHeight + 48)
    boundsBehavior: Flickable.StopAtBounds
    clip: true

    ColumnLayout {
        id: column
        width: Math.min(panel.width - 48, 520)
        x: (panel.width - width) / 2
        y: Math.max(24, (panel.height - implicitHeight) / 2)
        spacing: 16

        Image {
            Layout.alignment: Qt.AlignHCenter
            source: "qrc:/assets/icon/icon.png"
            sourceSize: Qt.size(160, 160)
            Layout.preferredWidth: 160
            Layout.preferredHeight: 160
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: App.strings.chooseWorkspace
            font.pixelSize: 22
            font.weight: AppTheme.titleWeight
            color: AppTheme.onSurface
            wrapMode: Text.Wrap
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: App.strings.workspaceIntro
            color: AppTheme.onSurfaceVariant
            wrapMode: Text.Wrap
        }
        AppButton {
            objectName: "chooseWorkspaceButton"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 8
            kind: "filled"
            text: App.strings.chooseWorkspace
            icon.source: "qrc:/qt/qml/Tolvane/app/icons/folder.svg"
            onClicked: picker.pick(App.strings.chooseWorkspace)
        }
    }

    WorkspacePicker { id: picker }
}
