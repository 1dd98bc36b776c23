import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tolvane

// A settings row: title over an optional subtitle, and a control at the end (`trailing`).
ItemDelegate {
    id: tile
    property string title
    property string subtitle
    property string glyph
    default property alias trailing: trailingRow.data

    implicitHeight: Math.max(56, content.implicitHeight + 16)
    leftPadding: 16
    rightPadding: 16
    hoverEnabled: true
    // Rows that act when pressed take the keyboard; rows holding a control leave it to that control.
    focusPolicy: Qt.NoFocus
    Accessible.name: title
    Accessible.description: subtitle

    contentItem: RowLayout {
        id: content
        spacing: 16
        AppIcon {
            visible: tile.glyph.length > 0
            glyph: tile.glyph
            color: AppTheme.onSurfaceVariant
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label {
                Layout.fillWidth: true
                text: tile.title
                font.pixelSize: 16
                color: AppTheme.onSurface
                elide: Text.ElideRight
            }
            Label {
                objectName: "subtitle"
                Layout.fillWidth: true
                visible: text.length > 0
                text: tile.subtitle
                font.pixelSize: 14
                color: AppTheme.onSurfaceVariant
                elide: Text.ElideRight
                maximumLineCount: 2
                wrapMode: Text.Wrap
            }
        }
        RowLayout { id: trailingRow; spacing: 4 }
    }
    FocusRing { anchors.margins: 2 }
}
