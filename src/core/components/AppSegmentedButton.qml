import QtQuick
import QtQuick.Controls
import Tolvane

// Connected segments built from [{value, label}], one of them selected: the segment whose value
// equals `currentValue`. Pressing a segment reports its value; the caller updates currentValue.
Item {
    id: root
    property var options: []
    property var currentValue

    signal activated(var value)

    implicitHeight: 40
    implicitWidth: row.widest * segments.count

    Rectangle {
        id: frame
        anchors.fill: parent
        radius: height / 2
        color: "transparent"
        border.width: 1
        border.color: AppTheme.outline
    }

    // A plain row: Qt 6.4 layouts can crash when a Repeater inside them replaces its items
    // during a relayout, and the options may be rebuilt on any change.
    Row {
        id: row
        anchors.fill: parent
        spacing: 0
        readonly property real widest: {
            let w = 0
            for (let i = 0; i < segments.count; ++i) {
                const item = segments.itemAt(i)
                if (item) w = Math.max(w, item.implicitWidth)
            }
            return w
        }

        Repeater {
            id: segments
            model: root.options
            delegate: AbstractButton {
                id: segment
                required property var modelData
                required property int index
                readonly property bool selected: modelData.value === root.currentValue
                readonly property bool first: index === 0
                readonly property bool last: index === segments.count - 1
                objectName: "segment" + index
                text: modelData.label
                focusPolicy: Qt.TabFocus
                width: segments.count > 0 ? root.width / segments.count : 0
                height: root.height
                // The check mark's room counts whether shown or not: selecting a segment never
                // changes the widest segment, so the control keeps its width.
                implicitWidth: label.implicitWidth + 24 + 24
                leftPadding: 12
                rightPadding: 12
                font.pixelSize: 14
                font.weight: Font.Medium

                Accessible.role: Accessible.RadioButton
                Accessible.checked: selected

                contentItem: Item {
                    implicitWidth: content.implicitWidth
                    Row {
                        id: content
                        anchors.centerIn: parent
                        spacing: 6
                        AppIcon {
                            visible: segment.selected
                            glyph: "check"
                            size: 18
                            color: AppTheme.onSecondaryContainer
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        Text {
                            id: label
                            objectName: "segmentLabel"
                            text: segment.text
                            font: segment.font
                            elide: Text.ElideRight
                            width: Math.min(implicitWidth, segment.width - 24 - (segment.selected ? 24 : 0))
                            color: segment.selected ? AppTheme.onSecondaryContainer : AppTheme.onSurface
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                }

                // Only the outer ends are rounded; the frame draws the outline, dividers sit between.
                background: Item {
                    clip: true
                    Rectangle {
                        id: shape
                        x: segment.first ? 0 : -height
                        width: parent.width + (segment.first ? 0 : height) + (segment.last ? 0 : height)
                        height: parent.height
                        radius: height / 2
                        color: segment.selected ? AppTheme.secondaryContainer : "transparent"
                        border.width: 1
                        border.color: AppTheme.outline
                    }
                    Rectangle {
                        x: shape.x
                        width: shape.width
                        height: shape.height
                        radius: shape.radius
                        color: AppTheme.onSurface
                        opacity: segment.down ? 0.12 : (segment.hovered || segment.visualFocus ? 0.08 : 0)
                    }
                    Rectangle {
                        visible: !segment.last
                        anchors.right: parent.right
                        width: 1
                        height: parent.height
                        color: AppTheme.outline
                    }
                }

                onClicked: root.activated(modelData.value)
                FocusRing { inset: 1; radius: height / 2 }
            }
        }
    }
}
