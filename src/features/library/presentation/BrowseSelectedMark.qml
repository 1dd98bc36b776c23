import QtQuick
import Tolvane

// The check mark on a selected entry.
Rectangle {
    width: 24
    height: 24
    radius: 12
    color: AppTheme.primary
    AppIcon {
        anchors.centerIn: parent
        glyph: "check"
        size: 18
        color: AppTheme.onPrimary
    }
}
