import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Controls.Material
import Tolvane

// Compact layout: five equal slots; the assistant's slot is a raised round button.
Rectangle {
    id: bar
    objectName: "bottomBar"
    property int selected: 0
    property int safeAreaBottom: 0
    signal activated(int index)

    implicitHeight: 68 + safeAreaBottom
    color: AppTheme.surface

    Rectangle {
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 1
        color: AppTheme.outlineVariant
        opacity: 0.5
    }

    RowLayout {
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 68
        spacing: 0

        Repeater {
            model: 5
            delegate: Item {
                id: slot
                required property int index
                readonly property bool isSelected: index === bar.selected
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Layout.fillHeight: true

                ItemDelegate {
                    objectName: "barDestination" + slot.index
                    visible: slot.index !== 2
                    anchors.fill: parent
                    background: null
                    focusPolicy: Qt.StrongFocus
                    text: Destinations.label(slot.index, App.strings)
                    Accessible.role: Accessible.PageTab
                    Accessible.name: text
                    Accessible.selected: slot.isSelected
                    onClicked: bar.activated(slot.index)
                    FocusRing { anchors.margins: 2 }
                    contentItem: ColumnLayout {
                        spacing: 2
                        AppIcon {
                            Layout.alignment: Qt.AlignHCenter
                            size: 24
                            glyph: Destinations.icon(slot.index, slot.isSelected)
                            color: slot.isSelected ? AppTheme.primary : AppTheme.onSurfaceVariant
                        }
                        Label {
                            Layout.alignment: Qt.AlignHCenter
                            Layout.maximumWidth: slot.width - 4
                            text: Destinations.label(slot.index, App.strings)
                            font.pixelSize: 11
                            maximumLineCount: 1
                            elide: Text.ElideRight
                            color: slot.isSelected ? AppTheme.primary : AppTheme.onSurfaceVariant
                        }
                    }
                }

                RoundButton {
                    id: assistantButton
                    objectName: slot.index === 2 ? "assistantButton" : ""
                    visible: slot.index === 2
                    anchors.centerIn: parent
                    anchors.verticalCenterOffset: -10
                    width: 56
                    height: 56
                    padding: 0
                    Material.elevation: 6
                    Accessible.role: Accessible.PageTab
                    Accessible.name: Destinations.label(2, App.strings)
                    Accessible.selected: slot.isSelected
                    ToolTip.visible: hovered || visualFocus
                    ToolTip.text: Destinations.label(2, App.strings)
                    onClicked: bar.activated(2)
                    FocusRing { radius: 31 }
                    background: Rectangle {
                        radius: 28
                        color: AppTheme.primary
                        border.width: slot.isSelected ? 2 : 0
                        border.color: AppTheme.onPrimary
                        layer.enabled: false
                    }
                    contentItem: Item {
                        AppIcon {
                            anchors.centerIn: parent
                            size: 28
                            glyph: "assistant_filled"
                            color: AppTheme.onPrimary
                        }
                    }
                }
            }
        }
    }
}
