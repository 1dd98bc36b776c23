import QtQuick
import QtQuick.Controls
import QtTest
import Tolvane

TestCase {
    id: testCase
    name: "Accounting"
    when: windowShown
    visible: true
    width: 1000
    height: 760

    readonly property string ws: testDir + "/accounting_ws"
    readonly property Item overlay: Overlay.overlay
    readonly property string nbsp: "\u00a0"

    Component { id: screenComponent; AccountingScreen {} }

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
    function allNamed(item, name, out) {
        if (!item) return out
        if (item.objectName === name && item.visible && out.indexOf(item) < 0) out.push(item)
        const kids = item.children || []
        for (let i = 0; i < kids.length; ++i) allNamed(kids[i], name, out)
        if (item.contentItem && item.contentItem !== item) allNamed(item.contentItem, name, out)
        return out
    }
    function inOverlay(name) { return findNamed(overlay, name, true) }
    function waitOpened(name) {
        tryVerify(() => inOverlay(name) !== null, 3000, name + " shown")
        const item = inOverlay(name)
        waitForRendering(item)
        return item
    }
    function typeText(text) { for (const ch of text) keyClick(ch) }
    // Two clicks within the double-click interval make the second a double click, which
    // buttons do not report as a click.
    function tap(item) {
        wait(420)
        mouseClick(item)
    }
    function ar(text) { return text.replace(/ /g, nbsp) + nbsp + "Ar" }
    function rows(screen) { return allNamed(screen, "ledgerRow", []) }

    function init() {
        App.settings.changeLanguage("en")
        if (App.editMode.enabled) App.editMode.toggle()
    }
    function cleanup() {
        tryVerify(() => inOverlay("dialogActions") === null, 3000, "dialogs gone")
    }

    function openScreen() {
        const screen = createTemporaryObject(screenComponent, testCase, { width: 1000, height: 760 })
        verify(screen)
        return screen
    }

    // Fills the open form; the type is chosen first since it resets the direction.
    function fillEntry(type, account, amount, note, direction) {
        const typeBox = waitOpened("typeChoice")
        typeBox.currentIndex = type
        typeBox.activated(type)
        const accountBox = inOverlay("accountChoice")
        accountBox.currentIndex = account
        accountBox.activated(account)
        if (direction !== undefined) tap(findNamed(inOverlay("directionChoice"), "segment" + direction))
        tap(inOverlay("amountField"))
        typeText(amount)
        if (note) {
            tap(inOverlay("noteField"))
            typeText(note)
        }
    }

    function test_1_withoutWorkspaceItAsksForOne() {
        const screen = openScreen()
        const empty = shown(screen, "needWorkspace")
        verify(empty)
        compare(findNamed(empty, "emptyStateTitle").text, "Choose a workspace folder first (Home).")
        verify(!shown(screen, "ledgerList"))
        verify(!shown(screen, "newTransactionButton"))
    }

    function test_2_entriesAreAddedBalancedFilteredEditedAndDeleted() {
        verify(testFiles.mkdir(ws))
        App.workspace.chooseRoot(ws)
        tryCompare(App.workspace, "root", ws)
        const screen = openScreen()
        tryVerify(() => shown(screen, "noTransactions") !== null)
        compare(shown(screen, "availableBalance").text, ar("0"))
        verify(!shown(screen, "newTransactionButton"))
        App.editMode.toggle()

        // A sale on MVola: credit by default.
        tap(shown(screen, "newTransactionButton"))
        compare(waitOpened("dialogTitle").text, "New transaction")
        fillEntry(1, 1, "25000", "Robe rouge")
        compare(inOverlay("amountField").text, "25 000")
        tap(inOverlay("saveEntryButton"))
        tryCompare(screen.model, "count", 1)
        cleanup()

        // An expense in cash: debit, so the balance goes below zero overall.
        tap(shown(screen, "newTransactionButton"))
        fillEntry(2, 3, "40000", "")
        tap(inOverlay("saveEntryButton"))
        tryCompare(screen.model, "count", 2)
        cleanup()

        compare(shown(screen, "availableBalance").text, "-" + ar("15 000"))
        compare(shown(screen, "availableBalance").color, AppTheme.error)
        compare(shown(screen, "accountBalance1").text, "MVola: " + ar("25 000"))
        compare(shown(screen, "accountBalance3").text, "Cash: -" + ar("40 000"))
        compare(shown(screen, "accountBalance0").text, "Orange Money: " + ar("0"))
        const titles = rows(screen).map(r => findNamed(r, "rowTitle").text).sort()
        compare(titles, ["Expense", "Robe rouge"])
        const expense = rows(screen).find(r => findNamed(r, "rowTitle").text === "Expense")
        compare(findNamed(expense, "rowAmount").text, "-" + ar("40 000"))
        verify(findNamed(expense, "rowSubtitle").text.endsWith(" · Expense · Cash"))

        // Filtering by an account without entries keeps every balance.
        tap(findNamed(shown(screen, "accountFilter"), "choiceChip3"))
        compare(screen.model.count, 0)
        verify(shown(screen, "noTransactions"))
        compare(shown(screen, "accountBalance1").text, "MVola: " + ar("25 000"))
        tap(findNamed(shown(screen, "accountFilter"), "choiceChip2"))
        tryCompare(screen.model, "count", 1)
        tap(findNamed(shown(screen, "accountFilter"), "choiceChip0"))
        tryCompare(screen.model, "count", 2)

        // Edit: a bad amount is refused until corrected; the id and the place in the file stay.
        const fileBefore = JSON.parse(testFiles.read(ws + "/.clipboard/accounting.json"))
        const sale = rows(screen).find(r => findNamed(r, "rowTitle").text === "Robe rouge")
        tap(sale)
        compare(waitOpened("dialogTitle").text, "Edit transaction")
        compare(inOverlay("amountField").text, "25000")
        const amount = inOverlay("amountField")
        tap(amount)
        amount.selectAll()
        typeText("0")
        tap(inOverlay("saveEntryButton"))
        compare(amount.errorText, "Invalid amount")
        tap(amount)
        keyClick(Qt.Key_End)
        keyClick(Qt.Key_Backspace)
        compare(amount.errorText, "")
        typeText("30000")
        tap(inOverlay("saveEntryButton"))
        tryVerify(() => shown(screen, "accountBalance1").text === "MVola: " + ar("30 000"))
        cleanup()
        const fileAfter = JSON.parse(testFiles.read(ws + "/.clipboard/accounting.json"))
        compare(fileAfter.entries.map(e => e.id), fileBefore.entries.map(e => e.id))
        compare(fileAfter.entries[0].amount, 30000)
        compare(Object.keys(fileAfter.entries[0]), ["id", "date", "amount", "account", "type", "direction", "note"])

        // Delete from the form, at once.
        tap(rows(screen).find(r => findNamed(r, "rowTitle").text === "Expense"))
        tap(waitOpened("deleteEntryButton"))
        tryCompare(screen.model, "count", 1)
        compare(shown(screen, "availableBalance").text, ar("30 000"))
    }

    function test_3_outsideEditModeAnEntryOpensReadOnly() {
        App.workspace.chooseRoot(ws)
        tryCompare(App.workspace, "root", ws)
        const screen = openScreen()
        tryVerify(() => rows(screen).length === 1)
        tap(rows(screen)[0])
        compare(waitOpened("dialogTitle").text, "Sale")
        compare(inOverlay("entryAmount").text, "+" + ar("30 000"))
        compare(inOverlay("entryAccount").text, "MVola")
        compare(inOverlay("entryNote").text, "Robe rouge")
        verify(!inOverlay("saveEntryButton"))
        tap(inOverlay("editEntryButton"))
        compare(waitOpened("dialogTitle").text, "Edit transaction")
        verify(inOverlay("saveEntryButton"))
        // The note field was laid out while hidden; its text must not be scrolled out of view.
        const note = inOverlay("noteField")
        compare(note.text, "Robe rouge")
        tryCompare(note.editor, "contentY", note.editor.originY)
        // The calendar opens on the entry's month and gives midnight of the tapped day.
        tap(findNamed(inOverlay("dateField"), "pickDateButton"))
        const now = new Date()
        const first = waitOpened("day_" + now.getFullYear() + "_" + (now.getMonth() + 1) + "_1")
        tap(first)
        tryVerify(() => inOverlay("monthGrid") === null)
        compare(inOverlay("dateField").text, Qt.formatDate(new Date(now.getFullYear(), now.getMonth(), 1), "dd/MM/yyyy"))
        // Choosing a purchase turns the entry into a debit.
        const typeBox = inOverlay("typeChoice")
        typeBox.currentIndex = 0
        typeBox.activated(0)
        tap(inOverlay("saveEntryButton"))
        tryVerify(() => shown(screen, "availableBalance").text === "-" + ar("30 000"))
        cleanup()
        tap(rows(screen)[0])
        compare(waitOpened("dialogTitle").text, "Purchase")
        compare(inOverlay("entryDate").text, Qt.formatDate(new Date(now.getFullYear(), now.getMonth(), 1), "dd/MM/yyyy"))
        tap(inOverlay("closeButton"))
    }

    // A save that cannot reach the disk used to close the dialog anyway, losing what was typed.
    function test_4_aFailedSaveKeepsTheDialogOpenWithItsText() {
        App.workspace.chooseRoot(ws)
        tryCompare(App.workspace, "root", ws)
        const screen = openScreen()
        tryVerify(() => rows(screen).length === 1)
        App.editMode.toggle()
        // The ledger's temporary file is taken by a folder: every write fails.
        const blocker = ws + "/.clipboard/accounting.json.tmp"
        verify(testFiles.mkdir(blocker))
        tap(shown(screen, "newTransactionButton"))
        fillEntry(0, 0, "12000", "Savon")
        tap(inOverlay("saveEntryButton"))
        tryVerify(() => inOverlay("entryFailure") !== null, 10000)
        // 5: AppError::Kind::writeFailed.
        compare(inOverlay("entryFailure").text, App.strings.errorText(5))
        compare(inOverlay("amountField").text, "12 000")
        compare(screen.model.count, 1)

        // Once the disk accepts it again, the same form saves and closes.
        verify(testFiles.remove(blocker))
        tap(inOverlay("saveEntryButton"))
        tryCompare(screen.model, "count", 2, 10000)
        cleanup()
    }
}
