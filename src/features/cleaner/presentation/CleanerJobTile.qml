import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tolvane

// One file of the cleaner page: its thumbnail (the cleaned copy once there is one), its name,
// where it stands, and a way to take it off the list.
Rectangle {
    id: tile
    required property int index
    required property string name
    required property string shownPath
    required property bool drawable
    required property string status
    required property bool running
    required property bool queued
    required property string kind
    property bool selected: false
    readonly property string iconGlyph: kind === "video" ? "videocam"
        : kind === "audio" ? "volume_up"
        : kind !== "document" ? "image"
        : name.toLowerCase().endsWith(".pdf") ? "pdf" : "file"
    signal clicked()
    signal removeClicked()

    // verifiedClean and cleanedWithCaveats count as cleaned; any other report as a warning.
    readonly property string statusGlyph: running || queued ? "hourglass"
        : status === "" ? "circle"
        : status === "verifiedClean" || status === "cleanedWithCaveats" ? "verified" : "warning"

    objectName: "jobTile_" + index
    implicitHeight: 56
    radius: 12
    color: selected ? Qt.alpha(AppTheme.primary, 0.12) : hover.hovered ? Qt.alpha(AppTheme.onSurface, 0.05) : "transparent"
    border.width: activeFocus ? 2 : selected ? 1 : 0
    border.color: activeFocus ? AppTheme.primary : Qt.alpha(AppTheme.primary, 0.5)
    activeFocusOnTab: true
    // Pressing the tile selects it: a button that tells whether it is the selected one.
    Accessible.role: Accessible.Button
    Accessible.name: name
    Accessible.description: status.length > 0 ? App.strings.cleanStatusTitle(status) : ""
    Accessible.checkable: true
    Accessible.checked: selected
    Keys.onReturnPressed: event => keySelect(event)
    Keys.onEnterPressed: event => keySelect(event)
    Keys.onSpacePressed: event => keySelect(event)
    Keys.onDeletePressed: if (!running) removeClicked()
    // Not for the keys of its remove button.
    function keySelect(event) {
        event.accepted = Window.activeFocusItem === tile
        if (event.accepted) clicked()
    }

    HoverHandler { id: hover }
    TapHandler { onTapped: { tile.forceActiveFocus(); tile.clicked() } }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 4
        spacing: 12

        Rectangle {
            Layout.preferredWidth: 44
            Layout.preferredHeight: 44
            radius: 8
            color: AppTheme.surfaceContainerHighest
            clip: true
            Image {
                id: thumb
                anchors.fill: parent
                visible: tile.drawable && status === Image.Ready
                source: tile.drawable ? App.fileUrl(tile.shownPath) : ""
                sourceSize: Qt.size(88, 88)
                fillMode: Image.PreserveAspectCrop
                asynchronous: true
                autoTransform: true
            }
            AppIcon {
                anchors.centerIn: parent
                visible: !thumb.visible
                glyph: tile.drawable && thumb.status === Image.Error ? "broken_image" : tile.iconGlyph
                size: 24
                color: AppTheme.onSurfaceVariant
            }
        }
        Label {
            Layout.fillWidth: true
            text: tile.name
            elide: Text.ElideMiddle
            maximumLineCount: 1
            color: AppTheme.onSurface
        }
        AppIcon {
            objectName: "statusIcon"
            readonly property string glyphName: tile.statusGlyph
            glyph: glyphName
            size: 22
            color: glyphName === "warning" ? AppTheme.error
                 : glyphName === "verified" ? AppTheme.primary : AppTheme.onSurfaceVariant
        }
        ToolButton {
            objectName: "removeJobButton"
            enabled: !tile.running
            icon.source: "qrc:/qt/qml/Tolvane/app/icons/close.svg"
            icon.color: AppTheme.onSurfaceVariant
            icon.width: 20
            icon.height: 20
            ToolTip.visible: hovered
            ToolTip.text: App.strings.removeFromList
            Accessible.name: App.strings.removeFromList
            onClicked: tile.removeClicked()
        }
    }
}
