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
}
