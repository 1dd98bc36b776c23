import QtQuick
import QtQuick.Controls
import QtTest
import Tolvane

// The browse screen driven by the keyboard alone: the effects are read on disk, in the trash and
// in the router, not in the screen's own state.
TestCase {
    id: testCase
    name: "BrowseKeys"
    when: windowShown
    visible: true
    width: 1280
    height: 720

    readonly property string ws: testDir + "/keys_ws"
    readonly property Item overlay: Overlay.overlay

    Component { id: screenComponent; BrowseScreen {} }
    Component { id: trashComponent; TrashScreen {} }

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
    function waitOpened(name) {
        tryVerify(() => inOverlay(name) !== null, 3000, name + " shown")
        const item = inOverlay(name)
        waitForRendering(item)
        return item
    }
    function typeText(text) { for (const ch of text) keyClick(ch) }

    function initTestCase() {
        for (const name of ["alpha", "bravo", "charlie", "delta", "echo"])
            verify(testFiles.write(ws + "/" + name + ".md", name))
        verify(testFiles.write(ws + "/Sub/inside.md", "x"))
        App.workspace.chooseRoot(ws)
        tryCompare(App.workspace, "root", ws)
    }

    function init() {
        App.router.go("/")
        App.settings.changeLanguage("en")
        App.settings.changeViewMode("list")
    }

    function cleanup() {
        tryVerify(() => inOverlay("dialogActions") === null, 3000, "dialogs gone")
    }

    // The screen with its entries listed, and the keyboard walked into them with Tab.
    function openFocused(mode) {
        App.settings.changeViewMode(mode || "list")
        const screen = createTemporaryObject(screenComponent, testCase,
                                             { width: 1280, height: 720, routeQuery: { path: ws } })
        const view = findNamed(screen, "browseView")
        const entries = findNamed(screen, (mode || "list") === "grid" ? "browseGrid" : "browseList")
        tryVerify(() => entries.visible && entries.count >= 6, 3000, "entries listed")
        screen.forceActiveFocus()
        for (let i = 0; i < 30 && !entries.activeFocus; ++i)
            keyClick(Qt.Key_Tab)
        verify(entries.activeFocus, "Tab reaches the entries")
        compare(entries.currentIndex, 0)
        return { screen: screen, view: view, entries: entries }
    }
    function moveTo(entries, name) {
        for (let i = 0; i < entries.count && entries.currentItem.displayName !== name; ++i)
            keyClick(Qt.Key_Down)
        compare(entries.currentItem.displayName, name)
    }

    function test_arrowsMoveTheFocusAndEnterOpens_data() {
        return [
            { tag: "list", mode: "list", key: Qt.Key_Down, back: Qt.Key_Up, step: 1 },
            { tag: "grid right", mode: "grid", key: Qt.Key_Right, back: Qt.Key_Left, step: 1 },
            { tag: "grid down", mode: "grid", key: Qt.Key_Down, back: Qt.Key_Up, step: 4 },
        ]
    }
    function test_arrowsMoveTheFocusAndEnterOpens(data) {
        const s = openFocused(data.mode)
        const first = s.entries.currentItem
        verify(findNamed(first, "entryFocusRing").visible, "the focused entry is outlined")
        keyClick(data.key)
        compare(s.entries.currentIndex, data.step)
        verify(!findNamed(first, "entryFocusRing").visible, "the outline moved")
        verify(findNamed(s.entries.currentItem, "entryFocusRing").visible)
        keyClick(data.back)
        compare(s.entries.currentIndex, 0)
        keyClick(data.key)
        const target = s.entries.currentItem
        keyClick(Qt.Key_Return)
        compare(App.router.location, App.router.entryRoute(target.kind, target.path))
    }

    function test_entriesAreNamedWithTheirKindAndFavoriteMark() {
        const s = openFocused("list")
        moveTo(s.entries, "Sub")
        compare(s.entries.currentItem.Accessible.name, "Sub, folder")
        moveTo(s.entries, "alpha")
        compare(s.entries.currentItem.Accessible.name, "alpha, note")
        s.view.actions.setFavorite(ws + "/alpha.md", true, ws)
        tryCompare(s.entries.currentItem, "favorite", true)
        compare(s.entries.currentItem.Accessible.name, "alpha, note, favorite")
        App.settings.changeLanguage("fr")
        compare(s.entries.currentItem.Accessible.name, "alpha, note, favori")
        s.view.actions.setFavorite(ws + "/alpha.md", false, ws)
        tryCompare(s.entries.currentItem, "favorite", false)
    }

    function test_f2RenamesTheFocusedEntry() {
        verify(testFiles.write(ws + "/foxtrot.md", "f"))
        const s = openFocused("list")
        tryVerify(() => s.entries.count >= 7, 3000)
        moveTo(s.entries, "foxtrot")
        keyClick(Qt.Key_F2)
        const field = waitOpened("promptField")
        compare(findNamed(overlay, "dialogTitle", true).text, "Rename")
        compare(field.text, "foxtrot")
        tryVerify(() => field.activeFocus, 2000)
        keySequence(StandardKey.SelectAll)
        // A name that sorts first: the entry moves, the keyboard goes with it.
        typeText("aardvark")
        keyClick(Qt.Key_Return)
        tryVerify(() => testFiles.exists(ws + "/aardvark.md"), 3000, "renamed on disk")
        verify(!testFiles.exists(ws + "/foxtrot.md"))
        tryVerify(() => s.entries.currentItem && s.entries.currentItem.displayName === "aardvark", 3000,
                  "the keyboard follows the renamed entry")
        verify(s.entries.activeFocus)
        testFiles.remove(ws + "/aardvark.md")
    }

    function test_deleteAsksThenMovesTheFocusedEntryToTheTrash() {
        verify(testFiles.write(ws + "/hotel.md", "h"))
        const s = openFocused("list")
        tryVerify(() => s.entries.count >= 7, 3000)
        moveTo(s.entries, "hotel")
        keyClick(Qt.Key_Delete)
        waitOpened("dialogTitle")
        compare(inOverlay("dialogTitle").text, "Delete this item?")
        compare(inOverlay("dialogMessage").text, "It will be moved to the trash.")
        keyClick(Qt.Key_Escape)
        tryVerify(() => inOverlay("dialogActions") === null, 3000, "dialog closed")
        verify(testFiles.exists(ws + "/hotel.md"), "Escape keeps the file")
        tryVerify(() => s.entries.activeFocus, 2000, "the keyboard is back on the entries")

        keyClick(Qt.Key_Delete)
        waitOpened("confirmButton")
        keyClick(Qt.Key_Return)
        tryVerify(() => !testFiles.exists(ws + "/hotel.md"), 3000, "gone from the folder")
        const trash = createTemporaryObject(trashComponent, testCase, { width: 1280, height: 720 })
        const list = findNamed(trash, "trashList")
        tryVerify(() => {
            for (let i = 0; i < list.count; ++i) {
                const item = list.itemAtIndex(i)
                if (item && findNamed(item, "trashName").text.startsWith("hotel")) return true
            }
            return false
        }, 3000, "listed in the trash")
    }

    function test_selectionKeys() {
        const s = openFocused("list")
        const model = s.view.entries
        keyClick(Qt.Key_Space)
        compare(model.selectionCount, 1)
        compare(Array.from(model.selection), [s.entries.currentItem.path])
        keySequence(StandardKey.SelectAll)
        compare(model.selectionCount, s.entries.count)
        const bar = findNamed(s.screen, "browseBar")
        compare(findNamed(bar, "selectAllButton").ToolTip.text, "Select all (Ctrl+A)")
        compare(findNamed(bar, "deleteSelectionButton").ToolTip.text, "Delete (Del)")
        keyClick(Qt.Key_Escape)
        compare(model.selectionCount, 0)
        // Escape with nothing selected leaves the screen where it is.
        const location = App.router.location
        keyClick(Qt.Key_Escape)
        compare(App.router.location, location)
    }

    function test_deleteKeyTrashesTheSelection() {
        verify(testFiles.write(ws + "/india.md", "i"))
        verify(testFiles.write(ws + "/juliet.md", "j"))
        const s = openFocused("list")
        tryVerify(() => s.entries.count >= 8, 3000)
        moveTo(s.entries, "india")
        keyClick(Qt.Key_Space)
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Space)
        compare(s.view.entries.selectionCount, 2)
        keyClick(Qt.Key_Delete)
        waitOpened("confirmButton")
        compare(inOverlay("dialogTitle").text, App.strings.deleteItemsTitle(2))
        keyClick(Qt.Key_Return)
        tryVerify(() => !testFiles.exists(ws + "/india.md") && !testFiles.exists(ws + "/juliet.md"), 3000)
        tryCompare(s.view.entries, "selectionCount", 0)
    }

    function test_newNoteRefreshAndSearchKeys() {
        const s = openFocused("list")
        const bar = findNamed(s.screen, "browseBar")
        compare(findNamed(bar, "searchButton").ToolTip.text, "Search (Ctrl+F)")
        compare(findNamed(bar, "refreshButton").ToolTip.text, "Refresh (F5)")

        // A file grown in place changes no folder, so only Refresh shows its new size.
        moveTo(s.entries, "alpha")
        const row = s.entries.currentItem
        compare(row.sizeText, "0 Ko")
        verify(testFiles.write(ws + "/alpha.md", "a".repeat(3072)))
        wait(400)
        compare(row.sizeText, "0 Ko", "not read again on its own")
        keyClick(Qt.Key_F5)
        tryVerify(() => s.entries.currentItem.sizeText === "3 Ko", 3000, "F5 reads the folder again")

        keySequence(StandardKey.New)
        compare(App.router.path, "/note")
        compare(App.router.query.dir, ws)
    }

    // Held back while a dialog is open: the dialog's own keys win.
    function test_shortcutsWaitWhileADialogIsOpen() {
        const s = openFocused("list")
        const location = App.router.location
        keyClick(Qt.Key_F2)
        waitOpened("promptField")
        keySequence(StandardKey.New)
        keyClick(Qt.Key_F5)
        keySequence(StandardKey.Find)
        compare(App.router.location, location)
        compare(s.view.entries.selectionCount, 0)
        keyClick(Qt.Key_Escape)
    }
}
