import QtQuick
import QtQuick.Controls
import QtTest
import Tolvane

TestCase {
    id: testCase
    name: "FavoritesTrash"
    when: windowShown
    visible: true
    width: 1280
    height: 720

    readonly property string ws: testDir + "/lists_ws"
    readonly property Item overlay: Overlay.overlay

    Component { id: favoritesComponent; FavoritesScreen {} }
    Component { id: trashComponent; TrashScreen {} }
    LibraryActions { id: actions; controller: App.libraryController; strings: App.strings }
    SignalSpy { id: finished; target: actions; signalName: "finished" }

    function findNamed(item, name, shown) {
        if (!item) return null
        if (item.objectName === name && (!shown || item.visible)) return item
        const kids = item.children || []
        for (let i = 0; i < kids.length; ++i) {
            const found = findNamed(kids[i], name, shown)
            if (found) return found
        }
        if (item.contentItem && item.contentItem !== item) {
            const found = findNamed(item.contentItem, name, shown)
            if (found) return found
        }
        return null
    }
    function inOverlay(name) { return findNamed(overlay, name, true) }
    // Runs one library action to its end.
    function run(action) {
        const before = finished.count
        action()
        tryVerify(() => finished.count > before, 3000, "action finished")
    }
    function emptyTexts(screen, name) {
        const empty = findNamed(screen, name)
        return empty.visible ? [findNamed(empty, "emptyStateTitle").text, findNamed(empty, "emptyStateMessage").text] : []
    }

    function initTestCase() {
        verify(testFiles.mkdir(ws))
        App.workspace.chooseRoot(ws)
        tryCompare(App.workspace, "root", ws)
    }

    function init() {
        App.router.go("/")
        App.settings.changeLanguage("en")
    }

    function cleanup() {
        tryVerify(() => inOverlay("dialogActions") === null, 3000, "dialogs gone")
    }

    function test_favoritesListOpenAndLeaveAtOnce() {
        verify(testFiles.write(ws + "/Clients/Ana/brief.md", "x"))
        verify(testFiles.write(ws + "/top.md", "x"))
        run(() => actions.setFavorite(ws + "/Clients/Ana/brief.md", true, ws + "/Clients/Ana"))
        run(() => actions.setFavorite(ws + "/top.md", true, ws))

        const screen = createTemporaryObject(favoritesComponent, testCase, { width: 1280, height: 720 })
        compare(findNamed(screen, "favoritesBar").title, "Favorites")
        const list = findNamed(screen, "favoritesList")
        tryCompare(list, "count", 2)
        tryVerify(() => list.itemAtIndex(0) !== null && list.itemAtIndex(1) !== null)
        const rows = [list.itemAtIndex(0), list.itemAtIndex(1)]
        const brief = rows.find(r => r.displayName === "brief")
        const top = rows.find(r => r.displayName === "top")
        compare(findNamed(brief, "entryLocation").text, "in Clients/Ana")
        compare(findNamed(top, "entryLocation").text, "Library")
        const star = findNamed(top, "removeFavoriteButton")
        compare(star.ToolTip.text, "Remove from favorites")

        // Enter opens the current row.
        tryVerify(() => list.activeFocus)
        list.currentIndex = list.indexAt(10, brief.y + 10)
        keyClick(Qt.Key_Return)
        compare(App.router.path, "/note")
        compare(App.router.query.path, ws + "/Clients/Ana/brief.md")

        // The star takes the row away before the change is written.
        mouseClick(star)
        compare(list.count, 1)
        tryVerify(() => !screen.favorites.loading && list.count === 1)
        // Delete does the same from the keyboard.
        list.forceActiveFocus()
        list.currentIndex = 0
        keyClick(Qt.Key_Delete)
        compare(list.count, 0)
        tryVerify(() => emptyTexts(screen, "favoritesEmpty").length === 2)
        compare(emptyTexts(screen, "favoritesEmpty"), ["Favorites", "No favorites yet"])
    }

    function test_trashRestoresDeletesAndEmptiesAfterAsking() {
        for (const name of ["one.md", "two.md", "three.md"]) {
            verify(testFiles.write(ws + "/" + name, "x"))
            run(() => actions.moveToTrash(ws + "/" + name, ws))
        }
        verify(testFiles.mkdir(ws + "/Old"))
        run(() => actions.moveToTrash(ws + "/Old", ws))

        const screen = createTemporaryObject(trashComponent, testCase, { width: 1280, height: 720 })
        const list = findNamed(screen, "trashList")
        tryCompare(list, "count", 4)
        tryVerify(() => list.itemAtIndex(0) !== null)
        // Newest first: the folder went last.
        const first = list.itemAtIndex(0)
        compare(findNamed(first, "trashName").text, "Old")
        compare(findNamed(first, "trashOriginalPath").text, ws + "/Old")
        verify(findNamed(screen, "emptyTrashButton").visible)

        mouseClick(findNamed(first, "restoreButton"))
        tryCompare(list, "count", 3, 15000)
        verify(testFiles.exists(ws + "/Old"))

        // Deleted for good without a question.
        tryVerify(() => list.itemAtIndex(0) !== null)
        mouseClick(findNamed(list.itemAtIndex(0), "deleteForeverButton"))
        verify(inOverlay("dialogActions") === null)
        tryCompare(list, "count", 2, 15000)

        // Emptying asks first; cancelling keeps everything.
        const emptyButton = findNamed(screen, "emptyTrashButton")
        mouseClick(emptyButton)
        tryVerify(() => inOverlay("dialogTitle") !== null, 3000)
        compare(inOverlay("dialogTitle").text, "Empty the trash?")
        compare(inOverlay("dialogMessage").text, "All items will be permanently deleted.")
        compare(inOverlay("cancelButton").text, "Cancel")
        compare(inOverlay("confirmButton").text, "Empty trash")
        keyClick(Qt.Key_Escape)
        tryVerify(() => inOverlay("dialogActions") === null, 3000)
        compare(list.count, 2)

        // From the keyboard this time: a second click on the button would be a double click.
        emptyButton.forceActiveFocus()
        keyClick(Qt.Key_Space)
        tryVerify(() => inOverlay("confirmButton") !== null, 3000)
        mouseClick(inOverlay("confirmButton"))
        tryVerify(() => emptyTexts(screen, "trashEmpty").length === 2, 5000)
        compare(emptyTexts(screen, "trashEmpty"), ["Trash", "The trash is empty"])
        verify(!findNamed(screen, "emptyTrashButton").visible)
        compare(findNamed(screen, "trashBar").title, "Trash")
    }
}
