import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tolvane

// The mode switch in the title. Collapsed: the current mode and a chevron that opens it;
// expanded: both modes to pick from and a chevron that closes it. The mode names are the same
// in every language.
Rectangle {
    id: badge
    objectName: "modeBadge"
    property bool expanded: false
    readonly property string mode: App.settings.appMode
    readonly property var modes: ["clipboard", "reseller"]

    implicitWidth: row.implicitWidth
    implicitHeight: 24
    radius: height / 2
    color: expanded ? AppTheme.surfaceContainerHighest : AppTheme.primaryContainer
    clip: true
    Behavior on implicitWidth { NumberAnimation { duration: 180; easing.type: Easing.OutCubic } }

    function choose(name) {
        expanded = false
        App.settings.changeAppMode(name)
    }

    component BadgeButton: AbstractButton {
        id: control
        property string glyph
        property bool current: false
        focusPolicy: Qt.StrongFocus
        implicitHeight: badge.implicitHeight
        implicitWidth: content.implicitWidth + 16
        Keys.onReturnPressed: clicked()
        Keys.onEnterPressed: clicked()
        Accessible.name: text
        background: Rectangle {
            radius: height / 2
            color: control.current ? AppTheme.primary
                   : control.visualFocus || control.hovered ? Qt.alpha(AppTheme.onSurface, 0.08) : "transparent"
            border.width: control.visualFocus ? 2 : 0
            border.color: AppTheme.primary
        }
        contentItem: Item {
            implicitWidth: content.implicitWidth
            implicitHeight: content.implicitHeight
            RowLayout {
                id: content
                anchors.centerIn: parent
                spacing: 2
                Label {
                    visible: control.text.length > 0
                    text: control.text
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    color: control.current ? AppTheme.onPrimary
                           : badge.expanded ? AppTheme.onSurfaceVariant : AppTheme.onPrimaryContainer
                }
                AppIcon {
                    visible: control.glyph.length > 0
                    glyph: control.glyph
                    size: 16
                    color: badge.expanded ? AppTheme.onSurfaceVariant : AppTheme.onPrimaryContainer
                }
            }
        }
    }

    RowLayout {
        id: row
        anchors { left: parent.left; verticalCenter: parent.verticalCenter }
        spacing: 0

        BadgeButton {
            objectName: "modeBadgeCollapsed"
            visible: !badge.expanded
            text: badge.mode
            glyph: "chevron_right"
            onClicked: badge.expanded = true
        }
        Repeater {
            model: badge.expanded ? badge.modes : []
            BadgeButton {
                required property string modelData
                objectName: "modeSegment_" + modelData
                text: modelData
                current: modelData === badge.mode
                onClicked: badge.choose(modelData)
            }
        }
        BadgeButton {
            objectName: "modeBadgeCollapse"
            visible: badge.expanded
            glyph: "chevron_left"
            Accessible.name: badge.mode
            onClicked: badge.expanded = false
        }
    }
}
