import QtQuick
import QtQuick.Controls
import QtTest
import Tolvane

TestCase {
    id: testCase
    name: "Fees"
    when: windowShown
    visible: true
    width: 1000
    height: 760

    readonly property Item overlay: Overlay.overlay
    readonly property string nbsp: "\u00a0"

    Component { id: feesComponent; FeesScreen {} }
    Component { id: tariffsComponent; TariffsSettingsScreen {} }
    Component { id: stackComponent; StackView {} }
    property int savedCount: 0
    TariffBook { id: book; tariffs: App.tariffs; onSaved: testCase.savedCount++ }
    SignalSpy { id: snacks; target: Ui; signalName: "snackRequested" }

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
    function chip(screen, label) {
        const chips = findNamed(screen, "operatorChips")
        for (let i = 0; i < 10; ++i) {
            const c = findNamed(chips, "choiceChip" + i)
            if (c && c.text === label) return c
        }
        return null
    }
    function setAmount(screen, text) {
        const field = shown(screen, "feeAmountField")
        tap(field)
        field.selectAll()
        keyClick(Qt.Key_Delete)
        typeText(text)
    }
    function resetTariffs() {
        const before = savedCount
        book.resetToDefaults()
        tryVerify(() => savedCount === before + 1)
    }
    // The page on top once the push or pop has settled.
    function settled(stack, depth) {
        tryVerify(() => stack.depth === depth && !stack.busy)
        waitForRendering(stack.currentItem)
        return stack.currentItem
    }

    function init() {
        App.settings.changeLanguage("en")
        resetTariffs()
        snacks.clear()
    }
    function cleanup() {
        tryVerify(() => inOverlay("dialogActions") === null, 3000, "dialogs gone")
    }

    function test_1_theCheapestPlanFollowsEveryChoice() {
        const screen = createTemporaryObject(feesComponent, testCase, { width: 1000, height: 760 })
        waitForRendering(screen)
        compare(screen.calculator.operatorName, "MVola")

        // Orange Money transfer of 30 000: split in two, saving 185.
        tap(chip(screen, "Orange Money"))
        tap(findNamed(shown(screen, "kindChoice"), "segment1"))
        const target = shown(screen, "targetChoice")
        compare(findNamed(target, "segment0").text, "Orange Money")
        compare(findNamed(target, "segment1").text, "MVola / Airtel Money")
        setAmount(screen, "30000")
        compare(shown(screen, "feeAmountField").text, "30 000")
        verify(shown(screen, "planCard"))
        compare(shown(screen, "planTotal").text, "Fees: " + ar("315") + " · Split")
        compare(shown(screen, "planOps").text, "2 operations")
        compare(allNamed(screen, "planPart", []).map(p => p.text), [ar("25 000") + " : " + ar("250"), ar("5 000") + " : " + ar("65")])
        compare(shown(screen, "planSavings").text, "You save: " + ar("185"))

        // The application channel halves the fee; MVola has no such grid, so it turns off.
        tap(findNamed(shown(screen, "channelChoice"), "segment1"))
        verify(screen.calculator.viaApp)
        compare(shown(screen, "planTotal").text, "Fees: " + ar("160") + " · Split")
        tap(chip(screen, "MVola"))
        verify(!screen.calculator.viaApp)
        verify(!shown(screen, "channelChoice"))

        // A direct plan has no parts and no savings.
        tap(findNamed(shown(screen, "kindChoice"), "segment0"))
        setAmount(screen, "1000")
        compare(shown(screen, "planTotal").text, "Fees: " + ar("100") + " · Direct")
        verify(!shown(screen, "planOps"))
        verify(!shown(screen, "planSavings"))
        compare(allNamed(screen, "planPart", []).length, 0)

        // 0 is no amount; below every grid is not covered.
        setAmount(screen, "0")
        verify(!shown(screen, "planCard"))
        verify(!shown(screen, "noPlan"))
        tap(chip(screen, "Orange Money"))
        setAmount(screen, "150")
        verify(!shown(screen, "planCard"))
        compare(shown(screen, "noPlan").text, "Amount not covered by these tariffs")

        // Only an estimated grid carries the warning.
        verify(!shown(screen, "estimatedWarning"))
        tap(chip(screen, "Airtel Money"))
        compare(shown(screen, "estimatedWarning").text, "Airtel: grid not published, tariffs estimated (same as Orange).")
    }

    function test_2_operatorsAreAddedEditedAndReset() {
        const stack = createTemporaryObject(stackComponent, testCase, { width: 1000, height: 760 })
        stack.push(tariffsComponent)
        const list = settled(stack, 1)
        tryCompare(list.book.operators, "length", 3)

        // A taken name is refused; a new one opens an empty editor.
        tap(shown(list, "addOperatorButton"))
        tap(waitOpened("promptField"))
        typeText("MVola")
        tap(inOverlay("confirmButton"))
        tryCompare(snacks, "count", 1)
        compare(snacks.signalArguments[0][0], "This name already exists.")
        cleanup()
        tap(shown(list, "addOperatorButton"))
        tap(waitOpened("promptField"))
        typeText("  Telma ")
        tap(inOverlay("confirmButton"))
        const editor = settled(stack, 2)
        compare(shown(editor, "operatorNameField").text, "Telma")
        verify(!shown(editor, "deleteOperatorButton"))
        verify(!shown(editor, "restoreOfficialButton"))

        // Both required grids must have a bracket.
        tap(shown(editor, "saveOperatorButton"))
        tryCompare(snacks, "count", 2)
        compare(snacks.signalArguments[1][0], "Withdrawal and same-operator transfer need at least one bracket.")

        // The first bracket proposed on an empty grid; a reversed range is refused.
        const withdraw = findNamed(editor, "withdrawGrid")
        tap(findNamed(withdraw, "addBracketButton"))
        compare(waitOpened("bracketFrom").text, "100")
        compare(inOverlay("bracketTo").text, "5 099")
        compare(inOverlay("bracketFee").text, "0")
        const from = inOverlay("bracketFrom")
        tap(from)
        from.selectAll()
        typeText("6000")
        tap(inOverlay("saveBracketButton"))
        compare(inOverlay("bracketInvalid").text, "Check: \"From\" must be ≤ \"To\", fee ≥ 0.")
        tap(from)
        from.selectAll()
        typeText("100")
        verify(!inOverlay("bracketInvalid"))
        const fee = inOverlay("bracketFee")
        tap(fee)
        fee.selectAll()
        typeText("90")
        tap(inOverlay("saveBracketButton"))
        cleanup()
        compare(editor.withdrawGrid, [{ min: 100, max: 5099, fee: 90 }])
        compare(findNamed(withdraw, "bracketRange").text, ar("100") + " : " + ar("5 099"))

        // Same-operator grid, given through its editor's result; overlapping brackets only warn.
        editor.transferGrid = [{ min: 100, max: 5000, fee: 50 }, { min: 4000, max: 9000, fee: 80 }]
        verify(findNamed(editor, "transferGrid").overlapping)
        tap(shown(editor, "saveOperatorButton"))
        settled(stack, 1)
        tryCompare(list.book.operators, "length", 4)
        compare(list.book.operators[3].name, "Telma")
        // The store writes on a worker: wait for the file to hold the new operator.
        const readStored = () => { try { return JSON.parse(testFiles.read(book.filePath)) } catch (e) { return null } }
        tryVerify(() => { const s = readStored(); return s !== null && s.tariffs.length === 4 }, 15000)
        const stored = readStored()
        compare(Object.keys(stored), ["version", "tariffs"])
        const telma = stored.tariffs[3]
        compare(Object.keys(telma), ["name", "official", "withdraw", "transfer"])
        compare(telma.withdraw, [{ min: 100, max: 5099, fee: 90 }])
        compare(Object.keys(stored.tariffs[1]), ["name", "official", "withdraw", "transfer", "transferOther", "transferApp"])

        // Renaming to another operator's exact name is refused; to its own name in another case, accepted.
        const rows = allNamed(list, "operatorRow", [])
        tap(rows.find(r => findNamed(r, "operatorName").text === "Telma"))
        const again = settled(stack, 2)
        const name = shown(again, "operatorNameField")
        tap(name)
        name.selectAll()
        typeText("Orange Money")
        tap(shown(again, "saveOperatorButton"))
        tryCompare(snacks, "count", 3)
        compare(snacks.signalArguments[2][0], "This name already exists.")
        tap(name)
        name.selectAll()
        typeText("TELMA")
        tap(shown(again, "saveOperatorButton"))
        settled(stack, 1)
        tryVerify(() => list.book.operators[3].name === "TELMA")

        // Restoring the defaults deletes the file and the added operator.
        tap(shown(list, "tariffsMenuButton"))
        tap(waitOpened("resetTariffsItem"))
        compare(waitOpened("dialogTitle").text, "Restore default tariffs")
        tap(inOverlay("confirmButton"))
        tryCompare(list.book.operators, "length", 3)
        verify(!testFiles.exists(book.filePath))
    }

    function test_3_aBuiltInOperatorGoesBackToItsOfficialGrid() {
        const stack = createTemporaryObject(stackComponent, testCase, { width: 1000, height: 760 })
        stack.push(tariffsComponent)
        const list = settled(stack, 1)
        const rows = allNamed(list, "operatorRow", [])
        tap(rows.find(r => findNamed(r, "operatorName").text === "Orange Money"))
        const editor = settled(stack, 2)
        // Edit the first withdrawal bracket's fee, then save.
        tap(allNamed(findNamed(editor, "withdrawGrid"), "bracketRow", [])[0])
        const fee = waitOpened("bracketFee")
        compare(fee.text, "100")
        tap(fee)
        fee.selectAll()
        typeText("120")
        tap(inOverlay("saveBracketButton"))
        cleanup()
        tap(shown(editor, "saveOperatorButton"))
        settled(stack, 1)
        tryCompare(book.operatorData("Orange Money").withdraw[0], "fee", 120)

        // Back to the official grid.
        tap(allNamed(list, "operatorRow", []).find(r => findNamed(r, "operatorName").text === "Orange Money"))
        tap(shown(settled(stack, 2), "restoreOfficialButton"))
        compare(waitOpened("dialogMessage").text, "Your changes to this operator will be replaced by the grid shipped with the app.")
        tap(inOverlay("confirmButton"))
        settled(stack, 1)
        tryCompare(book.operatorData("Orange Money").withdraw[0], "fee", 100)

        // Deleting asks first.
        tap(allNamed(list, "operatorRow", []).find(r => findNamed(r, "operatorName").text === "Airtel Money"))
        tap(shown(settled(stack, 2), "deleteOperatorButton"))
        compare(waitOpened("dialogTitle").text, "Delete this operator?")
        tap(inOverlay("confirmButton"))
        settled(stack, 1)
        tryCompare(list.book.operators, "length", 2)
    }

    // A save the disk refuses keeps the editor open with what was typed and says why.
    function test_4_aFailedSaveKeepsTheEditorOpen() {
        const stack = createTemporaryObject(stackComponent, testCase, { width: 1000, height: 760 })
        stack.push(tariffsComponent)
        const list = settled(stack, 1)
        tap(allNamed(list, "operatorRow", []).find(r => findNamed(r, "operatorName").text === "Orange Money"))
        const editor = settled(stack, 2)
        editor.nameText = "Orange Money Pro"
        // The store's temporary file is taken by a folder: the write fails.
        const blocker = book.filePath + ".tmp"
        verify(testFiles.mkdir(blocker))
        const before = snacks.count
        tap(shown(editor, "saveOperatorButton"))
        tryCompare(snacks, "count", before + 1)
        // 5: AppError::Kind::writeFailed.
        compare(snacks.signalArguments[before][0], App.strings.errorText(5))
        compare(stack.depth, 2)
        compare(editor.nameText, "Orange Money Pro")

        verify(testFiles.remove(blocker))
        tap(shown(editor, "saveOperatorButton"))
        settled(stack, 1)
        verify(book.exists("Orange Money Pro"))
    }
}
