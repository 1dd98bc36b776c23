import QtQuick
import QtQuick.Controls
import Tolvane

// The nested navigator: mirrors the router's stack. Pages sharing a key (the two assistant
// routes) are updated in place, so they keep their state and do not animate.
StackView {
    id: stack
    objectName: "pageStack"
    clip: true

    property bool assistantTransition: false

    // Each screen is compiled when it is first shown, not all of them with the frame: the first
    // frame waits only for the screen it shows. Files under qrc:/qt/qml/Tolvane/.
    readonly property var screenFiles: ({
        "HomeScreen": "app/HomeScreen.qml",
        "BrowseScreen": "features/library/presentation/BrowseScreen.qml",
        "NoteScreen": "features/library/presentation/NoteScreen.qml",
        "PreviewScreen": "features/library/presentation/PreviewScreen.qml",
        "TableScreen": "features/library/presentation/TableScreen.qml",
        "SearchScreen": "features/library/presentation/SearchScreen.qml",
        "FavoritesScreen": "features/library/presentation/FavoritesScreen.qml",
        "AssistantScreen": "features/assistant/presentation/AssistantScreen.qml",
        "TrashScreen": "features/library/presentation/TrashScreen.qml",
        "MenuScreen": "features/menu/presentation/MenuScreen.qml",
        "AccountingScreen": "features/accounting/presentation/AccountingScreen.qml",
        "FeesScreen": "features/fees/presentation/FeesScreen.qml",
        "TasksScreen": "features/tasks/presentation/TasksScreen.qml",
        "TaskEditorScreen": "features/tasks/presentation/TaskEditorScreen.qml",
        "SettingsScreen": "features/settings/presentation/SettingsScreen.qml",
        "AboutScreen": "features/about/presentation/AboutScreen.qml",
        "ResellerLoginScreen": "features/reseller/presentation/ResellerLoginScreen.qml",
        "NotFoundScreen": "app/NotFoundScreen.qml"
    })
    property var componentCache: ({})

    function screenComponent(name) {
        const file = screenFiles[name] || screenFiles.NotFoundScreen
        let component = componentCache[file]
        if (!component) {
            component = Qt.createComponent("qrc:/qt/qml/Tolvane/" + file, Component.PreferSynchronous, stack)
            if (component.status === Component.Error)
                console.warn(component.errorString())
            componentCache[file] = component
        }
        return component
    }

    function routeProperties() {
        return {
            pageKey: App.router.pageKey,
            routePath: App.router.path,
            routeQuery: App.router.query,
            routeExtra: App.router.extra
        }
    }

    function updateInPlace(item) {
        item.routePath = App.router.path
        item.routeQuery = App.router.query
        item.routeExtra = App.router.extra
    }

    function sync(change) {
        const component = screenComponent(App.router.screen)
        const key = App.router.pageKey
        if (change === "pop") {
            if (depth > 1) pop()
            return
        }
        if (change === "replace") {
            if (currentItem && currentItem.pageKey === key) {
                updateInPlace(currentItem)
                return
            }
            assistantTransition = key === "assistant-shell"
            replace(currentItem, component, routeProperties())
            return
        }
        if (change === "push") {
            assistantTransition = key === "assistant-shell"
            push(component, routeProperties())
            return
        }
        if (depth === 1 && currentItem && currentItem.pageKey === key) {
            updateInPlace(currentItem)
            return
        }
        assistantTransition = key === "assistant-shell"
        replace(null, component, routeProperties())
    }

    Connections {
        target: App.router
        function onLocationChanged(change) { stack.sync(change) }
    }

    Component.onCompleted: push(screenComponent(App.router.screen), routeProperties(), StackView.Immediate)

    // The assistant page slides in from 4 % of its width while fading in.
    readonly property Transition assistantEnter: Transition {
        ParallelAnimation {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 260; easing.type: Easing.OutCubic }
            NumberAnimation { property: "x"; from: stack.width * 0.04; to: 0; duration: 260; easing.type: Easing.OutCubic }
        }
    }
    readonly property Transition assistantExit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 220; easing.type: Easing.InCubic }
    }
    readonly property Transition fadeEnter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 150; easing.type: Easing.OutCubic }
    }
    readonly property Transition fadeExit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 150; easing.type: Easing.InCubic }
    }

    replaceEnter: assistantTransition ? assistantEnter : fadeEnter
    replaceExit: assistantTransition ? assistantExit : fadeExit
    pushEnter: assistantTransition ? assistantEnter : fadeEnter
    pushExit: fadeExit
    popEnter: fadeEnter
    popExit: assistantTransition ? assistantExit : fadeExit
}
