import QtQuick
import QtQuick.Controls
import QtTest
import Tolvane

TestCase {
    id: testCase
    name: "Table"
    when: windowShown
    visible: true
    width: 1280
    height: 720

    readonly property string ws: testDir + "/table_ws"
    readonly property string table: JSON.stringify({
        type: "tolvane.table", version: 1,
        columns: [{ id: "a", title: "Item", type: "text" }, { id: "b", title: "Price", type: "text" },
                  { id: "p", title: " [PIN] ", type: "text" }],
        rows: [{ id: "r1", cells: { a: "Soap", b: "500", p: "1234" } }]
    })

    Component { id: tableComponent; TableScreen {} }

    function findNamed(item, name) {
        if (!item) return null
        if (item.objectName === name && item.visible) return item
        const kids = item.children || []
        for (let i = 0; i < kids.length; ++i) {
            const found = findNamed(kids[i], name)
            if (found) return found
        }
        if (item.contentItem && item.contentItem !== item) return findNamed(item.contentItem, name)
        return null
    }
    function openTable(file, content) {
        verify(testFiles.write(file, content))
        const screen = createTemporaryObject(tableComponent, testCase, { width: 1280, height: 720, routeQuery: { path: file } })
        verify(screen)
        return screen
    }
    // The field of a laid-out cell; row -1 is the title row.
    function fieldAt(screen, row, column) {
        const view = findNamed(screen, row < 0 ? "tableHeader" : "tableBody")
        const item = view.itemAtCell(Qt.point(column, Math.max(0, row)))
        return item ? findNamed(item, row < 0 ? "titleField" : "cellField") : null
    }
    function focused(screen, row, column) {
        const field = fieldAt(screen, row, column)
        return field !== null && field.activeFocus
    }

    function initTestCase() {
        verify(testFiles.mkdir(ws))
        App.workspace.chooseRoot(ws)
        tryCompare(App.workspace, "root", ws)
    }
    function init() {
        App.settings.changeLanguage("en")
    }

    function test_cellsAreEditedRowsAndColumnsAddedAndSaved() {
        const file = ws + "/prices.json"
        const screen = openTable(file, table)
        const editor = screen.editor
        tryVerify(() => editor.hasDocument, 3000)
        compare(findNamed(screen, "tableBar").title, "prices")
        // The bracketed column stays hidden.
        compare(editor.columnCount, 2)
        verify(findNamed(screen, "tableFrame").width < 600)

        mouseClick(findNamed(screen, "editButton"))
        tryVerify(() => fieldAt(screen, 0, 1) !== null, 2000)
        verify(findNamed(screen, "addColumnBeside"))
        verify(!findNamed(screen, "addColumnBelow"))

        // Tab goes from the last title to the first cell, then along the row.
        fieldAt(screen, -1, 1).forceActiveFocus()
        keyClick(Qt.Key_Tab)
        tryVerify(() => focused(screen, 0, 0), 2000)
        keyClick(Qt.Key_Tab)
        tryVerify(() => focused(screen, 0, 1), 2000)
        keyClick(Qt.Key_End)
        keyClick(Qt.Key_0)
        compare(editor.hasChanges, true)
        compare(fieldAt(screen, 0, 1).text, "5000")

        mouseClick(findNamed(screen, "addRowButton"))
        tryCompare(editor, "rowCount", 2)
        mouseClick(findNamed(screen, "addColumnBeside"))
        tryCompare(editor, "columnCount", 3)
        tryVerify(() => fieldAt(screen, 1, 2) !== null, 2000)
        fieldAt(screen, 1, 2).forceActiveFocus()
        keyClick(Qt.Key_N)

        keyClick(Qt.Key_S, Qt.ControlModifier)
        tryCompare(editor, "editing", false, 3000)
        compare(editor.hasChanges, false)
        const saved = testFiles.read(file)
        const lines = saved.split("\n")
        compare(lines[1], '  "type": "tolvane.table",')
        const doc = JSON.parse(saved)
        compare(Object.keys(doc), ["type", "version", "columns", "rows"])
        compare(doc.columns.map(c => c.title), ["Item", "Price", " [PIN] ", "Column 4"])
        compare(doc.rows.length, 2)
        compare(doc.rows[0].cells.b, "5000")
        compare(doc.rows[0].cells.p, "1234")
        compare(doc.rows[1].cells[doc.columns[3].id], "n")
    }

    function test_longPressAndCtrlHShowHiddenColumns() {
        const screen = openTable(ws + "/logins.json", table)
        const editor = screen.editor
        tryVerify(() => editor.hasDocument, 3000)
        const button = findNamed(screen, "editButton")
        mousePress(button)
        tryVerify(() => editor.showHidden, 3000)
        mouseRelease(button)
        // A long press is not a tap.
        compare(editor.editing, false)
        compare(editor.columnCount, 3)
        tryVerify(() => findNamed(screen, "hiddenMark") !== null, 2000)
        verify(screen.hiddenHint.visible)
        compare(screen.hiddenHint.text, "Show hidden columns")

        keyClick(Qt.Key_H, Qt.ControlModifier)
        compare(editor.showHidden, false)
        compare(editor.columnCount, 2)

        // Below 840 pixels the columns share the width, and both buttons sit under the table.
        screen.windowWidth = 800
        mouseClick(button)
        tryVerify(() => findNamed(screen, "addColumnBelow") !== null, 2000)
        verify(!findNamed(screen, "addColumnBeside"))
        const body = findNamed(screen, "tableBody")
        const area = findNamed(screen, "tableArea")
        tryVerify(() => Math.abs(body.columnWidth(0) - body.columnWidth(1)) < 1
                  && Math.abs(2 * body.columnWidth(0) + 1 - area.width) < 2, 2000)
        keyClick(Qt.Key_Escape)
        compare(editor.editing, false)
    }

    function test_incompatibleFileIsShownReadOnly() {
        const file = ws + "/settings.json"
        const content = '{"theme":"dark"}'
        const screen = openTable(file, content)
        tryVerify(() => findNamed(screen, "incompatibleTable") !== null, 3000)
        compare(findNamed(screen, "incompatibleTable").text, "This JSON file is not a compatible table.")
        verify(!findNamed(screen, "editButton"))
        keyClick(Qt.Key_S, Qt.ControlModifier)
        compare(testFiles.read(file), content)
    }
}
