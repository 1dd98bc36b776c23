import QtQuick
import QtQuick.Controls
import QtTest
import Tolvane

TestCase {
    id: testCase
    name: "Reseller"
    when: windowShown
    visible: true
    width: 1280
    height: 720

    readonly property Item overlay: Overlay.overlay

    Component { id: shellComponent; AppShell {} }

    function findNamed(item, name) {
        if (!item) return null
        if (item.objectName === name && item.visible) return item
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
    function page(shell) { return shell.pageStack.currentItem }
    function named(shell, name) {
        tryCompare(shell.pageStack, "busy", false)
        tryVerify(() => findNamed(page(shell), name) !== null, 3000, name + " shown")
        return findNamed(page(shell), name)
    }
    function press(item) {
        item.forceActiveFocus()
        keyClick(Qt.Key_Space)
    }

    function init() {
        App.settings.changeLanguage("en")
        App.settings.changeAppMode("clipboard")
        App.router.go("/")
        testFiles.clearOpenedUrls()
    }
    function cleanup() {
        tryVerify(() => findNamed(overlay, "dialogActions") === null, 3000, "dialogs gone")
    }

    function openShell() {
        const shell = createTemporaryObject(shellComponent, testCase, { width: 1280, height: 720 })
        verify(shell)
        return shell
    }

    function test_professionalAccessOpensTheSiteAndClosesToAbout() {
        const shell = openShell()
        App.router.go("/about")
        App.router.go("/pro")
        const open = named(shell, "resellerOpenButton")
        compare(findNamed(page(shell), "resellerFallbackText").text, App.strings.resellerUnsupportedBody)
        mouseClick(open)
        compare(testFiles.openedUrls(), [App.reseller.aboutUri.toString()])
        // Enter on the focused button opens it again.
        tryVerify(() => open.activeFocus)
        keyClick(Qt.Key_Return)
        compare(testFiles.openedUrls().length, 2)

        App.router.handleSystemBack()
        compare(App.router.path, "/about")
        App.router.go("/pro")
        mouseClick(named(shell, "appBarBack"))
        compare(App.router.path, "/about")
    }

    // A reseller link arriving while the professional access is shown switches to the reseller
    // home, which takes the link and shows the badge in a taller bar, without navigation.
    function test_resellerLinkLeadsFromProToTheResellerHome() {
        const shell = openShell()
        App.router.go("/pro")
        named(shell, "resellerOpenButton")
        const link = App.reseller.homeUri.toString() + "orders/7"
        App.resellerLinks.handle(link)
        compare(App.router.path, "/")
        compare(App.settings.appMode, "reseller")
        const home = named(shell, "resellerHome")
        tryCompare(App.reseller.pending, "isSet", false)
        verify(!findNamed(shell, "navRail"))
        verify(!findNamed(shell, "bottomBar"))
        const badge = named(shell, "modeBadge")
        compare(findNamed(badge, "modeBadgeCollapsed").text, "reseller")
        compare(home.header.height, 68)

        // On the desktop the button keeps opening the site's home page.
        mouseClick(named(shell, "resellerOpenButton"))
        compare(testFiles.openedUrls(), [App.reseller.homeUri.toString()])
    }

    function test_badgeSwitchesModes() {
        const shell = openShell()
        App.settings.changeAppMode("reseller")
        named(shell, "resellerHome")
        const badge = named(shell, "modeBadge")
        mouseClick(findNamed(badge, "modeBadgeCollapsed"))
        verify(badge.expanded)
        verify(findNamed(badge, "modeSegment_reseller").current)
        verify(!findNamed(badge, "modeSegment_clipboard").current)
        // The left chevron collapses it without a change.
        press(findNamed(badge, "modeBadgeCollapse"))
        verify(!badge.expanded)
        press(findNamed(badge, "modeBadgeCollapsed"))
        press(findNamed(badge, "modeSegment_reseller"))
        verify(!badge.expanded)
        compare(App.settings.appMode, "reseller")
        press(findNamed(badge, "modeBadgeCollapsed"))
        press(findNamed(badge, "modeSegment_clipboard"))
        compare(App.settings.appMode, "clipboard")
        tryVerify(() => findNamed(page(shell), "resellerHome") === null)
        verify(findNamed(shell, "navRail"))
        // The flag is not stored, so nothing is left to show the badge.
        tryVerify(() => findNamed(page(shell), "modeBadge") === null)
    }

    function test_signOutAsksThenReturnsToTheLibrary() {
        const shell = openShell()
        App.settings.changeAppMode("reseller")
        named(shell, "resellerHome")
        const signOut = named(shell, "resellerSignOutButton")
        compare(signOut.Accessible.name, "Sign out")

        mouseClick(signOut)
        tryVerify(() => findNamed(overlay, "signOutConfirm") !== null)
        compare(findNamed(overlay, "dialogMessage").text,
                "Your session will be closed on this device and you will return to clipboard.")
        press(findNamed(overlay, "cancelButton"))
        tryVerify(() => findNamed(overlay, "dialogActions") === null)
        compare(App.settings.appMode, "reseller")

        signOut.forceActiveFocus()
        keyClick(Qt.Key_Space)
        tryVerify(() => findNamed(overlay, "signOutConfirm") !== null)
        press(findNamed(overlay, "signOutConfirm"))
        tryCompare(App.settings, "appMode", "clipboard")
        verify(!App.settings.reseller)
        compare(App.router.path, "/")
        tryVerify(() => findNamed(page(shell), "resellerHome") === null)
        verify(findNamed(shell, "navRail"))
    }
}
