import QtQuick
import QtQuick.Controls
import QtQuick.Controls.impl
import Tolvane

// A button in the application's colours: kind "filled", "tonal", "outlined" or "text";
// `destructive` turns it to the error colour.
Button {
    id: control
    property string kind: "filled"
    property bool destructive: false

    readonly property color fillColor: {
        if (kind === "text" || kind === "outlined") return "transparent"
        if (!enabled) return Qt.alpha(AppTheme.onSurface, 0.12)
        if (kind === "tonal") return destructive ? Qt.alpha(AppTheme.error, 0.16) : AppTheme.secondaryContainer
        return destructive ? AppTheme.error : AppTheme.primary
    }
    readonly property color labelColor: {
        if (!enabled) return Qt.alpha(AppTheme.onSurface, 0.38)
        if (kind === "filled") return destructive ? AppTheme.onError : AppTheme.onPrimary
        if (kind === "tonal") return destructive ? AppTheme.error : AppTheme.onSecondaryContainer
        return destructive ? AppTheme.error : AppTheme.primary
    }

    topInset: 0
    bottomInset: 0
    leftInset: 0
    rightInset: 0
    topPadding: 0
    bottomPadding: 0
    leftPadding: kind === "text" ? 12 : (icon.source.toString() ? 16 : 24)
    rightPadding: kind === "text" ? 12 : 24
    spacing: 8
    implicitHeight: 40
    font.pixelSize: 14
    font.weight: Font.Medium
    font.capitalization: Font.MixedCase
    icon.width: 18
    icon.height: 18
    icon.color: labelColor

    contentItem: IconLabel {
        spacing: control.spacing
        display: control.display
        icon: control.icon
        text: control.text
        font: control.font
        color: control.labelColor
    }

    background: Rectangle {
        implicitWidth: 64
        implicitHeight: 40
        radius: AppTheme.buttonRadius
        color: control.fillColor
        border.width: control.kind === "outlined" ? 1 : 0
        border.color: control.enabled ? AppTheme.outline : Qt.alpha(AppTheme.onSurface, 0.12)

        // State layer: hover, press and keyboard focus.
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: control.labelColor
            opacity: !control.enabled ? 0
                     : control.down ? 0.12
                     : control.visualFocus ? 0.12
                     : control.hovered ? 0.08 : 0
            Behavior on opacity { NumberAnimation { duration: 100 } }
        }
        FocusRing { control: control; radius: AppTheme.buttonRadius + 3 }
    }
}
