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
