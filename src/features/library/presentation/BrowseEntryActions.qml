import QtQuick
import QtQuick.Controls
import Tolvane

// Star, the cleaner's button for images, then the menu button: the trailing actions of an
// entry outside selection mode.
Row {
    id: trailing
    required property var entry
    signal menuRequested(Item anchor)
    signal blanqoRequested()
    spacing: 0
    AppIcon {
        anchors.verticalCenter: parent.verticalCenter
        visible: trailing.entry.favorite
        glyph: "star_filled"
        size: 18
        color: AppTheme.primary
        Accessible.ignored: true
    }
    AppIconButton {
        objectName: "entryBlanqo"
        visible: trailing.entry.kind === "image"
        width: 36
        height: 36
        contentItem: Item {
            BlanqoIcon {
                anchors.centerIn: parent
                size: 20
            }
        }
        // The grid holds the keyboard; the entry's menu key reaches these choices.
        focusPolicy: Qt.NoFocus
        ToolTip.text: "Blanqo"
        Accessible.name: "Blanqo"
        onClicked: trailing.blanqoRequested()
    }
    AppIconButton {
        objectName: "entryOptions"
        width: 36
        height: 36
        icon.source: "qrc:/qt/qml/Tolvane/app/icons/more_vert.svg"
        icon.color: AppTheme.onSurfaceVariant
        icon.width: 20
        icon.height: 20
        focusPolicy: Qt.NoFocus
        ToolTip.text: App.strings.options
        Accessible.name: App.strings.options
        onClicked: trailing.menuRequested(this)
    }
}
