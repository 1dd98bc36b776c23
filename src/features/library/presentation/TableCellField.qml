import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tolvane

// A borderless text field of one to three lines for a table cell; a longer text scrolls inside it,
// cut at a line's edge. Tab and Shift+Tab do not type: they ask for the next or the previous cell.
Item {
    id: field
    property alias text: area.text
    readonly property alias lineCount: area.lineCount
    signal tabbed(bool backward)

    function takeFocus() {
        area.forceActiveFocus()
        area.cursorPosition = area.length
    }

    readonly property real _lineHeight: area.lineCount > 0 ? area.implicitHeight / area.lineCount : 0
    implicitHeight: flick.height + 20

    Flickable {
        id: flick
        x: 12
        y: 10
        width: parent.width - 24
        height: area.lineCount <= 3 ? area.implicitHeight : 3 * field._lineHeight
        contentWidth: width
        contentHeight: area.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentHeight > height
        onHeightChanged: if (!interactive) contentY = originY

        TextArea {
            id: area
            objectName: "cellField"
            width: flick.width
            // The style's own paddings are set one by one.
            topPadding: 0
            bottomPadding: 0
            leftPadding: 0
            rightPadding: 0
            wrapMode: TextEdit.Wrap
            font.pixelSize: 14
            color: AppTheme.onSurface
            selectionColor: Qt.rgba(AppTheme.primary.r, AppTheme.primary.g, AppTheme.primary.b, 0.35)
            selectedTextColor: AppTheme.onSurface
            Material.accent: AppTheme.primary
            background: null
            selectByMouse: true
            Keys.onTabPressed: (event) => { field.tabbed(false); event.accepted = true }
            Keys.onBacktabPressed: (event) => { field.tabbed(true); event.accepted = true }
            // The caret stays in view when the text is taller than the field.
            onCursorRectangleChanged: {
                const caret = cursorRectangle
                if (caret.y < flick.contentY) flick.contentY = caret.y
                else if (caret.y + caret.height > flick.contentY + flick.height)
                    flick.contentY = caret.y + caret.height - flick.height
            }
        }
    }
}
