import QtQuick
import QtQuick.Controls
import QtTest
import Tolvane

TestCase {
    id: testCase
    name: "CleanFlow"
    when: windowShown
    visible: true
    width: 1280
    height: 720

    readonly property string ws: testDir + "/clean_ws"
    readonly property Item overlay: Overlay.overlay
    // The real dialog flow, kept before the stand-in replaces it.
    property var realRun: null
    // What the stand-in flow was called with, and what it answers.
    property var calls: []
    property var answer: undefined

    Component { id: screenComponent; BrowseScreen {} }
    SignalSpy { id: snacks; target: Ui; signalName: "snackRequested" }
    BrowseModel { id: selection; library: App.library }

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

    function initTestCase() {
        realRun = BlanqoFlow.run
        verify(testFiles.writeImage(ws + "/pic.png"))
        verify(testFiles.writeImage(ws + "/shot.jpg"))
        verify(testFiles.write(ws + "/a.md", "note"))
        App.workspace.chooseRoot(ws)
        tryCompare(App.workspace, "root", ws)
    }
    function init() {
        App.router.go("/")
        App.settings.changeLanguage("en")
        App.settings.changeViewMode("list")
        calls = []
        answer = undefined
        BlanqoFlow.run = (context, folder, paths) => {
            calls.push({ folder: folder, paths: Array.from(paths) })
            return Promise.resolve(testCase.answer)
        }
        snacks.clear()
    }
    function cleanup() {
        BlanqoFlow.run = realRun
        selection.clearSelection()
        tryVerify(() => inOverlay("blanqoFileName") === null, 5000, "dialog gone")
    }

    function openScreen() {
        const screen = createTemporaryObject(screenComponent, testCase,
                                             { width: 1280, height: 720, routeQuery: { path: ws } })
        verify(screen)
        return { screen: screen, view: findNamed(screen, "browseView"), list: findNamed(screen, "browseList"),
                 bar: findNamed(screen, "browseBar") }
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

    function test_blanqoButtonOnlyOnImagesAndSummaryAfterSaving() {
        const s = openScreen()
        const pic = waitRow(s.list, "pic.png")
        const note = waitRow(s.list, "a")
        verify(shown(pic, "entryBlanqo"))
        verify(!shown(note, "entryBlanqo"))
        verify(shown(note, "entryOptions"))
        compare(shown(pic, "entryBlanqo").Accessible.name, "Blanqo")

        answer = { copied: 1, replaced: 2 }
        mouseClick(shown(pic, "entryBlanqo"))
        tryCompare(snacks, "count", 1)
        compare(calls.length, 1)
        compare(calls[0].folder, ws)
        compare(calls[0].paths, [ws + "/pic.png"])
        compare(snacks.signalArguments[0][0], "2 replaced, 1 copy(ies) created")

        // Abandoned: no summary; the next flow's summary is the next message.
        answer = undefined
        mouseClick(shown(pic, "entryBlanqo"))
        tryVerify(() => calls.length === 2)
        answer = { copied: 0, replaced: 1 }
        mouseClick(shown(pic, "entryBlanqo"))
        tryCompare(snacks, "count", 2)
        compare(snacks.signalArguments[1][0], "1 replaced, 0 copy(ies) created")
    }

    function test_selectionActionNeedsAnImageAndEmptiesTheSelection() {
        const s = openScreen()
        waitRow(s.list, "pic.png")
        const entries = s.view.entries

        const cases = [
            { select: ["a.md"], blanqo: false, share: false },
            { select: ["a.md", "pic.png"], blanqo: true, share: false },
            { select: ["pic.png", "shot.jpg"], blanqo: true, share: true },
        ]
        for (const c of cases) {
            entries.clearSelection()
            for (const name of c.select) entries.toggleSelected(ws + "/" + name)
            compare(!!shown(s.bar, "blanqoSelectionButton"), c.blanqo, c.select.join("+"))
            compare(!!shown(s.bar, "shareSelectionButton"), c.share, c.select.join("+"))
        }
        // The action sits right after "Select all".
        const actions = shown(s.bar, "selectAllButton").parent.children
        const order = Array.from(actions).filter(a => a.visible).map(a => a.objectName)
        compare(order.indexOf("blanqoSelectionButton"), order.indexOf("selectAllButton") + 1)

        // Only the images of the selection go, and the selection ends with the flow.
        entries.toggleSelected(ws + "/a.md")
        compare(entries.selectionCount, 3)
        answer = { copied: 2, replaced: 0 }
        const action = shown(s.bar, "blanqoSelectionButton")
        // The bar lays out its actions after they appear.
        tryVerify(() => action.x > shown(s.bar, "selectAllButton").x, 3000, "laid out")
        mouseClick(action)
        tryCompare(entries, "selectionCount", 0)
        compare(calls.length, 1)
        compare(calls[0].paths.slice().sort(), [ws + "/pic.png", ws + "/shot.jpg"])
        tryCompare(snacks, "count", 1)
        compare(snacks.signalArguments[0][0], "0 replaced, 2 copy(ies) created")
    }

    // The real dialog: clean, keep a copy beside the original, see the summary.
    function test_dialogKeepsACopyInTheLibrary() {
        BlanqoFlow.run = realRun
        App.settings.changeViewMode("grid")
        const s = openScreen()
        const grid = findNamed(s.screen, "browseGrid")
        tryVerify(() => grid.count === 3 && grid.itemAtIndex(1) !== null, 3000, "grid filled")
        const pic = grid.itemAtIndex(1)
        compare(pic.displayName, "pic.png")
        mouseClick(shown(pic, "entryBlanqo"))
        tryVerify(() => inOverlay("blanqoFileName") !== null, 5000, "dialog shown")
        compare(inOverlay("dialogTitle").text, "Blanqo")
        compare(inOverlay("blanqoFileName").text, "pic.png")
        verify(inOverlay("blanqoLogo"))
        compare(inOverlay("dialogScroller").width, 420)
        const keep = inOverlay("blanqoKeepCopy")
        tryVerify(() => keep.enabled, 10000, "cleaned")
        verify(inOverlay("blanqoReport"))
        compare(inOverlay("blanqoSkip").text, "Skip")
        verify(inOverlay("blanqoReplaceOriginal").enabled)

        // The first enabled action has the keyboard; Tab goes on to the next one.
        verify(keep.activeFocus)
        keyClick(Qt.Key_Tab)
        verify(inOverlay("blanqoReplaceOriginal").activeFocus)

        // A click beside the dialog does not close it.
        mouseClick(testCase, 5, 5)
        verify(inOverlay("blanqoFileName"))
        // Tapping the report's header opens the card and nothing of the grid below it.
        mouseClick(inOverlay("reportHeader"))
        tryVerify(() => inOverlay("reportBody") !== null, 3000, "card open")
        compare(App.router.path, "/")
        compare(s.view.entries.selectionCount, 0)

        keep.forceActiveFocus()
        keyClick(Qt.Key_Space)
        tryVerify(() => inOverlay("blanqoFileName") === null, 10000, "closed after keeping")
        tryCompare(snacks, "count", 1)
        compare(snacks.signalArguments[0][0], "0 replaced, 1 copy(ies) created")
        tryVerify(() => testFiles.exists(ws + "/pic_clean.png"), 5000, "copy stored")
        verify(testFiles.remove(ws + "/pic_clean.png"))
    }

    function test_escapeClosesWithNothing() {
        BlanqoFlow.run = realRun
        const s = openScreen()
        const pic = waitRow(s.list, "shot.jpg")
        mouseClick(shown(pic, "entryBlanqo"))
        tryVerify(() => inOverlay("blanqoFileName") !== null, 5000, "dialog shown")
        tryVerify(() => inOverlay("blanqoKeepCopy").enabled, 10000, "cleaned")
        keyClick(Qt.Key_Escape)
        tryVerify(() => inOverlay("blanqoFileName") === null, 5000, "closed")
        verify(!testFiles.exists(ws + "/shot_clean.jpg"))

        // Nothing was said: the next flow's summary is the first message.
        BlanqoFlow.run = (context, folder, paths) => Promise.resolve({ copied: 3, replaced: 0 })
        mouseClick(shown(pic, "entryBlanqo"))
        tryCompare(snacks, "count", 1)
        compare(snacks.signalArguments[0][0], "0 replaced, 3 copy(ies) created")
    }
}
