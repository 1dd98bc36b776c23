import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tolvane

// Wide layout: the icon, then the five destinations with their labels always shown.
Rectangle {
    id: rail
    objectName: "navRail"
    property int selected: 0
    signal activated(int index)

    implicitWidth: 96
    color: AppTheme.background

    ColumnLayout {
        anchors.top: parent.top
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 12

        Image {
            Layout.topMargin: 12
            Layout.bottomMargin: 12
            Layout.alignment: Qt.AlignHCenter
            source: "qrc:/assets/icon/icon.png"
            sourceSize: Qt.size(36, 36)
            Layout.preferredWidth: 36
            Layout.preferredHeight: 36
        }

        Repeater {
            model: 5
            delegate: ItemDelegate {
                id: item
                required property int index
                readonly property bool isSelected: index === rail.selected
                objectName: "railDestination" + index
                Layout.preferredWidth: 92
                Layout.preferredHeight: 64
                padding: 0
                background: null
                focusPolicy: Qt.StrongFocus
                // Drawn by the content below; here for screen readers.
                text: Destinations.label(index, App.strings)
                Accessible.role: Accessible.PageTab
                Accessible.name: text
                Accessible.selected: isSelected
                onClicked: rail.activated(index)
                FocusRing { anchors.margins: 2 }
                contentItem: ColumnLayout {
                    spacing: 4
                    Rectangle {
                        Layout.alignment: Qt.AlignHCenter
                        Layout.preferredWidth: 56
                        Layout.preferredHeight: 32
                        radius: 16
                        color: item.isSelected ? AppTheme.secondaryContainer
                                               : (item.hovered ? Qt.rgba(AppTheme.onSurface.r, AppTheme.onSurface.g, AppTheme.onSurface.b, 0.08) : "transparent")
                        AppIcon {
                            anchors.centerIn: parent
                            glyph: Destinations.icon(item.index, item.isSelected)
                            color: item.isSelected ? AppTheme.onSecondaryContainer : AppTheme.onSurfaceVariant
                        }
                    }
                    Label {
                        objectName: "railLabel" + item.index
                        Layout.alignment: Qt.AlignHCenter
                        Layout.maximumWidth: 90
                        text: Destinations.label(item.index, App.strings)
                        elide: Text.ElideRight
                        font.pixelSize: 12
                        font.weight: item.isSelected ? Font.DemiBold : Font.Medium
                        color: item.isSelected ? AppTheme.onSurface : AppTheme.onSurfaceVariant
                    }
                }
            }
        }
    }
}
