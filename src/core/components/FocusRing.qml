import QtQuick
import Tolvane

// Outline around `control` while it holds keyboard focus (visualFocus: never after a click),
// in the primary colour, which contrasts with the surface in light and dark alike.
Rectangle {
    property Item control: parent
    property real inset: -3
    objectName: "focusRing"
    anchors.fill: parent
    anchors.margins: inset
    radius: 8
    color: "transparent"
    border.width: 2
    border.color: AppTheme.primary
    visible: control !== null && control.visualFocus === true
    z: 100
}
