import QtQuick
import QtQuick.Controls
import QtTest
import Tolvane

TestCase {
    id: testCase
    name: "FilePicker"
    when: windowShown
    visible: true
    width: 900
    height: 700

    StackView { id: host; anchors.fill: parent }

    function findNamed(item, name) {
        if (!item) return null
        if (item.objectName === name) return item
        const kids = item.children || []
        for (let i = 0; i < kids.length; ++i) {
            const found = findNamed(kids[i], name)
            if (found) return found
        }
        if (item.contentItem && item.contentItem !== item) return findNamed(item.contentItem, name)
        return null
    }

    function init() { AppFilePicker.host = host }
    function cleanup() { host.clear() }

    function test_directoryChoiceReturnsCurrentFolder() {
        let result = null
        AppFilePicker.pick(testCase, "directory", "Choose", { initialDirectory: testDir }).then(p => result = p)
        tryVerify(() => host.depth === 1)
        const page = host.currentItem
        const list = findNamed(page, "browserList")
        tryCompare(list, "visible", true)
        const model = list.model
        compare(model.createFolder("Alpha"), "")
        compare(model.createFolder("beta"), "")
        tryCompare(list, "count", 2)
        const shown = model.currentFolder
        compare(shown, testDir)
        mouseClick(findNamed(page, "chooseThisFolder"))
        tryVerify(() => result !== null)
        compare(result.length, 1)
        compare(result[0], shown)
        tryCompare(host, "depth", 0)
    }

    function test_importChooserMovesSelectionAndBackWalksHistory() {
        let result = null
        AppFilePicker.pickForImport(testCase, "Import").then(r => result = r)
        tryVerify(() => host.depth === 1)
        const page = host.currentItem
        const list = findNamed(page, "browserList")
        const model = list.model
        model.openFolder(testDir)
        tryCompare(model, "loading", false)
        model.createFolder("one")
        tryCompare(model, "loading", false)
        model.openFolder(testDir + "/one")
        tryCompare(model, "loading", false)
        model.createFolder("two")
        tryCompare(model, "loading", false)
        model.toggle(testDir + "/one/two")
        model.toggle(testDir + "/one/x.jpg")
        model.toggle(testDir + "/one/y.md")
        compare(findNamed(page, "moveButton").text, App.strings.move + " (3)")
        // Back returns to the previous folder before anything closes.
        page.back()
        tryCompare(model, "currentFolder", testDir)
        verify(result === null)
        model.openFolder(testDir + "/one")
        tryCompare(model, "loading", false)
        mouseClick(findNamed(page, "moveButton"))
        tryVerify(() => result !== null)
        compare(result.move, true)
        compare(result.paths.sort(), [testDir + "/one/two", testDir + "/one/x.jpg", testDir + "/one/y.md"])
    }

    // Media are chosen in the in-app browser: only folders and media are listed, folders are
    // entered rather than chosen, and the labels come from the string table.
    function test_mediaModeListsMediaOnlyAndAttachesTheChoice() {
        const dir = testDir + "/media_pick"
        verify(testFiles.writeImage(dir + "/photo.png"))
        verify(testFiles.write(dir + "/clip.MP4", "v"))
        verify(testFiles.write(dir + "/notes.md", "n"))
        verify(testFiles.write(dir + "/table.json", "{}"))
        verify(testFiles.mkdir(dir + "/Album"))
        verify(testFiles.mkdir(dir + "/Empty"))
        verify(testFiles.write(dir + "/Empty/readme.txt", "t"))
        App.settings.changeLanguage("mg")
        let result = null
        AppFilePicker.pick(testCase, "mediaFiles", App.strings.attachMedia, { initialDirectory: dir }).then(p => result = p)
        tryVerify(() => host.depth === 1)
        const page = host.currentItem
        const list = findNamed(page, "browserList")
        const model = list.model
        tryCompare(model, "loading", false)
        const names = []
        for (let i = 0; i < list.count; ++i) names.push(model.data(model.index(i, 0), 257))
        compare(names, ["Album", "Empty", "clip.MP4", "photo.png"])

        const attach = findNamed(page, "importButton")
        compare(attach.text, App.strings.attach + " (0)")
        verify(!attach.enabled)
        model.toggle(dir + "/photo.png")
        model.toggle(dir + "/clip.MP4")
        compare(attach.text, App.strings.attach + " (2)")
        compare(findNamed(page, "selectedCountLabel").text, App.strings.nSelected(2))
        // A selected row reads in the tonal container's colours.
        let row = null
        tryVerify(() => {
            for (let i = 0; i < list.count; ++i) {
                const item = list.itemAtIndex(i)
                if (item && item.path === dir + "/photo.png") row = item
            }
            return row !== null
        })
        compare(findNamed(row, "browserRowBackground").color, AppTheme.secondaryContainer)
        compare(findNamed(row, "browserRowName").color, AppTheme.onSecondaryContainer)

        model.openFolder(dir + "/Empty")
        tryCompare(model, "loading", false)
        compare(list.count, 0)
        compare(findNamed(page, "browserEmpty").text, App.strings.noMediaHere)
        page.back()
        tryCompare(model, "loading", false)
        mouseClick(attach)
        tryVerify(() => result !== null)
        compare(Array.from(result).sort(), [dir + "/clip.MP4", dir + "/photo.png"])
        App.settings.changeLanguage("en")
    }

    // Keyboard only: Tab into the rows, arrows to a folder, Enter opens it, Backspace goes back
    // up, Space ticks a file in a multiple choice, and the choice is made from the keyboard.
    function test_keyboardWalksTheBrowser() {
        const root = testDir + "/keys_pick"
        verify(testFiles.write(root + "/Alpha/a.md", "a"))
        verify(testFiles.write(root + "/Beta/b.md", "b"))
        verify(testFiles.write(root + "/c.md", "c"))
        let result = null
        AppFilePicker.pick(testCase, "files", "Pick", { initialDirectory: root }).then(p => result = p)
        tryVerify(() => host.depth === 1)
        const page = host.currentItem
        const list = findNamed(page, "browserList")
        const model = list.model
        tryCompare(model, "loading", false)
        tryCompare(list, "count", 3)
        page.forceActiveFocus()
        for (let i = 0; i < 20 && !list.activeFocus; ++i)
            keyClick(Qt.Key_Tab)
        verify(list.activeFocus, "Tab reaches the rows")
        compare(list.currentIndex, 0)
        verify(findNamed(list.currentItem, "focusRing").visible)
        compare(list.currentItem.Accessible.name, "Alpha")
        keyClick(Qt.Key_Down)
        compare(list.currentItem.name, "Beta")
        keyClick(Qt.Key_Return)
        tryCompare(model, "currentFolder", root + "/Beta")
        keyClick(Qt.Key_Backspace)
        tryCompare(model, "currentFolder", root)
        tryCompare(model, "loading", false)

        model.multipleSelection = true
        tryCompare(list, "count", 3)
        list.forceActiveFocus()
        list.currentIndex = 0
        for (let i = 0; i < 3 && list.currentItem.name !== "c.md"; ++i)
            keyClick(Qt.Key_Down)
        compare(list.currentItem.name, "c.md")
        keyClick(Qt.Key_Space)
        tryCompare(model, "selectedCount", 1)
        keyClick(Qt.Key_Space)
        tryCompare(model, "selectedCount", 0)
        keyClick(Qt.Key_Space)
        tryCompare(model, "selectedCount", 1)
        verify(result === null)
    }

    function test_closingGivesNothing() {
        let result = null
        AppFilePicker.pickForImport(testCase, "Import").then(r => result = r)
        tryVerify(() => host.depth === 1)
        mouseClick(findNamed(host.currentItem, "closeBrowser"))
        tryVerify(() => result !== null)
        compare(result.move, false)
        compare(result.paths.length, 0)
    }
}
