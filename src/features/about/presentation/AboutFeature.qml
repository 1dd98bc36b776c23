import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tolvane

// A feature of the product: its icon in a tinted circle, then a title over a short text.
RowLayout {
    id: feature
    property string glyph
    property string title
    property string body
    spacing: 16

    Rectangle {
        Layout.alignment: Qt.AlignTop
        implicitWidth: 44
        implicitHeight: 44
        radius: 22
        color: AppTheme.primaryContainer
        AppIcon { anchors.centerIn: parent; glyph: feature.glyph; color: AppTheme.onPrimaryContainer }
    }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 4
        Label {
            Layout.fillWidth: true
            text: feature.title
            font.pixelSize: 16
            font.weight: AppTheme.titleWeight
            color: AppTheme.onSurface
            wrapMode: Text.Wrap
        }
        Label {
            Layout.fillWidth: true
            text: feature.body
            color: AppTheme.onSurfaceVariant
            font.pixelSize: 14
            lineHeight: 1.2
            wrapMode: Text.Wrap
        }
    }
}
