import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tolvane

// Title bar of a screen: optional back button, a left-aligned title (text or item) and actions.
ToolBar {
    id: bar
    property string title
    property Component titleItem
    property bool showBack: false
    // The leading button's glyph and tooltip: a back arrow, or a close cross in selection mode.
    property string backGlyph: "back"
    property string backTooltip
    // Shown after the back tooltip: the key that does the same.
    property string backShortcut
    property int barHeight: 56
    default property alias actions: actionRow.data
    signal backClicked()

    // A title may ask for more room (the header title with the mode badge).
    implicitHeight: Math.max(barHeight, titleLoader.item && titleLoader.item.toolbarHeight ? titleLoader.item.toolbarHeight : 0)
    Material.background: AppTheme.background
    Material.elevation: 0

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: bar.showBack ? 4 : 16
        anchors.rightMargin: 8
        spacing: 4
        AppIconButton {
            objectName: "appBarBack"
            visible: bar.showBack
            glyph: bar.backGlyph
            // Named "Back" even where no tooltip is shown.
            tip: bar.backTooltip.length > 0 ? bar.backTooltip : App.strings.back
            shortcutText: bar.backShortcut
            ToolTip.visible: (hovered || visualFocus) && bar.backTooltip.length > 0
            onClicked: bar.backClicked()
        }
        Loader {
            id: titleLoader
            Layout.fillWidth: true
            sourceComponent: bar.titleItem ? bar.titleItem : textTitle
        }
        // Not a nested layout: the outer one skips rearranging a child layout whose size stays the
        // same, so actions swapped for as many others (selection mode) would all sit at x 0.
        Item {
            implicitWidth: actionRow.implicitWidth
            implicitHeight: actionRow.implicitHeight
            Layout.fillHeight: true
            RowLayout {
                id: actionRow
                anchors.fill: parent
                spacing: 0
            }
        }
    }

    Component {
        id: textTitle
        Label {
            text: bar.title
            elide: Text.ElideRight
            font.pixelSize: 22
            font.weight: AppTheme.titleWeight
            color: AppTheme.onSurface
            verticalAlignment: Text.AlignVCenter
        }
    }
}
