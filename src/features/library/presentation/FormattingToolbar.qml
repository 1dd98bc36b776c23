import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tolvane

// Bold, italic, strike-through, bullet and numbered lists, clear formatting. `active` holds the
// highlighted styles ({bold, italic, strike}); each button reports its action by name.
Flickable {
    id: toolbar
    property var active: ({ bold: false, italic: false, strike: false })
    // Shown in the tooltips of the two buttons that have keys.
    property string boldShortcut
    property string italicShortcut
    signal triggered(string action)

    implicitHeight: 48
    contentWidth: row.implicitWidth
    contentHeight: height
    flickableDirection: Flickable.HorizontalFlick
    boundsBehavior: Flickable.StopAtBounds
    clip: true

    component ToolbarButton: AppIconButton {
        property string name
        property bool active: false
        objectName: "format_" + name
        focusPolicy: Qt.NoFocus
        icon.color: active ? AppTheme.onPrimaryContainer : AppTheme.onSurfaceVariant
        checked: active
        background: Rectangle {
            implicitWidth: 40
            implicitHeight: 40
            radius: 10
            color: parent.active ? AppTheme.primaryContainer : "transparent"
        }
        Accessible.checkable: name === "bold" || name === "italic" || name === "strike"
        Accessible.checked: active
        onClicked: toolbar.triggered(name)
    }
    component Divider: Rectangle {
        Layout.preferredWidth: 1
        Layout.preferredHeight: 24
        Layout.leftMargin: 4
        Layout.rightMargin: 4
        color: AppTheme.outlineVariant
    }

    RowLayout {
        id: row
        height: toolbar.height
        spacing: 4
        ToolbarButton {
            name: "bold"; glyph: "format_bold"; tip: App.strings.bold; active: toolbar.active.bold
            shortcutText: toolbar.boldShortcut
        }
        ToolbarButton {
            name: "italic"; glyph: "format_italic"; tip: App.strings.italic; active: toolbar.active.italic
            shortcutText: toolbar.italicShortcut
        }
        ToolbarButton {
            name: "strike"; glyph: "format_strikethrough"; tip: App.strings.strikethrough
            active: toolbar.active.strike
        }
        Divider {}
        ToolbarButton { name: "bullets"; glyph: "list_bulleted"; tip: App.strings.bulletList }
        ToolbarButton { name: "numbers"; glyph: "list_numbered"; tip: App.strings.numberedList }
        Divider {}
        ToolbarButton { name: "clear"; glyph: "format_clear"; tip: App.strings.clearFormatting }
    }
}
