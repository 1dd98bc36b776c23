import QtQuick
import QtQuick.Controls
import Tolvane

// Wrapping row of choice chips built from [{value, label}]; the chip whose value equals
// `currentValue` is selected. Tapping a chip reports its value; the caller updates currentValue.
WrapRow {
    id: chips
    property var options: []
    property var currentValue

    signal activated(var value)

    spacing: 8
    runSpacing: 4

    Repeater {
        model: chips.options
        delegate: AbstractButton {
            id: chip
            required property var modelData
            required property int index
            readonly property bool selected: modelData.value === chips.currentValue
            objectName: "choiceChip" + index
            text: modelData.label
            checkable: false
            checked: selected
            focusPolicy: Qt.TabFocus
            implicitHeight: 32
            implicitWidth: contentItem.implicitWidth + leftPadding + rightPadding
            // The same size in both states, so that selecting a chip never moves the others: the
            // selected one is told by its tonal fill and missing outline, not by a check mark
            // that would widen it.
            leftPadding: 16
            rightPadding: 16
            font.pixelSize: 14
            font.weight: Font.Medium
            font.capitalization: Font.MixedCase

            Accessible.role: Accessible.RadioButton
            Accessible.checked: selected

            contentItem: Text {
                text: chip.text
                font: chip.font
                color: chip.selected ? AppTheme.onSecondaryContainer : AppTheme.onSurfaceVariant
                verticalAlignment: Text.AlignVCenter
            }

            background: Rectangle {
                radius: AppTheme.chipRadius
                color: chip.selected ? AppTheme.secondaryContainer : "transparent"
                border.width: chip.selected ? 0 : 1
                border.color: AppTheme.outlineVariant
                Rectangle {
                    anchors.fill: parent
                    radius: parent.radius
                    color: AppTheme.onSurface
                    opacity: chip.down ? 0.12 : (chip.hovered || chip.visualFocus ? 0.08 : 0)
                }
            }

            onClicked: chips.activated(modelData.value)
            FocusRing { radius: AppTheme.chipRadius + 3 }
        }
    }
}
