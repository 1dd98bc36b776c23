import QtQuick
import QtTest
import Tolvane

TestCase {
    id: testCase
    name: "Browse"
    when: windowShown
    visible: true
    width: 1280
    height: 720

    readonly property string ws: testDir + "/browse_ws"

    Component { id: screenComponent; BrowseScreen {} }
    Component { id: homeComponent; LibraryHome {} }
    FileBrowserModel { id: files }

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

    function initTestCase() {
        files.openFolder(testDir)
        tryCompare(files, "loading", false)
        files.createFolder("browse_ws")
        tryCompare(files, "loading", false)
        files.openFolder(ws)
        tryCompare(files, "loading", false)
        for (const name of ["Beta", "Alpha", "Empty"]) {
            files.createFolder(name)
            tryCompare(files, "loading", false)
        }
        App.workspace.chooseRoot(ws)
        tryCompare(App.workspace, "root", ws)
    }

    function init() {
        App.router.go("/")
        App.settings.changeLanguage("en")
        App.settings.changeViewMode("grid")
    }

    function openScreen(path) {
        const screen = createTemporaryObject(screenComponent, testCase,
                                             { width: 1280, height: 720, routeQuery: { path: path } })
        verify(screen)
        return screen
    }

    function entries(screen) {
        return findNamed(screen, "browseGrid").model || findNamed(screen, "browseList").model
    }

    function test_gridShowsTheFolderAndOpensASubFolder() {
        const screen = openScreen(ws)
        const grid = findNamed(screen, "browseGrid")
        tryCompare(grid, "count", 3)
        verify(grid.visible)
        verify(!findNamed(screen, "browseEmpty").visible)
        // Four columns in a wide window.
        compare(grid.cellWidth, Math.floor(grid.width / 4))
        const bar = findNamed(screen, "browseBar")
        verify(bar.showBack)
        compare(bar.title, App.strings.library)

        const first = grid.itemAtIndex(0)
        verify(first)
        mouseClick(first)
        compare(App.router.path, "/browse")
        compare(App.router.query.path, ws + "/Alpha")
    }

    function test_subFolderTitleAndEmptyState() {
        const screen = openScreen(ws + "/Empty")
        const empty = findNamed(screen, "browseEmpty")
        tryVerify(() => empty.visible)
        compare(findNamed(empty, "emptyStateTitle").text, App.strings.emptyFolderTitle)
        compare(findNamed(empty, "emptyStateMessage").text, App.strings.emptyFolderMessage)
        compare(findNamed(screen, "browseBar").title, "Empty")
        verify(!findNamed(screen, "browseGrid").visible)
    }

    function test_filterChipsSetTheSharedFilter() {
        const screen = openScreen(ws)
        const grid = findNamed(screen, "browseGrid")
        tryCompare(grid, "count", 3)
        const chips = findNamed(screen, "filterChips")
        compare(chips.currentValue, "all")
        // The notes chip: no folder holds a note.
        mouseClick(findNamed(chips, "choiceChip4"))
        compare(chips.currentValue, "note")
        tryVerify(() => findNamed(screen, "browseEmpty").visible)
        // Another screen sees the same filter.
        const other = openScreen(ws)
        compare(findNamed(other, "filterChips").currentValue, "note")
        mouseClick(findNamed(chips, "choiceChip0"))
        compare(chips.currentValue, "all")
        tryCompare(grid, "count", 3)
    }

    function test_viewSwitchStoresTheOtherMode() {
        const screen = openScreen(ws)
        tryCompare(findNamed(screen, "browseGrid"), "count", 3)
        mouseClick(findNamed(screen, "viewModeButton"))
        tryCompare(App.settings, "viewMode", "list")
        const list = findNamed(screen, "browseList")
        tryCompare(list, "count", 3)
        verify(list.visible)
        verify(!findNamed(screen, "browseGrid").visible)
        mouseClick(findNamed(screen, "viewModeButton"))
        tryCompare(App.settings, "viewMode", "grid")
    }

    function test_sortMenuSetsTheSharedSort() {
        const screen = openScreen(ws)
        const grid = findNamed(screen, "browseGrid")
        tryCompare(grid, "count", 3)
        const model = grid.model
        compare(model.sort, "nameAsc")
        model.sort = "nameDesc"
        tryVerify(() => grid.itemAtIndex(0) && grid.itemAtIndex(0).path === ws + "/Empty")
        model.sort = "nameAsc"
        tryVerify(() => grid.itemAtIndex(0) && grid.itemAtIndex(0).path === ws + "/Alpha")
    }

    function test_homeShowsTheRootWithoutBackButton() {
        const home = createTemporaryObject(homeComponent, testCase, { width: 800, height: 720 })
        const grid = findNamed(home, "browseGrid")
        tryCompare(grid, "count", 3)
        const bar = findNamed(home, "browseBar")
        verify(!bar.showBack)
        verify(bar.titleItem !== null)
    }

    function statText(screen, key) {
        return findNamed(findNamed(screen, "statCard_" + key), "statCount").text
    }

    function test_statisticsCountTheTreeAfterADelay() {
        files.openFolder(ws + "/Alpha")
        tryCompare(files, "loading", false)
        files.createFolder("Inner")
        tryCompare(files, "loading", false)
        files.openFolder(ws + "/Alpha/Inner")
        tryCompare(files, "loading", false)
        files.createFolder("Leaf")
        tryCompare(files, "loading", false)

        const screen = openScreen(ws + "/Alpha")
        const stats = findNamed(screen, "browseStats")
        verify(stats.pending)
        for (const key of ["folders", "images", "videos", "notes", "tables"])
            compare(statText(screen, key), "—")
        // Not asked for before the delay ends.
        wait(200)
        compare(statText(screen, "folders"), "—")
        tryCompare(stats, "pending", false)
        // Inner and, below it, Leaf.
        tryCompare(findNamed(findNamed(screen, "statCard_folders"), "statCount"), "text", "2")
        compare(statText(screen, "images"), "0")
        compare(statText(screen, "videos"), "0")
        compare(statText(screen, "notes"), "0")
        compare(statText(screen, "tables"), "0")

        // Another folder starts the delay again and shows its own tree.
        const view = findNamed(screen, "browseView")
        verify(view.entries)
        view.folder = ws + "/Alpha/Inner"
        verify(stats.pending)
        compare(statText(screen, "folders"), "—")
        tryCompare(findNamed(findNamed(screen, "statCard_folders"), "statCount"), "text", "1")
    }

    function test_breadcrumbGoesToAnAncestorInPlace() {
        files.openFolder(ws + "/Beta")
        tryCompare(files, "loading", false)
        files.createFolder("Deep")
        tryCompare(files, "loading", false)
        App.router.push(App.router.browseRoute(ws + "/Beta/Deep"))
        compare(App.router.depth, 2)

        const screen = openScreen(ws + "/Beta/Deep")
        const crumbs = findNamed(screen, "breadcrumb")
        verify(crumbs.visible)
        compare(crumbs.items.map(item => item.label), [App.strings.library, "Beta", "Deep"])
        compare(findNamed(crumbs, "breadcrumbButton0").text, App.strings.library)
        compare(findNamed(crumbs, "breadcrumbButton1").text, "Beta")
        // The shown folder is no button.
        const last = findNamed(crumbs, "breadcrumbButton2")
        verify(!last.visible)

        mouseClick(findNamed(crumbs, "breadcrumbButton1"))
        compare(App.router.path, "/browse")
        compare(App.router.query.path, ws + "/Beta")
        // Replaces the current page, keeping the one below it.
        compare(App.router.depth, 2)
        mouseClick(findNamed(crumbs, "breadcrumbButton0"))
        compare(App.router.query.path, ws)

        // The root alone: just the library item, shown as the current one.
        const rootScreen = openScreen(ws)
        compare(findNamed(rootScreen, "breadcrumb").items.length, 1)
    }
}
