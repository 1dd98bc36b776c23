import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tolvane

// A menu in the application's colours (popups do not follow the page's theme on their own), as
// wide as its longest item so that long translations are never cut, up to the window's width.
Menu {
    id: menu
    // Never narrower than this, so that short menus keep a comfortable target.
    property real minimumWidth: 200
    readonly property real widestItem: {
        let w = 0
        for (let i = 0; i < count; ++i) {
            const item = itemAt(i)
            if (item) w = Math.max(w, item.implicitWidth)
        }
        return Math.ceil(w)
    }
    readonly property real windowWidth: Overlay.overlay ? Overlay.overlay.width : Infinity

    // Kept inside the window near its edges.
    margins: 8
    width: Math.min(Math.max(minimumWidth, widestItem + leftPadding + rightPadding), windowWidth - 2 * margins)
    Material.theme: AppTheme.dark ? Material.Dark : Material.Light
    Material.background: AppTheme.surfaceContainer
    Material.foreground: AppTheme.onSurface
    Material.accent: AppTheme.primary
}
