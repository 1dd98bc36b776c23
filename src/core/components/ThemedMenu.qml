import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tolvane

// A menu in the application's colours: popups do not follow the page's theme on their own.
Menu {
    // Kept inside the window near its edges.
    margins: 8
    Material.theme: AppTheme.dark ? Material.Dark : Material.Light
    Material.background: AppTheme.surfaceContainer
    Material.accent: AppTheme.primary
}
