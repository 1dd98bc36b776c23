import QtQuick
import Tolvane

// Rounds the corners of what lies below it (a picture reaching its edges) by covering, with
// `color` (the colour behind it), what falls outside the rounded shape. Each corner is covered
// inside its own clipped square, so nothing is drawn outside the item and the picture's
// square corner is always under the cover: a ring reaching only a few pixels outside left the
// corner pixel itself showing as a speck.
Item {
    id: root
    property real radius: AppTheme.cardRadius
    property color color: AppTheme.background
    property bool topLeft: true
    property bool topRight: true
    property bool bottomLeft: true
    property bool bottomRight: true

    Repeater {
        model: [
            { left: true, top: true },
            { left: false, top: true },
            { left: true, top: false },
            { left: false, top: false }
        ]
        delegate: Item {
            id: corner
            required property var modelData
            required property int index
            objectName: "roundedCorner" + index
            readonly property bool atLeft: modelData.left
            readonly property bool atTop: modelData.top
            visible: root.radius > 0 && [root.topLeft, root.topRight, root.bottomLeft, root.bottomRight][index]
            x: atLeft ? 0 : root.width - root.radius
            y: atTop ? 0 : root.height - root.radius
            width: root.radius
            height: root.radius
            clip: true
            // A ring whose inner edge is the rounded corner and whose outer part, as thick as
            // the radius, fills the rest of the square.
            Rectangle {
                readonly property real side: 4 * root.radius + 2
                width: side
                height: side
                x: corner.atLeft ? -root.radius : 2 * root.radius - side
                y: corner.atTop ? -root.radius : 2 * root.radius - side
                radius: 2 * root.radius
                color: "transparent"
                border.width: root.radius
                border.color: root.color
            }
        }
    }
}
