import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tolvane

// One topic of the about page: a primary-coloured icon beside its title, the text below.
ColumnLayout {
    id: section
    property string glyph
    property string title
    property string body
    spacing: 8

    RowLayout {
        spacing: 10
        AppIcon { Layout.alignment: Qt.AlignTop; glyph: section.glyph; color: AppTheme.primary }
        Label {
            Layout.alignment: Qt.AlignTop
            Layout.fillWidth: true
            text: section.title
            font.pixelSize: 18
            font.weight: AppTheme.titleWeight
            color: AppTheme.onSurface
            wrapMode: Text.Wrap
        }
    }
    Label {
        Layout.fillWidth: true
        text: section.body
        color: AppTheme.onSurfaceVariant
        font.pixelSize: 15
        lineHeight: 1.2
        wrapMode: Text.Wrap
    }
}
