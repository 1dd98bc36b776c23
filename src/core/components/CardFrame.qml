import QtQuick
import Tolvane

// Drawn over a card whose content reaches its edges (a thumbnail): a thick rounded border in
// the colour behind the card covers the content outside the card's rounded corners, then the
// card's own border is drawn. Cheaper than masking every thumbnail through a layer. `spill` is
// how far the cover reaches outside the card; it must stay within half the gap between cards.
Item {
    id: frame
    property real radius: AppTheme.cardRadius
    property color outside: AppTheme.background
    property color borderColor: Qt.rgba(AppTheme.outlineVariant.r, AppTheme.outlineVariant.g, AppTheme.outlineVariant.b, 0.5)
    property real borderWidth: 1
    property real spill: 6

    Rectangle {
        anchors.fill: parent
        anchors.margins: -frame.spill
        radius: frame.radius + frame.spill
        color: "transparent"
        border.width: frame.spill
        border.color: frame.outside
    }
    Rectangle {
        anchors.fill: parent
        radius: frame.radius
        color: "transparent"
        border.width: frame.borderWidth
        border.color: frame.borderColor
    }
}
