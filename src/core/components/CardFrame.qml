import QtQuick
import Tolvane

// Drawn over a card whose content reaches its edges (a thumbnail): the corners outside the
// card's rounded shape are covered in the colour behind the card, then the card's own border is
// drawn. Cheaper than masking every thumbnail through a layer.
Item {
    id: frame
    property real radius: AppTheme.cardRadius
    property color outside: AppTheme.background
    property color borderColor: Qt.rgba(AppTheme.outlineVariant.r, AppTheme.outlineVariant.g, AppTheme.outlineVariant.b, 0.5)
    property real borderWidth: 1

    RoundedCorners {
        objectName: "cardCorners"
        anchors.fill: parent
        radius: frame.radius
        color: frame.outside
    }
    Rectangle {
        anchors.fill: parent
        radius: frame.radius
        color: "transparent"
        border.width: frame.borderWidth
        border.color: frame.borderColor
    }
}
