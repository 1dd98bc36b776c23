import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tolvane

// "Tolvane", preceded by the icon in the compact layout where no rail shows it; with the mode
// badge below it when the reseller flag or mode is on, in a taller bar.
ColumnLayout {
    id: title
    readonly property bool compact: (Window.window ? Window.window.width : 1280) < 840
    readonly property bool badgeVisible: App.settings.reseller || App.settings.appMode === "reseller"
    // Read by AppBar.
    readonly property int toolbarHeight: badgeVisible ? 68 : 56
    spacing: 3

    RowLayout {
        spacing: 8
        Image {
            visible: title.compact
            source: "qrc:/assets/icon/icon.png"
            sourceSize: Qt.size(28, 28)
            Layout.preferredWidth: 28
            Layout.preferredHeight: 28
        }
        Label {
            Layout.fillWidth: true
            text: App.title
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: 22
            font.weight: AppTheme.titleWeight
            color: AppTheme.onSurface
        }
    }
    ModeBadge {
        visible: title.badgeVisible
        Layout.maximumWidth: title.width
    }
}
