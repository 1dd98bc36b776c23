import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tolvane

// Centred icon, title and optional lighter message for a screen with nothing to show.
Item {
    id: root
    property string glyph
    property url iconSource
    property string title
    property string message

    implicitWidth: column.implicitWidth + 48
    implicitHeight: column.implicitHeight + 48

    ColumnLayout {
        id: column
        anchors.centerIn: parent
        width: Math.min(root.width - 48, 420)
        spacing: 0

        AppIcon {
            objectName: "emptyStateIcon"
            Layout.alignment: Qt.AlignHCenter
            size: 56
            glyph: root.glyph
            source: root.iconSource.toString().length > 0 ? root.iconSource
                    : (root.glyph ? "qrc:/qt/qml/Tolvane/app/icons/" + root.glyph + ".svg" : "")
            color: AppTheme.primary
            opacity: 0.7
        }
        Label {
            objectName: "emptyStateTitle"
            Layout.fillWidth: true
            Layout.topMargin: 16
            text: root.title
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.pixelSize: 18
            font.weight: AppTheme.titleWeight
            color: AppTheme.onSurface
        }
        Label {
            objectName: "emptyStateMessage"
            Layout.fillWidth: true
            Layout.topMargin: 8
            visible: root.message.length > 0
            text: root.message
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.pixelSize: 14
            color: AppTheme.onSurfaceVariant
        }
    }
}
