import QtQuick
import QtQuick.Controls
import QtTest
import Tolvane

TestCase {
    id: testCase
    name: "Search"
    when: windowShown
    visible: true
    width: 1280
    height: 720

    readonly property string ws: testDir + "/search_ws"

    Component { id: searchComponent; SearchScreen {} }
    Component { id: browseComponent; BrowseScreen {} }
    BrowseModel { id: browseFilter; library: App.library }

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
        verify(testFiles.write(ws + "/Été 2024.md", "x"))
        verify(testFiles.writeImage(ws + "/photos/a.png"))
        verify(testFiles.writeImage(ws + "/photos/b.png"))
        verify(testFiles.writeImage(ws + "/photos/c.png"))
        verify(testFiles.writeImage(ws + "/Notes/.attachments/d.png"))
        verify(testFiles.write(ws + "/Notes/todo.md", "x"))
        App.workspace.chooseRoot(ws)
        tryCompare(App.workspace, "root", ws)
    }

    function init() {
        App.router.go("/")
        App.settings.changeLanguage("en")
    }

    function openSearch(q) {
        App.router.push(App.router.searchRoute(q))
        const screen = createTemporaryObject(searchComponent, testCase,
                                             { width: 1280, height: 720, routeQuery: q ? { q: q } : {} })
        verify(screen)
        tryCompare(screen.results, "loading", false)
        return screen
    }
    function settled(screen) {
        tryVerify(() => !screen.results.debouncing && !screen.results.searching, 3000, "results settled")
    }
    function emptyTexts(screen) {
        const empty = findNamed(screen, "searchEmpty")
        return empty.visible ? [findNamed(empty, "emptyStateTitle").text, findNamed(empty, "emptyStateMessage").text] : []
    }

    function test_typingSearchesAfterAPauseAndEnterOpensTheCurrentResult() {
        const screen = openSearch("  ete ")
        const field = findNamed(screen, "searchField")
        compare(field.text, "ete")
        compare(field.hint, "Search the library…")
        tryVerify(() => field.activeFocus, 3000, "the field has the focus")
        verify(findNamed(screen, "clearSearchButton").visible)
        settled(screen)
        const list = findNamed(screen, "searchResults")
        tryCompare(list, "count", 1)
        tryVerify(() => list.itemAtIndex(0) !== null)
        compare(list.itemAtIndex(0).displayName, "Été 2024")
        compare(findNamed(list.itemAtIndex(0), "entryLocation").text, "Library")

        // A burst of keys is one search.
        const before = screen.results.recomputations
        keyClick(Qt.Key_Backspace)
        keyClick(Qt.Key_Backspace)
        keyClick(Qt.Key_Backspace)
        for (const ch of "todo")
            keyClick(ch)
        settled(screen)
        compare(screen.results.recomputations, before + 1)
        compare(screen.results.query, "todo")
        tryCompare(list, "count", 1)
        tryVerify(() => list.itemAtIndex(0) && list.itemAtIndex(0).displayName === "todo")
        compare(findNamed(list.itemAtIndex(0), "entryLocation").text, "in Notes")

        keyClick(Qt.Key_Down)
        tryVerify(() => list.activeFocus)
        compare(list.currentIndex, 0)
        keyClick(Qt.Key_Return)
        compare(App.router.path, "/note")
        compare(App.router.query.path, ws + "/Notes/todo.md")
    }

    function test_emptyStatesClearAndEscape() {
        const screen = openSearch("")
        settled(screen)
        compare(emptyTexts(screen), ["Search", "Type to search by name or tag."])
        verify(!findNamed(screen, "clearSearchButton").visible)

        // A filter alone lists; a filter without a match says so.
        const chips = findNamed(screen, "filterChips")
        mouseClick(findNamed(chips, "choiceChip3"))
        compare(screen.results.filter, "video")
        settled(screen)
        compare(emptyTexts(screen), ["No results", "Search the library…"])
        // The browse screens keep their own filter.
        compare(browseFilter.filter, "all")
        mouseClick(findNamed(chips, "choiceChip0"))

        const field = findNamed(screen, "searchField")
        field.forceActiveFocus()
        for (const ch of "zzz")
            keyClick(ch)
        verify(findNamed(screen, "clearSearchButton").visible)
        settled(screen)
        compare(emptyTexts(screen), ["No results", "Search the library…"])
        // The clear button empties the query at once.
        mouseClick(findNamed(screen, "clearSearchButton"))
        compare(field.text, "")
        compare(screen.results.query, "")
        compare(emptyTexts(screen), ["Search", "Type to search by name or tag."])

        // Escape clears first, then leaves.
        field.forceActiveFocus()
        keyClick("x")
        keyClick(Qt.Key_Escape)
        compare(field.text, "")
        compare(App.router.path, "/search")
        keyClick(Qt.Key_Escape)
        compare(App.router.path, "/")
    }

    function test_openingAnImageHandsOverEveryMediaResult() {
        const screen = openSearch("")
        const chips = findNamed(screen, "filterChips")
        mouseClick(findNamed(chips, "choiceChip2"))
        settled(screen)
        const list = findNamed(screen, "searchResults")
        // The attached image is among them.
        tryCompare(list, "count", 4)
        tryVerify(() => list.itemAtIndex(2) !== null)
        const third = list.itemAtIndex(2)
        const media = screen.results.mediaPaths()
        compare(media.length, 4)
        verify(media.indexOf(ws + "/Notes/.attachments/d.png") >= 0)
        mouseClick(third)
        compare(App.router.path, "/preview")
        compare(App.router.query.path, third.path)
        compare(Array.from(App.router.extra), Array.from(media))
        compare(App.router.extra.indexOf(third.path), 2)
    }

    function test_ctrlFInTheBrowseScreenOpensTheSearch() {
        const browse = createTemporaryObject(browseComponent, testCase,
                                             { width: 1280, height: 720, routeQuery: { path: ws } })
        verify(browse)
        tryVerify(() => findNamed(browse, "browseGrid").count > 0 || findNamed(browse, "browseList").count > 0)
        keySequence(StandardKey.Find)
        compare(App.router.path, "/search")
        compare(App.router.depth, 2)
        // Not twice.
        keySequence(StandardKey.Find)
        compare(App.router.depth, 2)
    }
}
