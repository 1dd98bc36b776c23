import QtQuick
import QtQuick.Controls
import Tolvane

// One tag of a list row.
Rectangle {
    property alias text: tagLabel.text
    implicitWidth: Math.min(120, tagLabel.implicitWidth + 16)
    implicitHeight: tagLabel.implicitHeight + 4
    radius: AppTheme.chipRadius
    color: AppTheme.secondaryContainer
    Label {
        id: tagLabel
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        font.pixelSize: 12
        color: AppTheme.onSecondaryContainer
    }
}
