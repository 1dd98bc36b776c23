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

    readonly property var screens: ({
        "HomeScreen": homeScreen,
        "BrowseScreen": browseScreen,
        "NoteScreen": noteScreen,
        "PreviewScreen": previewScreen,
        "TableScreen": tableScreen,
        "SearchScreen": searchScreen,
        "FavoritesScreen": favoritesScreen,
        "AssistantScreen": assistantScreen,
        "TrashScreen": trashScreen,
        "MenuScreen": menuScreen,
        "AccountingScreen": accountingScreen,
        "FeesScreen": feesScreen,
        "TasksScreen": tasksScreen,
        "TaskEditorScreen": taskEditorScreen,
        "SettingsScreen": settingsScreen,
        "AboutScreen": aboutScreen,
        "ResellerLoginScreen": resellerLoginScreen,
        "NotFoundScreen": notFoundScreen
    })

    Component { id: homeScreen; HomeScreen {} }
    Component { id: browseScreen; BrowseScreen {} }
    Component { id: noteScreen; NoteScreen {} }
    Component { id: previewScreen; PreviewScreen {} }
    Component { id: tableScreen; TableScreen {} }
    Component { id: searchScreen; SearchScreen {} }
    Component { id: favoritesScreen; FavoritesScreen {} }
    Component { id: assistantScreen; AssistantScreen {} }
    Component { id: trashScreen; TrashScreen {} }
    Component { id: menuScreen; MenuScreen {} }
    Component { id: accountingScreen; AccountingScreen {} }
    Component { id: feesScreen; FeesScreen {} }
    Component { id: tasksScreen; TasksScreen {} }
    Component { id: taskEditorScreen; TaskEditorScreen {} }
    Component { id: settingsScreen; SettingsScreen {} }
    Component { id: aboutScreen; AboutScreen {} }
    Component { id: resellerLoginScreen; ResellerLoginScreen {} }
    Component { id: notFoundScreen; NotFoundScreen {} }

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
        const component = screens[App.router.screen] || notFoundScreen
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

    Component.onCompleted: push(screens[App.router.screen] || notFoundScreen, routeProperties(), StackView.Immediate)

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
