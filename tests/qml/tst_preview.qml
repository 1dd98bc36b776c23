import QtQuick
import QtQuick.Controls
import QtTest
import Tolvane

TestCase {
    id: testCase
    name: "Preview"
    when: windowShown
    visible: true
    width: 1280
    height: 720

    readonly property string ws: testDir + "/preview_ws"
    readonly property string media: ws + "/media"
    readonly property Item overlay: Overlay.overlay
    readonly property string table: '{"type":"tolvane.table","version":1,"columns":[{"id":"a","title":"A"}],"rows":[]}'

    Component { id: previewComponent; PreviewScreen {} }
    BrowseModel { id: browse; library: App.library; folder: testCase.media }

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
        verify(testFiles.writeImage(media + "/b.png"))
        verify(testFiles.writeImage(media + "/a.png"))
        verify(testFiles.writeImage(media + "/c.png"))
        verify(testFiles.write(media + "/clip.mp4", "not really a video"))
        verify(testFiles.write(media + "/doc.pdf", "%PDF-1.4"))
        verify(testFiles.write(media + "/photo.heic", "not really a photo"))
        verify(testFiles.write(media + "/note.md", "x"))
        verify(testFiles.write(media + "/sheet.json", table))
        verify(testFiles.write(media + "/Sub/inside.png", "x"))
        for (let i = 1; i <= 5; ++i) {
            verify(testFiles.writeImage(ws + "/five/" + i + ".png"))
            verify(testFiles.writeImage(ws + "/del/" + i + ".png"))
        }
        for (let i = 10; i < 30; ++i)
            verify(testFiles.writeImage(ws + "/twenty/" + i + ".png"))
        verify(testFiles.writeImage(ws + "/one/only.png"))
        App.workspace.chooseRoot(ws)
        tryCompare(App.workspace, "root", ws)
    }

    function init() {
        App.router.go("/")
        App.settings.changeLanguage("en")
        browse.filter = "all"
        browse.sort = "nameAsc"
        browse.clearSelection()
    }
    function cleanup() {
        browse.filter = "all"
        browse.sort = "nameAsc"
        browse.clearSelection()
        tryVerify(() => inOverlay("dialogActions") === null, 3000, "dialogs gone")
    }

    function open(path, list, width) {
        App.router.push(App.router.previewRoute(path))
        const screen = createTemporaryObject(previewComponent, testCase,
                                             { width: width || 1280, height: 720, windowWidth: width || 1280,
                                               routeQuery: { path: path }, routeExtra: list })
        verify(screen)
        return screen
    }
    function names(screen) {
        const out = []
        for (let i = 0; i < screen.items.count; ++i) {
            const path = screen.items.pathAt(i)
            out.push(path.substring(path.lastIndexOf("/") + 1))
        }
        return out
    }
    function dotsOf(screen) {
        const row = findNamed(screen, "previewDots").children[0]
        const dots = []
        for (let i = 0; i < row.children.length; ++i)
            if (row.children[i].objectName === "previewDot") dots.push(row.children[i])
        return dots
    }
    function pagesSettle(screen, expected) {
        tryVerify(() => JSON.stringify(names(screen)) === JSON.stringify(expected), 5000,
                  "pages " + JSON.stringify(expected) + ", not " + JSON.stringify(names(screen)))
    }

    function test_pagesFollowTheFolderTheSortAndTheFilter() {
        const screen = open(media + "/b.png")
        // Media only, in the browse sort; never notes, tables or folders.
        pagesSettle(screen, ["a.png", "b.png", "c.png", "clip.mp4", "doc.pdf", "photo.heic"])
        tryCompare(screen.pager, "currentIndex", 1)
        compare(screen.currentPath, media + "/b.png")
        compare(findNamed(screen, "previewTitle").text, "b.png")
        compare(findNamed(screen, "previewPosition").text, "2 / 6")

        // Sorting elsewhere reorders the pages and keeps the file on show.
        browse.sort = "nameDesc"
        pagesSettle(screen, ["photo.heic", "doc.pdf", "clip.mp4", "c.png", "b.png", "a.png"])
        tryCompare(screen.pager, "currentIndex", 4)
        compare(screen.currentPath, media + "/b.png")

        // The images filter narrows to images.
        browse.sort = "nameAsc"
        browse.filter = "image"
        pagesSettle(screen, ["a.png", "b.png", "c.png", "photo.heic"])
        tryCompare(screen, "currentPath", media + "/b.png")
    }

    function test_outsideTheListingAndTheExplicitList() {
        // A file the listing does not hold shows alone; a video filter that leaves the file out
        // falls back to the folder's media.
        let screen = open(media + "/ghost.png")
        tryVerify(() => screen.items.count === 1 && names(screen)[0] === "ghost.png")
        verify(!findNamed(screen, "previewPosition").visible)
        verify(!findNamed(screen, "previewDots").visible)
        screen.destroy()

        browse.filter = "video"
        screen = open(media + "/c.png")
        pagesSettle(screen, ["a.png", "b.png", "c.png", "clip.mp4", "doc.pdf", "photo.heic"])
        tryCompare(screen.pager, "currentIndex", 2)
        screen.destroy()
        browse.filter = "all"

        // The search's list, in its order; a path the index does not know is left out.
        screen = open(media + "/c.png", [media + "/c.png", media + "/missing.png", ws + "/five/1.png"])
        pagesSettle(screen, ["c.png", "1.png"])
        compare(screen.pager.currentIndex, 0)
        screen.destroy()

        // A file the index does not know yet shows alone rather than nothing.
        screen = open(media + "/new.png", [media + "/new.png"])
        pagesSettle(screen, ["new.png"])
    }

    function test_pagesByKind() {
        const screen = open(media + "/a.png")
        pagesSettle(screen, ["a.png", "b.png", "c.png", "clip.mp4", "doc.pdf", "photo.heic"])
        const kindOf = i => {
            const item = screen.pager.itemAtIndex(i)
            return item ? { picture: findNamed(item, "zoomablePicture") !== null,
                            action: findNamed(item, "previewPageAction") ? findNamed(item, "previewPageAction").text : "" } : null
        }
        compare(kindOf(0), { picture: true, action: "" })
        // Far pages are built once shown.
        screen.jump(4)
        tryVerify(() => kindOf(4) !== null)
        compare(kindOf(4), { picture: false, action: "Open" })
        // App bar: "Share" for images, "Open" for the rest; "Copy" for images and videos only.
        compare(findNamed(screen, "previewShareOrOpen").tip, "Open")
        verify(findNamed(screen, "previewCopy").visible === false)
        screen.jump(5)
        tryVerify(() => kindOf(5) !== null)
        compare(kindOf(5), { picture: false, action: "Share" })
        screen.jump(0)
        tryCompare(findNamed(screen, "previewShareOrOpen"), "tip", "Share")
        verify(findNamed(screen, "previewCopy").visible)
    }

    function test_keysButtonsAndDots() {
        const screen = open(ws + "/five/1.png")
        pagesSettle(screen, ["1.png", "2.png", "3.png", "4.png", "5.png"])
        tryCompare(screen.pager, "currentIndex", 0)
        const previous = findNamed(screen, "previewPrevious")
        const next = findNamed(screen, "previewNext")
        verify(!previous.visible)
        tryVerify(() => next.visible)
        screen.forceActiveFocus()
        keyClick(Qt.Key_Right)
        tryCompare(screen.pager, "currentIndex", 1)
        tryCompare(screen.items, "currentIndex", 1)
        mouseClick(next)
        tryCompare(screen.pager, "currentIndex", 2)
        keyClick(Qt.Key_Left)
        tryCompare(screen.pager, "currentIndex", 1)
        compare(findNamed(screen, "previewPosition").text, "2 / 5")
        // Five items, five dots; the one on show is the widest.
        tryVerify(() => Math.abs(screen.pagePosition - 1) < 0.001)
        const dots = dotsOf(screen)
        compare(dots.length, 5)
        fuzzyCompare(dots[1].width, 16, 0.05)
        fuzzyCompare(dots[0].width, 7, 0.05)

        // Narrow windows have no Previous and Next.
        screen.windowWidth = 600
        verify(!previous.visible && !next.visible)
    }

    function test_dotWindow_data() {
        return [
            { tag: "five", count: 5, position: 2, start: 0, shown: 5 },
            { tag: "twenty, centred", count: 20, position: 10, start: 6, shown: 9 },
            { tag: "twenty, first", count: 20, position: 0, start: 0, shown: 9 },
            { tag: "twenty, last", count: 20, position: 19, start: 11, shown: 9 },
            { tag: "twenty, mid-swipe rounds", count: 20, position: 9.6, start: 6, shown: 9 },
        ]
    }
    function test_dotWindow(data) {
        const screen = open(ws + "/twenty/10.png")
        compare(screen.dotWindow(data.count, data.position, 9), { start: data.start, count: data.shown })
        // Halfway through a swipe both neighbours are half lit.
        compare(screen.dotAmount(2.5, 2), 0.5)
        compare(screen.dotAmount(2.5, 3), 0.5)
        compare(screen.dotAmount(2.5, 4), 0)
    }

    function test_twentyPagesShowNineDotsAroundThePage() {
        const screen = open(ws + "/twenty/20.png")
        tryCompare(screen.items, "count", 20)
        tryCompare(screen.pager, "currentIndex", 10)
        tryVerify(() => Math.abs(screen.pagePosition - 10) < 0.001)
        const dots = dotsOf(screen)
        compare(dots.length, 9)
        // The page's dot is the middle one.
        fuzzyCompare(dots[4].width, 16, 0.05)
        compare(dots.filter(d => d.width > 7.05).length, 1)
    }

    function confirmDelete() {
        tryVerify(() => inOverlay("confirmButton") !== null, 3000, "confirmation shown")
        mouseClick(inOverlay("confirmButton"))
    }

    // The keys are named in the tooltips; under the delete confirmation the arrows do not page,
    // and Escape there keeps the file.
    function test_keysWaitForTheConfirmation() {
        const screen = open(ws + "/five/2.png")
        pagesSettle(screen, ["1.png", "2.png", "3.png", "4.png", "5.png"])
        tryCompare(screen.pager, "currentIndex", 1)
        compare(findNamed(screen, "previewPrevious").ToolTip.text, "Previous (Left)")
        compare(findNamed(screen, "previewNext").ToolTip.text, "Next (Right)")
        compare(findNamed(screen, "previewDelete").ToolTip.text, "Delete (Del)")
        screen.forceActiveFocus()
        keyClick(Qt.Key_Delete)
        tryVerify(() => inOverlay("confirmButton") !== null, 3000)
        keyClick(Qt.Key_Right)
        compare(screen.pager.currentIndex, 1)
        keyClick(Qt.Key_Escape)
        tryVerify(() => inOverlay("dialogActions") === null, 3000)
        verify(testFiles.exists(ws + "/five/2.png"))
        compare(App.router.path, "/preview")
        keyClick(Qt.Key_Right)
        tryCompare(screen.pager, "currentIndex", 2)
    }

    function test_deletingTheLastOfFiveShowsTheFourthAndTheOnlyOneCloses() {
        const screen = open(ws + "/del/5.png")
        pagesSettle(screen, ["1.png", "2.png", "3.png", "4.png", "5.png"])
        tryCompare(screen.pager, "currentIndex", 4)
        browse.toggleSelected(ws + "/del/5.png")
        mouseClick(findNamed(screen, "previewDelete"))
        confirmDelete()
        pagesSettle(screen, ["1.png", "2.png", "3.png", "4.png"])
        tryCompare(screen.pager, "currentIndex", 3)
        compare(screen.currentPath, ws + "/del/4.png")
        verify(!testFiles.exists(ws + "/del/5.png"))
        // The deleted file left the selection.
        compare(browse.selection.length, 0)

        // In the middle, the next one takes its place.
        screen.jump(1)
        keyClick(Qt.Key_Delete)
        confirmDelete()
        pagesSettle(screen, ["1.png", "3.png", "4.png"])
        tryCompare(screen, "currentPath", ws + "/del/3.png")
        compare(screen.pager.currentIndex, 1)
        screen.destroy()

        App.router.go("/")
        const only = open(ws + "/one/only.png")
        tryCompare(only.items, "count", 1)
        compare(App.router.path, "/preview")
        mouseClick(findNamed(only, "previewDelete"))
        confirmDelete()
        tryCompare(App.router, "path", "/")
        verify(!testFiles.exists(ws + "/one/only.png"))
    }

    function test_favoriteAndSelectionButtons() {
        const screen = open(media + "/a.png")
        pagesSettle(screen, ["a.png", "b.png", "c.png", "clip.mp4", "doc.pdf", "photo.heic"])
        const pageItem = screen.pager.itemAtIndex(0)
        const star = findNamed(pageItem, "previewFavorite")
        const select = findNamed(pageItem, "previewSelect")
        compare(star.ToolTip.text, "Add to favorites")
        compare(select.ToolTip.text, "Select")
        mouseClick(star)
        tryCompare(pageItem, "favorite", true)
        compare(star.ToolTip.text, "Remove from favorites")
        mouseClick(select)
        tryCompare(pageItem, "selected", true)
        compare(browse.selection, [media + "/a.png"])
        compare(select.ToolTip.text, "Deselect")
        mouseClick(select)
        tryCompare(pageItem, "selected", false)
        mouseClick(star)
        tryCompare(pageItem, "favorite", false)
    }

    function test_zoomStopsTheSwipeAndTurningLetsGo() {
        const screen = open(ws + "/five/2.png")
        pagesSettle(screen, ["1.png", "2.png", "3.png", "4.png", "5.png"])
        tryCompare(screen.pager, "currentIndex", 1)
        const pageItem = screen.pager.currentItem
        verify(screen.pager.interactive)
        const picture = findNamed(pageItem, "zoomablePicture")
        tryCompare(picture, "status", Image.Ready)
        // A double click zooms wide windows to 2.5 and back.
        mouseDoubleClickSequence(picture, picture.width / 2, picture.height / 2)
        tryVerify(() => screen.zoomed)
        compare(pageItem.children[0].item.zoom, 2.5)
        verify(!screen.pager.interactive)
        // Arrow keys do not turn while zoomed; Escape lets go first.
        keyClick(Qt.Key_Right)
        compare(screen.pager.currentIndex, 1)
        keyClick(Qt.Key_Escape)
        tryVerify(() => !screen.zoomed)
        verify(screen.pager.interactive)
    }
}
