import QtQuick
import QtQuick.Controls
import Tolvane

// An icon-only button: its tooltip (with the shortcut, when there is one) shows on hover and on
// keyboard focus, and screen readers announce it by the tooltip text. Set `tip` (and optionally
// `shortcutText`); a plain `ToolTip.text` also names it.
ToolButton {
    id: control
    property string glyph
    property string tip
    // Native text of the shortcut that does the same, e.g. a Shortcut's nativeText.
    property string shortcutText

    readonly property string tipWithShortcut: shortcutText.length > 0 ? tip + " (" + shortcutText + ")" : tip

    icon.source: glyph.length > 0 ? "qrc:/qt/qml/Tolvane/app/icons/" + glyph + ".svg" : ""
    icon.color: AppTheme.onSurface
    ToolTip.visible: (hovered || visualFocus) && ToolTip.text.length > 0
    ToolTip.text: tipWithShortcut
    Accessible.role: Accessible.Button
    Accessible.name: tip.length > 0 ? tip : ToolTip.text
    Accessible.description: shortcutText

    FocusRing { radius: height / 2; inset: 2 }
}
