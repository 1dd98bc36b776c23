import QtQuick
import QtQuick.Controls
import QtTest
import Tolvane

TestCase {
    id: testCase
    name: "CleanerPage"
    when: windowShown
    visible: true
    width: 900
    height: 800

    readonly property string ws: testDir + "/cleanerpage"

    Component {
        id: pageComponent
        CleanerPage { width: 900; height: 800 }
    }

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
    function inOverlay(name) { return findNamed(Overlay.overlay, name) }

    function initTestCase() {
        verify(testFiles.writeImage(ws + "/a.png"))
        verify(testFiles.writeImage(ws + "/b.png"))
        verify(testFiles.write(ws + "/notes.txt", "x"))
        App.workspace.chooseRoot(ws)
        tryCompare(App.workspace, "root", ws)
        App.settings.changeLanguage("en")
    }
    function cleanup() {
        tryVerify(() => inOverlay("dialogActions") === null, 3000, "dialogs gone")
        testFiles.remove(ws + "/a_clean.png")
    }

    function openPage() {
        const page = createTemporaryObject(pageComponent, testCase)
        page.jobs.minimumRunMs = 0
        return page
    }
    function cleanFirst(page) {
        const clean = findNamed(page, "cleanButton")
        tryVerify(() => clean.visible && clean.enabled)
        mouseClick(clean)
        tryVerify(() => page.current.status === "verifiedClean", 20000)
    }

    function test_emptyPageThenTilesAndCounts() {
        const page = openPage()
        verify(findNamed(page, "uploadPanel").visible)
        compare(page.jobs.addPaths([ws + "/notes.txt"]), 0)
        verify(findNamed(page, "uploadPanel").visible)
        compare(page.jobs.addPaths([ws + "/a.png", ws + "/b.png"]), 2)
        tryVerify(() => !findNamed(page, "uploadPanel").visible)
        compare(findNamed(page, "addFilesButton").text, "Add files (2/20)")
        const cleanAll = findNamed(page, "cleanAllButton")
        verify(cleanAll.visible)
        compare(cleanAll.text, "Clean all (2)")
        verify(!findNamed(page, "downloadAllButton").visible)
        // The first job is selected and its findings come in.
        compare(page.jobs.selectedIndex, 0)
        tryVerify(() => page.current.findings !== undefined && page.current.findings !== null, 10000)

        const second = findNamed(page, "jobTile_1")
        tryVerify(() => second.y > 0 && second.width > 0)
        waitForRendering(page)
        mouseClick(second)
        compare(page.jobs.selectedIndex, 1)
        const remove = findNamed(second, "removeJobButton")
        compare(remove.Accessible.name, "Remove from list")
        mouseClick(remove)
        tryCompare(page.jobs, "count", 1)
        compare(page.jobs.selectedIndex, 0)
        verify(!cleanAll.visible)
    }

    function test_cleanThenEraseAndDownload() {
        const page = openPage()
        page.jobs.addPaths([ws + "/a.png"])
        cleanFirst(page)
        const report = findNamed(page, "jobReport")
        verify(report.visible)
        verify(findNamed(page, "downloadButton").visible)
        verify(!findNamed(page, "cleanButton").visible)
        compare(findNamed(page, "downloadAllButton").text, "Download all (1)")

        // Erasing goes back to the view before cleaning, with its inspection.
        mouseClick(findNamed(page, "eraseButton"))
        tryVerify(() => !page.current.report)
        verify(findNamed(page, "cleanButton").visible)
        verify(!report.visible)

        cleanFirst(page)
        mouseClick(findNamed(page, "downloadButton"))
        tryVerify(() => testFiles.exists(ws + "/a_clean.png"), 10000)
        tryVerify(() => !page.current.report)
    }

    function test_replaceAsksFirst() {
        const page = openPage()
        page.jobs.addPaths([ws + "/b.png"])
        cleanFirst(page)
        mouseClick(findNamed(page, "replaceButton"))
        tryVerify(() => inOverlay("dialogActions") !== null)
        keyClick(Qt.Key_Escape)
        tryVerify(() => inOverlay("dialogActions") === null)
        // Refused: the cleaned copy is still there to choose again.
        verify(!!page.current.cleanPath)
        verify(findNamed(page, "replaceButton").visible)
    }
}
