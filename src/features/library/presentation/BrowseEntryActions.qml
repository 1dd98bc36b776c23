import QtQuick
import QtQuick.Controls
import Tolvane

// Star, then the menu button: the trailing actions of an entry outside selection mode.
Row {
    id: trailing
    required property var entry
    signal menuRequested(Item anchor)
    spacing: 0
    AppIcon {
        anchors.verticalCenter: parent.verticalCenter
        visible: trailing.entry.favorite
        glyph: "star_filled"
        size: 18
        color: AppTheme.primary
    }
    ToolButton {
        objectName: "entryOptions"
        width: 36
        height: 36
        icon.source: "qrc:/qt/qml/Tolvane/app/icons/more_vert.svg"
        icon.color: AppTheme.onSurfaceVariant
        icon.width: 20
        icon.height: 20
        ToolTip.visible: hovered
        ToolTip.text: App.strings.options
        Accessible.name: App.strings.options
        onClicked: trailing.menuRequested(this)
    }
}
