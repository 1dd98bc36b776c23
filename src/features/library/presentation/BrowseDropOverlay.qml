import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tolvane

// Covers the screen while files are dragged over it.
Rectangle {
    objectName: "dropOverlay"
    color: Qt.rgba(AppTheme.primaryContainer.r, AppTheme.primaryContainer.g, AppTheme.primaryContainer.b, 0.85)
    border.width: 2
    border.color: AppTheme.primary
    radius: AppTheme.cardRadius
    ColumnLayout {
        anchors.centerIn: parent
        spacing: 12
        AppIcon {
            Layout.alignment: Qt.AlignHCenter
            glyph: "upload"
            size: 56
            color: AppTheme.onPrimaryContainer
        }
        Label {
            text: App.strings.dropToImport
            font.pixelSize: 20
            font.weight: AppTheme.titleWeight
            color: AppTheme.onPrimaryContainer
        }
    }
}
