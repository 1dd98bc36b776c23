import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tolvane

// The root: binds theme, language and router together around the frame. A Control, so the
// font set here reaches every control below it.
Control {
    id: root
    objectName: "clipboardApp"
    padding: 0
    font.capitalization: Font.MixedCase

    // The current page shows its content (read by the host's start-up report).
    readonly property bool contentShown: shell.pageStack.currentItem !== null
                                         && shell.pageStack.currentItem.contentShown === true
    readonly property string themeMode: App.settings.themeMode
    readonly property bool dark: themeMode === "dark" || (themeMode === "system" && AppTheme.systemDark)

    Binding { target: AppTheme; property: "dark"; value: root.dark }

    Material.theme: dark ? Material.Dark : Material.Light
    Material.primary: AppTheme.primary
    Material.accent: AppTheme.primary
    Material.background: AppTheme.background
    Material.foreground: AppTheme.onSurface

    background: Rectangle {
        color: AppTheme.background
        Behavior on color { ColorAnimation { duration: 200 } }
    }

    contentItem: AppShell {
        id: shell
        focus: true
    }

    // The settings were read before the root was built (no first frame in the wrong theme or
    // language); this starts what the root needs next.
    Component.onCompleted: App.start()
}
