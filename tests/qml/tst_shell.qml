import QtQuick
import QtQuick.Controls
import QtTest
import Tolvane

TestCase {
    id: testCase
    name: "AppShell"
    when: windowShown
    visible: true
    width: 1280
    height: 720

    Component { id: shellComponent; AppShell {} }

    function findNamed(item, name) {
        if (!item) return null
        if (item.objectName === name) return item
        const kids = item.children || []
        for (let i = 0; i < kids.length; ++i) {
            const found = findNamed(kids[i], name)
            if (found) return found
        }
        if (item.contentItem && item.contentItem !== item) {
            const found = findNamed(item.contentItem, name)
            if (found) return found
        }
        return null
    }

    function init() {
        App.router.go("/")
        App.settings.changeLanguage("fr")
        App.settings.changeAppMode("clipboard")
    }

    function test_layoutFollowsWidth() {
        const shell = createTemporaryObject(shellComponent, testCase, { width: 1280, height: 720 })
        const rail = findNamed(shell, "navRail")
        const bar = findNamed(shell, "bottomBar")
        verify(rail.visible)
        verify(!bar.visible)
        App.router.go("/trash")
        shell.width = 800
        verify(!rail.visible)
        verify(bar.visible)
        compare(bar.height, 68)
        verify(findNamed(shell, "assistantButton").visible)
        // The location survives the switch.
        compare(App.router.path, "/trash")
        compare(bar.selected, 3)
        shell.width = 840
        verify(rail.visible)
        compare(rail.selected, 3)
    }

    function test_destinationsGoToTheirPaths() {
        const shell = createTemporaryObject(shellComponent, testCase, { width: 800, height: 720 })
        const expected = ["/", "/favorites", "/assistant", "/trash", "/menu"]
        for (let i = 0; i < 5; ++i) {
            const target = findNamed(shell, i === 2 ? "assistantButton" : "barDestination" + i)
            mouseClick(target)
            compare(App.router.path, expected[i])
            compare(App.router.selectedDestination, i)
        }
    }

    function test_assistantPageIsKeptAcrossItsTwoRoutes() {
        const shell = createTemporaryObject(shellComponent, testCase, { width: 1280, height: 720 })
        App.router.go("/blanqo")
        const pages = shell.pageStack
        tryCompare(pages, "busy", false)
        const page = pages.currentItem
        page.objectName = "keptAssistantPage"
        App.router.goDestination(2)
        compare(App.router.path, "/assistant")
        compare(pages.currentItem, page)
        compare(page.routePath, "/assistant")
        App.router.go("/favorites")
        tryCompare(pages, "busy", false)
        verify(pages.currentItem !== page)
    }

    function test_resellerModeHidesNavigationOnHomeOnly() {
        const shell = createTemporaryObject(shellComponent, testCase, { width: 1280, height: 720 })
        App.settings.changeAppMode("reseller")
        tryCompare(App.settings, "appMode", "reseller")
        verify(!findNamed(shell, "navRail").visible)
        App.router.go("/about")
        verify(findNamed(shell, "navRail").visible)
        compare(findNamed(shell, "navRail").selected, 4)
    }

    // Screens not built yet still lead back to where the user came from.
    function test_placeholderPagesGoBack() {
        const shell = createTemporaryObject(shellComponent, testCase, { width: 1280, height: 720 })
        const pages = shell.pageStack
        App.router.go("/menu")
        tryCompare(pages, "busy", false)
        App.router.push("/search")
        tryCompare(pages, "busy", false)
        compare(App.router.path, "/search")
        const back = findNamed(pages.currentItem, "appBarBack")
        verify(back && back.visible)
        mouseClick(back)
        tryCompare(App.router, "path", "/menu")

        // A destination reached from the rail goes home.
        App.router.go("/trash")
        tryCompare(pages, "busy", false)
        mouseClick(findNamed(pages.currentItem, "appBarBack"))
        tryCompare(App.router, "path", "/")
    }

    function test_languageChangesEveryLabelAtOnce() {
        const shell = createTemporaryObject(shellComponent, testCase, { width: 1280, height: 720 })
        const expected = { "fr": "Accueil", "en": "Home", "mg": "Fandraisana" }
        for (const code of ["en", "mg", "fr"]) {
            App.settings.changeLanguage(code)
            tryCompare(App.settings, "languageCode", code)
            compare(findNamed(shell, "railLabel0").text, expected[code])
            compare(App.strings.trash, { "fr": "Corbeille", "en": "Trash", "mg": "Fako" }[code])
        }
    }

    // --- keyboard -------------------------------------------------------------------------

    function test_findAndSettingsKeysWorkFromAnyScreen_data() {
        return [
            { tag: "find from the trash", from: "/trash", keys: StandardKey.Find, path: "/search", depth: 2 },
            { tag: "find from the menu", from: "/menu", keys: StandardKey.Find, path: "/search", depth: 2 },
            { tag: "settings from the trash", from: "/trash", keys: "Ctrl+,", path: "/settings", depth: 1 },
            { tag: "settings from the favorites", from: "/favorites", keys: "Ctrl+,", path: "/settings", depth: 1 },
        ]
    }
    function test_findAndSettingsKeysWorkFromAnyScreen(data) {
        const shell = createTemporaryObject(shellComponent, testCase, { width: 1280, height: 720 })
        App.router.go(data.from)
        tryVerify(() => shell.pageStack.currentItem && shell.pageStack.currentItem.routePath === data.from)
        keySequence(data.keys)
        compare(App.router.path, data.path)
        compare(App.router.depth, data.depth)
    }

    function test_shortcutsWaitWhileADialogIsOpen() {
        const shell = createTemporaryObject(shellComponent, testCase, { width: 1280, height: 720 })
        App.router.go("/trash")
        let closed = false
        Dialogs.showConfirmDialog(shell, "Cancel", "OK", "Sure?").then(() => { closed = true })
        tryVerify(() => findNamed(testCase.Overlay.overlay, "confirmButton") !== null)
        keySequence("Ctrl+,")
        keySequence(StandardKey.Find)
        compare(App.router.location, "/trash")
        keyClick(Qt.Key_Escape)
        tryVerify(() => closed)
        keySequence("Ctrl+,")
        compare(App.router.path, "/settings")
    }

    function test_destinationsAreNamedAndReachedByTab() {
        App.settings.changeLanguage("en")
        const shell = createTemporaryObject(shellComponent, testCase, { width: 1280, height: 720 })
        const names = ["Home", "Favorites", "Zelmi", "Trash", "Menu"]
        for (let i = 0; i < 5; ++i)
            compare(findNamed(shell, "railDestination" + i).Accessible.name, names[i])
        const first = findNamed(shell, "railDestination0")
        first.forceActiveFocus()
        keyClick(Qt.Key_Tab)
        verify(findNamed(shell, "railDestination1").activeFocus, "Tab walks down the rail")
        keyClick(Qt.Key_Backtab)
        verify(first.activeFocus, "the rail comes first")
        verify(findNamed(first, "focusRing").visible)
        keyClick(Qt.Key_Tab)
        keyClick(Qt.Key_Tab)
        keyClick(Qt.Key_Tab)
        const trash = findNamed(shell, "railDestination3")
        verify(trash.activeFocus)
        keyClick(Qt.Key_Space)
        compare(App.router.path, "/trash")
        // Enter does what Space does.
        findNamed(shell, "railDestination1").forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Return)
        compare(App.router.path, "/favorites")

        shell.width = 800
        compare(findNamed(shell, "assistantButton").Accessible.name, "Zelmi")
        compare(findNamed(shell, "barDestination4").Accessible.name, "Menu")
    }
}
