import QtQuick
import QtQuick.Controls
import Tolvane

// Marks the reseller state in the title; the reseller mode gives it its actions.
Rectangle {
    implicitWidth: label.implicitWidth + 16
    implicitHeight: label.implicitHeight + 4
    radius: height / 2
    color: AppTheme.primaryContainer
    Label {
        id: label
        anchors.centerIn: parent
        text: "Pro"
        font.pixelSize: 11
        font.weight: Font.DemiBold
        color: AppTheme.onPrimaryContainer
    }
}
