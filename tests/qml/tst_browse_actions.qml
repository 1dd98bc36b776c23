import QtQuick
import QtQuick.Controls
import QtTest
import Tolvane

TestCase {
    id: testCase
    name: "BrowseActions"
    when: windowShown
    visible: true
    width: 1280
    height: 720

    readonly property string ws: testDir + "/actions_ws"
    readonly property Item overlay: Overlay.overlay

    Component { id: screenComponent; BrowseScreen {} }
    SignalSpy { id: messages; signalName: "message" }
    BrowseModel { id: selection; library: App.library }

    // The first item of that name; with `shown`, the first one visible.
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
    function shown(item, name) { return findNamed(item, name, true) }
    function inOverlay(name) { return findNamed(overlay, name, true) }
    function waitOpened(name) {
        tryVerify(() => inOverlay(name) !== null, 3000, name + " shown")
        const item = inOverlay(name)
        waitForRendering(item)
        return item
    }
    function typeText(text) { for (const ch of text) keyClick(ch) }
    function url(path) { return "file://" + path }

    function initTestCase() {
        verify(testFiles.write(ws + "/a.md", "first"))
        verify(testFiles.write(ws + "/pic.png", "not really a picture"))
        verify(testFiles.write(ws + "/Folder/inside.md", "x"))
        App.workspace.chooseRoot(ws)
        tryCompare(App.workspace, "root", ws)
    }

    function init() {
        App.router.go("/")
        App.settings.changeLanguage("en")
        App.settings.changeViewMode("list")
    }

    function cleanup() {
        selection.clearSelection()
        tryVerify(() => inOverlay("dialogActions") === null, 3000, "dialogs gone")
    }

    function openScreen(path) {
        const screen = createTemporaryObject(screenComponent, testCase,
                                             { width: 1280, height: 720, routeQuery: { path: path } })
        verify(screen)
        const view = findNamed(screen, "browseView")
        messages.clear()
        messages.target = view.actions
        return { screen: screen, view: view, list: findNamed(screen, "browseList") }
    }
    function rowOf(list, name) {
        for (let i = 0; i < list.count; ++i) {
            const item = list.itemAtIndex(i)
            if (item && item.displayName === name) return item
        }
        return null
    }
    function waitRow(list, name) {
        tryVerify(() => rowOf(list, name) !== null, 3000, name + " listed")
        return rowOf(list, name)
    }
    function openMenu(row) {
        mouseClick(findNamed(row, "entryOptions"))
        return waitOpened("menuRename")
    }
    function waitMessage(text) {
        tryVerify(() => messages.count > 0, 3000, "a message")
        compare(messages.signalArguments[messages.count - 1][0], text)
    }

    function test_entryMenuRenamesTagsAndFavorites() {
        const s = openScreen(ws)
        let row = waitRow(s.list, "a")
        openMenu(row)
        compare(inOverlay("menuSelect").text, "Select")
        compare(inOverlay("menuFavorite").text, "Add to favorites")
        compare(inOverlay("menuDelete").text, "Delete")
        mouseClick(inOverlay("menuRename"))
        const field = waitOpened("promptField")
        compare(field.text, "a")
        field.text = "  renamed "
        mouseClick(inOverlay("confirmButton"))
        tryVerify(() => testFiles.exists(ws + "/renamed.md"), 3000)
        verify(!testFiles.exists(ws + "/a.md"))
        compare(messages.count, 0)

        row = waitRow(s.list, "renamed")
        openMenu(row)
        mouseClick(inOverlay("menuTags"))
        const tags = waitOpened("promptField")
        compare(tags.label, "Tags")
        compare(tags.hint, "Comma-separated tags")
        tags.text = " #promo, , été ,#"
        mouseClick(inOverlay("confirmButton"))
        tryVerify(() => { const r = rowOf(s.list, "renamed"); return r && r.tags.length === 2 }, 3000)
        compare(Array.from(rowOf(s.list, "renamed").tags), ["promo", "été"])

        openMenu(rowOf(s.list, "renamed"))
        mouseClick(inOverlay("menuFavorite"))
        tryVerify(() => rowOf(s.list, "renamed").favorite, 3000)
        openMenu(rowOf(s.list, "renamed"))
        compare(inOverlay("menuFavorite").text, "Remove from favorites")
        keyClick(Qt.Key_Escape)
    }

    function test_selectionModeSwapsTheBarAndSelectAllToggles() {
        const s = openScreen(ws)
        const row = waitRow(s.list, "pic.png")
        const bar = findNamed(s.screen, "browseBar")
        verify(shown(s.screen, "addButton"))

        // A long press starts selection mode with that entry.
        // The release's delay also dates the event: the press was held, not tapped.
        mousePress(row, 40, 20)
        mouseRelease(row, 40, 20, Qt.LeftButton, Qt.NoModifier, 1100)
        tryCompare(s.view.entries, "selectionCount", 1)
        compare(bar.title, "1 selected")
        verify(shown(s.screen, "selectAllButton"))
        verify(shown(s.screen, "moveSelectionButton"))
        verify(shown(s.screen, "deleteSelectionButton"))
        verify(!shown(s.screen, "searchButton"))
        verify(!shown(s.screen, "addButton"))
        verify(!shown(row, "entryOptions"))

        // A tap now toggles instead of opening.
        mouseClick(waitRow(s.list, "Folder"), 40, 20)
        compare(App.router.path, "/")
        compare(s.view.entries.selectionCount, 2)

        mouseClick(shown(s.screen, "selectAllButton"))
        compare(s.view.entries.selectionCount, s.list.count)
        mouseClick(shown(s.screen, "selectAllButton"))
        compare(s.view.entries.selectionCount, 0)
        verify(shown(s.screen, "addButton"))

        s.view.entries.toggleSelected(ws + "/pic.png")
        mouseClick(findNamed(bar, "appBarBack"))
        compare(s.view.entries.selectionCount, 0)
    }

    function test_addSheetCreatesAFolder() {
        const s = openScreen(ws)
        waitRow(s.list, "Folder")
        mouseClick(shown(s.screen, "addButton"))
        const item = waitOpened("addNewFolder")
        verify(waitOpened("addNewNote"))
        verify(waitOpened("addImport"))
        mouseClick(item)
        const field = waitOpened("promptField")
        compare(field.label, "Folder name")
        field.text = " Promos "
        mouseClick(inOverlay("confirmButton"))
        waitMessage("Folder \"Promos\" created.")
        verify(testFiles.exists(ws + "/Promos"))
        waitRow(s.list, "Promos")
    }

    function test_deleteAsksThenMovesToTheTrash() {
        verify(testFiles.write(ws + "/old.md", "old"))
        const s = openScreen(ws)
        openMenu(waitRow(s.list, "old"))
        mouseClick(inOverlay("menuDelete"))
        verify(waitOpened("dialogTitle"))
        compare(inOverlay("dialogTitle").text, "Delete this item?")
        compare(inOverlay("dialogMessage").text, "It will be moved to the trash.")
        mouseClick(inOverlay("cancelButton"))
        tryVerify(() => inOverlay("dialogActions") === null, 3000, "dialog closed")
        verify(testFiles.exists(ws + "/old.md"))

        openMenu(waitRow(s.list, "old"))
        mouseClick(inOverlay("menuDelete"))
        verify(waitOpened("dialogTitle"))
        mouseClick(inOverlay("confirmButton"))
        tryVerify(() => !testFiles.exists(ws + "/old.md"), 3000)
        tryVerify(() => rowOf(s.list, "old") === null, 3000)
        compare(messages.count, 0)
    }

    function test_droppingFilesCopiesThemIn() {
        const outside = testDir + "/outside"
        verify(testFiles.write(outside + "/dropped.md", "hello"))
        verify(testFiles.write(outside + "/Album/photo.jpg", "jpg"))
        verify(testFiles.mkdir(ws + "/Drop"))
        const s = openScreen(ws + "/Drop")
        const empty = findNamed(s.screen, "browseEmpty")
        tryVerify(() => empty && empty.visible, 3000)
        compare(findNamed(empty, "emptyStateMessage").text, App.strings.emptyFolderMessage)

        s.view.dragEntered(true)
        verify(shown(s.screen, "dropOverlay"))
        compare(findNamed(empty, "emptyStateMessage").text, "Release to import")
        s.view.dragLeft()
        verify(!shown(s.screen, "dropOverlay"))
        compare(findNamed(empty, "emptyStateMessage").text, App.strings.emptyFolderMessage)

        s.view.dragEntered(true)
        s.view.dropped([url(outside + "/dropped.md"), url(outside + "/Album")])
        verify(!shown(s.screen, "dropOverlay"))
        waitMessage("2 item(s) imported.")
        verify(testFiles.exists(ws + "/Drop/dropped.md"))
        verify(testFiles.exists(ws + "/Drop/Album/photo.jpg"))
        // Copied, never moved.
        verify(testFiles.exists(outside + "/dropped.md"))
    }
}
