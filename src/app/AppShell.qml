import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tolvane

// The frame: navigation rail (wide) or bottom bar (compact) around the current page, the
// nested page stack, pages stacked over the whole frame, and the system back action.
FocusScope {
    id: shell
    objectName: "appShell"

    readonly property bool wide: width >= 840
    readonly property bool bare: App.router.path === "/" && App.settings.appMode === "reseller"
    readonly property int selected: App.router.selectedDestination
    property alias pageStack: pages
    property alias rootStack: overFrame

    function select(index) { App.router.goDestination(index) }
    // Stacks a page over the whole frame (rail and bar included): a component, or the name of a
    // screen of another feature (features do not name each other's types).
    function pushOverFrame(page, properties) {
        overFrame.push(typeof page === "string" ? framePages[page] : page, properties || {})
    }
    // Compiled when first pushed, not with the frame.
    readonly property var framePages: ({
        "TariffsSettingsScreen": "qrc:/qt/qml/Tolvane/features/fees/presentation/TariffsSettingsScreen.qml"
    })

    Binding { target: App.router; property: "rootCanPop"; value: overFrame.depth > 0 }
    Connections {
        target: App.router
        // A page over the frame may have its own back (the file browser's folder history).
        function onPopRootRequested() {
            const top = overFrame.currentItem
            if (top && typeof top.back === "function") top.back()
            else if (overFrame.depth > 1) overFrame.pop()
            else overFrame.clear()
        }
    }
    Component.onCompleted: AppFilePicker.host = overFrame

    // Shortcuts that work on every screen; a dialog or a page over the frame holds them back.
    readonly property bool _pageHandlesFind: pages.currentItem !== null && pages.currentItem.handlesFind === true
    Shortcut {
        objectName: "findShortcut"
        sequence: StandardKey.Find
        enabled: !App.router.rootCanPop && !shell._pageHandlesFind
        onActivated: App.router.push(App.router.searchRoute())
    }
    Shortcut {
        objectName: "settingsShortcut"
        sequence: "Ctrl+,"
        enabled: !App.router.rootCanPop && App.router.path !== "/settings"
        onActivated: App.router.go("/settings")
    }

    // Enter presses the focused button anywhere in the frame, as Space does; screens and fields
    // that use Enter themselves take it first.
    Keys.onReturnPressed: event => ButtonKeys.press(event, Window.activeFocusItem)
    Keys.onEnterPressed: event => ButtonKeys.press(event, Window.activeFocusItem)
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Back || (event.key === Qt.Key_Left && (event.modifiers & Qt.AltModifier))) {
            App.router.handleSystemBack()
            event.accepted = true
        }
    }
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.BackButton
        onClicked: App.router.handleSystemBack()
    }

    // Once a page stacked over the frame has finished coming in, the frame below leaves the Tab
    // chain and the screen reader's view; it stays enabled while the page slides, so it never dims.
    readonly property bool _frameCovered: overFrame.depth > 0 && !overFrame.busy

    NavRail {
        id: rail
        enabled: !shell._frameCovered
        visible: shell.wide && !shell.bare
        anchors { left: parent.left; top: parent.top; bottom: parent.bottom }
        selected: shell.selected
        onActivated: (index) => shell.select(index)
    }
    Rectangle {
        id: divider
        visible: rail.visible
        width: 1
        anchors { left: rail.right; top: parent.top; bottom: parent.bottom }
        color: AppTheme.outlineVariant
    }

    PageStack {
        id: pages
        enabled: !shell._frameCovered
        anchors {
            left: rail.visible ? divider.right : parent.left
            right: parent.right
            top: parent.top
            bottom: bottomBar.visible ? bottomBar.top : parent.bottom
        }
    }

    BottomNavBar {
        id: bottomBar
        enabled: !shell._frameCovered
        visible: !shell.wide && !shell.bare
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        selected: shell.selected
        onActivated: (index) => shell.select(index)
    }

    StackView {
        id: overFrame
        anchors.fill: parent
        visible: depth > 0
        z: 10
    }

    SnackBarHost {
        anchors.fill: parent
        anchors.bottomMargin: bottomBar.visible ? bottomBar.height : 0
        z: 20
    }
}
