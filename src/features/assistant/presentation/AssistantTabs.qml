import QtQuick
import QtQuick.Controls
import Tolvane

// The two-segment pill of the assistant's screen. Its thumb and the labels' colour and weight
// follow the pager's position (0 = Zelmi, 1 = Blanqo) continuously.
Rectangle {
    id: tabs
    property real position: 0
    signal chosen(int page)

    objectName: "assistantTabs"
    implicitHeight: 40
    radius: height / 2
    color: AppTheme.surfaceContainerHighest
    Accessible.role: Accessible.PageTabList

    Rectangle {
        objectName: "tabThumb"
        x: 3 + tabs.position * (tabs.width / 2 - 3)
        y: 3
        width: tabs.width / 2 - 3
        height: tabs.height - 6
        radius: height / 2
        color: AppTheme.primaryContainer
    }

    Repeater {
        model: [{ label: "Zelmi", page: 0 }, { label: "Blanqo", page: 1 }]
        delegate: AbstractButton {
            id: segment
            required property var modelData
            // 1 when this segment is the active one, 0 when fully inactive.
            readonly property real activeness: modelData.page === 0 ? 1 - tabs.position : tabs.position
            objectName: "tab_" + modelData.label
            x: modelData.page * tabs.width / 2
            width: tabs.width / 2
            height: tabs.height
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.PageTab
            Accessible.name: modelData.label
            Accessible.selected: activeness > 0.5
            onClicked: tabs.chosen(modelData.page)
            background: Rectangle {
                radius: height / 2
                color: "transparent"
                border.width: segment.visualFocus ? 2 : 0
                border.color: AppTheme.primary
            }
            contentItem: Item {
                Row {
                    anchors.centerIn: parent
                    spacing: 8
                    Loader {
                        anchors.verticalCenter: parent.verticalCenter
                        sourceComponent: segment.modelData.page === 0 ? zelmiIcon : blanqoIcon
                        Component {
                            id: zelmiIcon
                            AppIcon {
                                glyph: "assistant"
                                size: 20
                                color: Qt.tint(AppTheme.onSurfaceVariant, Qt.alpha(AppTheme.onPrimaryContainer, segment.activeness))
                            }
                        }
                        Component { id: blanqoIcon; BlanqoIcon { size: 20 } }
                    }
                    Label {
                        anchors.verticalCenter: parent.verticalCenter
                        text: segment.modelData.label
                        font.pixelSize: 15
                        font.weight: Math.round(Font.Normal + (Font.DemiBold - Font.Normal) * segment.activeness)
                        color: Qt.tint(AppTheme.onSurfaceVariant, Qt.alpha(AppTheme.onPrimaryContainer, segment.activeness))
                    }
                }
            }
        }
    }
}
