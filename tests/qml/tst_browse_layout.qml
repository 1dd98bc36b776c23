import QtQuick
import QtQuick.Controls
import QtTest
import Tolvane

TestCase {
    id: testCase
    name: "BrowseLayout"
    when: windowShown
    visible: true
    width: 1280
    height: 720

    readonly property string ws: testDir + "/layout_ws"
    readonly property Item overlay: Overlay.overlay

    Component { id: screenComponent; BrowseScreen {} }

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

    function initTestCase() {
        verify(testFiles.write(ws + "/note one.md", "first"))
        verify(testFiles.write(ws + "/note two.md", "second"))
        verify(testFiles.writeImage(ws + "/photo.png"))
        verify(testFiles.mkdir(ws + "/Folder"))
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

    function openList() {
        const screen = createTemporaryObject(screenComponent, testCase,
                                             { width: 1280, height: 720, routeQuery: { path: ws } })
        const list = findNamed(screen, "browseList")
        tryCompare(list, "count", 4)
        // The count comes with the model; the rows once the list has been laid out.
        tryVerify(() => rows(list).every(r => r !== null))
        const view = findNamed(screen, "browseView")
        return { screen: screen, list: list, view: view }
    }
    function rows(list) {
        const out = []
        for (let i = 0; i < list.count; ++i) out.push(list.itemAtIndex(i))
        return out
    }

    // Selection mode swaps the trailing actions for check boxes (wide) or check marks: the
    // rows keep their height either way, so nothing below them jumps.
    function test_rowsKeepTheirHeightInSelectionMode() {
        const s = openList()
        const before = rows(s.list).map(r => r.height)
        verify(before.every(h => h > 0))
        s.view.entries.selectAll()
        tryCompare(s.view, "selecting", true)
        for (const wide of [true, false]) {
            const shownRows = rows(s.list)
            for (let i = 0; i < shownRows.length; ++i) {
                shownRows[i].wide = wide
                verify(findNamed(shownRows[i], "entryCheck").visible === wide)
                compare(shownRows[i].height, before[i], "row " + i + (wide ? " wide" : " narrow"))
            }
        }
        s.view.entries.clearSelection()
        compare(rows(s.list).map(r => r.height), before)
    }

    function test_filterChipsStayInPlace() {
        const s = openList()
        const chips = findNamed(s.screen, "filterChips")
        const items = [0, 1, 2, 3, 4, 5].map(i => findNamed(chips, "choiceChip" + i))
        const geometry = () => items.map(c => [c.x, c.y, c.width].join(",")).join(" ")
        const before = geometry()
        for (const i of [1, 3, 5, 0]) {
            mouseClick(items[i])
            compare(geometry(), before, "after choosing chip " + i)
        }
    }

    function test_bulkDeleteNamesTheCount_data() {
        return [
            { tag: "two", select: ["note one.md", "note two.md"], title: "Delete these 2 items?",
              message: "They will be moved to the trash." },
            { tag: "one", select: ["photo.png"], title: "Delete this item?",
              message: "It will be moved to the trash." },
        ]
    }
    function test_bulkDeleteNamesTheCount(data) {
        const s = openList()
        for (const name of data.select) s.view.entries.toggleSelected(ws + "/" + name)
        mouseClick(findNamed(s.screen, "deleteSelectionButton", true))
        tryVerify(() => inOverlay("dialogTitle") !== null, 3000)
        // Laid out before the click: until then both buttons sit at the same place.
        waitForRendering(inOverlay("dialogActions"))
        compare(inOverlay("dialogTitle").text, data.title)
        compare(inOverlay("dialogMessage").text, data.message)
        mouseClick(inOverlay("cancelButton"))
        tryVerify(() => inOverlay("dialogActions") === null, 3000)
        for (const name of data.select) verify(testFiles.exists(ws + "/" + name))
        s.view.entries.clearSelection()
    }
}
