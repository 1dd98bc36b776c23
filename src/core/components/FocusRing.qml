import QtQuick
import Tolvane

// Outline around `control` while it holds keyboard focus (visualFocus: never after a click),
// in the primary colour, which contrasts with the surface in light and dark alike.
Rectangle {
    property Item control: parent
    property real inset: -3
    // For items that are not controls (a view's current entry), the condition itself.
    property bool shown: control !== null && control.visualFocus === true
    objectName: "focusRing"
    anchors.fill: parent
    anchors.margins: inset
    radius: 8
    color: "transparent"
    border.width: 2
    border.color: AppTheme.primary
    visible: shown
    z: 100
}
