import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tolvane

// A borderless text field of one to three lines for a table cell; a longer text scrolls inside it.
// Tab and Shift+Tab do not type: they ask for the next or the previous cell.
Flickable {
    id: field
    property alias text: area.text
    readonly property alias lineCount: area.lineCount
    signal tabbed(bool backward)

    function takeFocus() {
        area.forceActiveFocus()
        area.cursorPosition = area.length
    }

    readonly property real _pads: area.topPadding + area.bottomPadding
    readonly property real _lineHeight: area.lineCount > 0 ? (area.implicitHeight - _pads) / area.lineCount : 0
    implicitHeight: area.lineCount <= 3 ? area.implicitHeight : 3 * _lineHeight + _pads
    contentWidth: width
    contentHeight: area.implicitHeight
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    interactive: contentHeight > height
    onHeightChanged: if (!interactive) contentY = originY

    TextArea.flickable: TextArea {
        id: area
        objectName: "cellField"
        wrapMode: TextEdit.Wrap
        leftPadding: 12
        rightPadding: 12
        topPadding: 10
        bottomPadding: 10
        font.pixelSize: 14
        color: AppTheme.onSurface
        selectionColor: Qt.rgba(AppTheme.primary.r, AppTheme.primary.g, AppTheme.primary.b, 0.35)
        selectedTextColor: AppTheme.onSurface
        Material.accent: AppTheme.primary
        background: null
        selectByMouse: true
        Keys.onTabPressed: (event) => { field.tabbed(false); event.accepted = true }
        Keys.onBacktabPressed: (event) => { field.tabbed(true); event.accepted = true }
    }
}
