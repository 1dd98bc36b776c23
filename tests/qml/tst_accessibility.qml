import QtQuick
import QtQuick.Controls
import QtTest
import Tolvane
import TolvaneTest

// Every screen as a screen reader and a keyboard user meet it: each control has a name, no click
// target is hidden from assistive technology, Tab reaches every control; and the keys that
// drive the money, tasks and assistant screens.
TestCase {
    id: testCase
    name: "Accessibility"
    when: windowShown
    visible: true
    width: 1280
    height: 800

    readonly property string ws: testDir + "/accessibility"
    readonly property Item overlay: Overlay.overlay
    readonly property string nbsp: "\u00a0"

    AccessibilityProbe { id: probe }

    Component { id: chatComponent; AssistantScreen { routePath: "/assistant" } }
    Component { id: cleanerComponent; CleanerPage {} }
    Component { id: assistantSettingsComponent; AssistantSettingsScreen {} }
    Component { id: accountingComponent; AccountingScreen {} }
    Component { id: feesComponent; FeesScreen {} }
    Component { id: tariffsComponent; TariffsSettingsScreen {} }
    Component { id: tasksComponent; TasksScreen {} }
    Component { id: taskEditorComponent; TaskEditorScreen {} }
    Component { id: resellerLoginComponent; ResellerLoginScreen {} }
    Component { id: resellerHomeComponent; ResellerHome {} }
    Component { id: stackComponent; StackView {} }
    Component { id: signalSpyComponent; SignalSpy {} }
    Component { id: shellComponent; AppShell {} }

    // One row of each kind the transcript shows.
    Component {
        id: transcriptComponent
        Column {
            width: 800
            spacing: 4
            Repeater {
                model: [
                    { kind: "user", text: "Clean my photo", attachments: [testDir + "/accessibility/photo.png"] },
                    { kind: "assistant", text: "See [[brief.md]] and https://example.org\n\n```sh\nls -la\n```" },
                    { kind: "thinking", text: "Looking at the folder", duration: "1.2 s" },
                    { kind: "tool", text: "Create note", toolName: "create_note", argsSummary: "\"Clients\"",
                      detail: "create_note(folder: \"Clients\")", summary: "Created : brief.md", status: "done" },
                    { kind: "question", text: "Which folder?", options: ["Clients", "Archive"] },
                    { kind: "error", text: "HTTP 401 — invalid key" },
                    { kind: "notice", text: "Conversation cleared" }
                ]
                delegate: ChatRow {
                    required property var modelData
                    width: 800
                    kind: modelData.kind
                    text: modelData.text
                    toolName: modelData.toolName || ""
                    argsSummary: modelData.argsSummary || ""
                    detail: modelData.detail || ""
                    summary: modelData.summary || ""
                    status: modelData.status || "done"
                    streaming: false
                    elapsedMs: 1200
                    duration: modelData.duration || ""
                    options: modelData.options || []
                    answer: ""
                    attachments: modelData.attachments || []
                }
            }
        }
    }

    Component { id: homeComponent; LibraryHome {} }
    Component { id: browseComponent; BrowseScreen {} }
    Component { id: noteComponent; NoteScreen {} }
    Component { id: tableComponent; TableScreen {} }
    Component { id: previewComponent; PreviewScreen {} }
    Component { id: searchComponent; SearchScreen {} }
    Component { id: favoritesComponent; FavoritesScreen {} }
    Component { id: trashComponent; TrashScreen {} }
    Component { id: menuComponent; MenuScreen {} }
    Component { id: aboutComponent; AboutScreen {} }
    Component { id: settingsComponent; SettingsScreen {} }
    Component { id: fileBrowserComponent; FileBrowserScreen { mode: "mediaFiles" } }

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
    function inOverlay(name) { return findNamed(overlay, name, true) }
    function waitOpened(name) {
        tryVerify(() => inOverlay(name) !== null, 3000, name + " shown")
        const item = inOverlay(name)
        waitForRendering(item)
        return item
    }
    function typeText(text) { for (const ch of text) keyClick(ch) }

    function initTestCase() {
        verify(testFiles.write(ws + "/brief.md", "# Brief\n\nSome text"))
        verify(testFiles.write(ws + "/prices.json", '{"columns":["Item","Price"],"rows":[["Tea","2000"]]}'))
        verify(testFiles.writeImage(ws + "/photo.png"))
        verify(testFiles.mkdir(ws + "/clients"))
        verify(testFiles.write(ws + "/.clipboard/accounting.json", JSON.stringify({ version: 1, entries: [
            { id: "e1", date: "2026-12-01T10:00:00.000", amount: 25000, account: "mvola", type: "sale",
              direction: "credit", note: "Tea" },
            { id: "e2", date: "2026-12-02T10:00:00.000", amount: 30000, account: "cash", type: "expense",
              direction: "debit", note: "" } ] })))
        verify(testFiles.write(ws + "/.clipboard/tasks/t1.json", JSON.stringify({
            id: "t1", title: "Prepare the market", createdAt: "2026-12-01T10:00:00.000",
            updatedAt: "2026-12-01T10:00:00.000", blocks: [
                { id: "b1", type: "text", text: "Buy bags" },
                { id: "b2", type: "checklist", text: "Stock", items: [
                    { id: "i1", text: "Rice", done: true }, { id: "i2", text: "Oil", done: false } ] } ] })))
        App.workspace.chooseRoot(ws)
        tryCompare(App.workspace, "root", ws)
    }
    function init() {
        App.settings.changeLanguage("en")
        tryCompare(App.settings, "languageCode", "en")
        setEditMode(true)
    }
    function cleanup() {
        setEditMode(false)
        // A failed check leaves its dialog open: close it, so the next test starts clean.
        for (let i = 0; i < 3 && openPopups() > 0; ++i) {
            keyClick(Qt.Key_Escape)
            wait(100)
        }
        tryVerify(() => openPopups() === 0, 3000, "dialogs gone")
    }
    function openPopups() {
        let n = 0
        for (let i = 0; i < overlay.children.length; ++i)
            if (overlay.children[i].visible && overlay.children[i].width > 0) ++n
        return n
    }
    function setEditMode(on) {
        if (App.editMode.enabled !== on) App.editMode.toggle()
    }

    function open(component, props) {
        const screen = createTemporaryObject(component, testCase, Object.assign({ width: 1280, height: 800 }, props || {}))
        verify(screen)
        waitForRendering(screen)
        return screen
    }
    // Every fault on its own line, so that the failure says what to fix.
    function expectClean(root, what) {
        const problems = probe.problems(root)
        verify(problems.length === 0, what + ": " + problems.length + " problem(s)\n    " + problems.join("\n    "))
    }
    // Where Tab goes from `from`, step by step: each step the objectNames from the focused item up
    // to `root`.
    function tabOrder(root, from, count) {
        from.forceActiveFocus(Qt.TabFocusReason)
        const steps = []
        for (let i = 0; i < count; ++i) {
            const names = []
            for (let item = testCase.Window.activeFocusItem; item && item !== root; item = item.parent)
                if (item.objectName) names.push(item.objectName)
            steps.push(names)
            keyClick(Qt.Key_Tab)
        }
        return steps
    }
    // Each of `names` is reached, in this order.
    function compareOrder(steps, names) {
        const text = steps.map(s => s.join("<")).join(" | ")
        let last = -1
        for (const name of names) {
            const at = steps.findIndex((s, i) => i > last && s.indexOf(name) >= 0)
            verify(at > last, name + " comes next in " + text)
            last = at
        }
    }

    // ---- The assistant and the cleaner.

    function test_assistantChatAndTranscript() {
        const screen = open(chatComponent)
        tryVerify(() => shown(screen, "composerInput") !== null)
        expectClean(screen, "chat page")
        const rows = open(transcriptComponent)
        tryVerify(() => findNamed(rows, "codeBlock") !== null || rows.height > 200)
        expectClean(rows, "transcript rows")
    }

    // On the cleaner page, Tab goes from the tabs to the cleaner's own controls, not through the
    // chat page scrolled out of sight.
    function test_tabSkipsTheHiddenPage() {
        const screen = open(chatComponent)
        tryVerify(() => shown(screen, "composerInput") !== null)
        findNamed(screen, "tab_Blanqo").forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Return)
        tryCompare(screen.pager, "pagePosition", 1)
        tryVerify(() => findNamed(screen, "uploadPanel") !== null)
        findNamed(screen, "tab_Blanqo").forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Tab)
        compare(testCase.Window.activeFocusItem.objectName, "uploadPanel")
        App.router.go("/assistant")
    }

    function test_composerKeys() {
        const screen = open(chatComponent)
        const input = shown(screen, "composerInput")
        input.forceActiveFocus()
        typeText("hello")
        keyClick(Qt.Key_Return, Qt.ShiftModifier)
        typeText("there")
        compare(input.text, "hello\nthere")
        // Tab leaves the text for the send button instead of typing a tab.
        keyClick(Qt.Key_Tab)
        compare(input.text, "hello\nthere")
        verify(!input.activeFocus)
        compare(testCase.Window.activeFocusItem.objectName, "sendButton")
    }

    // Pages stacked over the frame take the keys when shown; Escape leaves the assistant's
    // settings; Tab should go round the page's own controls.
    function test_stackedPagesTakeTheKeys_data() {
        return [
            { tag: "assistant settings", page: "assistantSettingsScreen", open: shell => {
                App.router.go("/assistant")
                tryVerify(() => findNamed(shell, "chatSettings") !== null)
                findNamed(shell, "chatSettings").forceActiveFocus(Qt.TabFocusReason)
                keyClick(Qt.Key_Return)
            } },
            { tag: "tariffs", page: "tariffsScreen", open: shell => shell.pushOverFrame("TariffsSettingsScreen", {}) },
        ]
    }
    function test_stackedPagesTakeTheKeys(data) {
        const shell = open(shellComponent)
        data.open(shell)
        tryVerify(() => shown(shell, data.page) !== null, 3000)
        const page = shown(shell, data.page)
        tryVerify(() => inside(testCase.Window.activeFocusItem, page), 3000, "the page takes the keys")
        if (data.page === "assistantSettingsScreen") {
            keyClick(Qt.Key_Escape)
            tryVerify(() => shown(shell, data.page) === null, 3000, "Escape leaves the page")
            data.open(shell)
            tryVerify(() => shown(shell, data.page) !== null && inside(testCase.Window.activeFocusItem, shown(shell, data.page)), 3000)
        }
        let left = []
        for (let i = 0; i < 12; ++i) {
            keyClick(Qt.Key_Tab)
            const item = testCase.Window.activeFocusItem
            if (!inside(item, shown(shell, data.page))) left.push((i + 1) + ": " + (item ? item.objectName || item : "none"))
        }
        App.router.go("/")
        verify(left.length === 0, "Tab left the page: " + left.join(", "))
    }
    function inside(item, page) {
        for (let up = item; up; up = up.parent) if (up === page) return true
        return false
    }

    function test_assistantSettings() {
        const screen = open(assistantSettingsComponent)
        tryVerify(() => shown(screen, "providerBox") !== null)
        expectClean(screen, "assistant settings")
    }

    function test_cleanerPageWithJobsAndReport() {
        const page = open(cleanerComponent)
        expectClean(page, "empty cleaner page")
        page.jobs.minimumRunMs = 0
        compare(page.jobs.addPaths([ws + "/photo.png"]), 1)
        tryVerify(() => shown(page, "cleanButton") && shown(page, "cleanButton").enabled, 10000)
        expectClean(page, "cleaner page before cleaning")
        shown(page, "cleanButton").forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Return)
        tryVerify(() => page.current.status === "verifiedClean", 20000)
        const card = shown(page, "jobReport")
        verify(card)
        // The card reads as the facts it shows.
        const header = shown(card, "reportHeader")
        verify(header.Accessible.name.indexOf(App.strings.cleanStatusTitle("verifiedClean")) >= 0, header.Accessible.name)
        verify(header.Accessible.description.length > 0)
        expectClean(page, "cleaner page with a report")
    }

    function test_cleanDialog() {
        BlanqoFlow.showBlanqoCleanFlow(testCase, ws, [ws + "/photo.png"])
        waitOpened("blanqoFileName")
        tryVerify(() => inOverlay("blanqoReport") !== null && inOverlay("blanqoKeepCopy").enabled, 20000, "cleaned")
        waitForRendering(inOverlay("blanqoReport"))
        expectClean(overlay, "clean dialog")
        keyClick(Qt.Key_Escape)
        tryVerify(() => inOverlay("blanqoFileName") === null, 3000, "Escape closes the clean dialog")
    }

    // ---- Money.

    function test_accountingWithEntriesAndItsDialog() {
        const screen = open(accountingComponent)
        tryVerify(() => shown(screen, "ledgerRow") !== null, 5000)
        expectClean(screen, "accounting")
        // The balances read as the card shows them.
        const balances = shown(screen, "balanceCard")
        compare(balances.Accessible.name, App.strings.availableBalance + ": -5" + nbsp + "000" + nbsp + "Ar")
        compare(balances.Accessible.description,
                ["Orange Money: 0" + nbsp + "Ar", "MVola: 25" + nbsp + "000" + nbsp + "Ar",
                 "Airtel Money: 0" + nbsp + "Ar", App.strings.cash + ": -30" + nbsp + "000" + nbsp + "Ar"].join(", "))

        // A row opens from the keyboard; Escape closes the dialog.
        const row = shown(screen, "ledgerRow")
        row.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Return)
        const dialog = waitOpened("amountField")
        expectClean(overlay, "entry dialog")
        keyClick(Qt.Key_Escape)
        tryVerify(() => inOverlay("amountField") === null, 3000, "Escape closes the entry dialog")

        setEditMode(false)
        row.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Enter)
        waitOpened("entryAmount")
        expectClean(overlay, "read-only entry dialog")
        keyClick(Qt.Key_Escape)
        tryVerify(() => inOverlay("entryAmount") === null, 3000)
    }

    function test_recordAnEntryFromTheKeyboard() {
        const screen = open(accountingComponent)
        const fab = shown(screen, "newTransactionButton")
        fab.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Return)
        const amount = waitOpened("amountField")
        amount.forceActiveFocus()
        typeText("1200")
        keyClick(Qt.Key_Return)
        tryVerify(() => inOverlay("amountField") === null, 5000, "Enter in the amount saves")
        tryVerify(() => screen.model.count === 3, 5000)
        compare(screen.model.availableBalance, "-3" + nbsp + "800" + nbsp + "Ar")
    }

    function test_feesWithASplitPlan() {
        const screen = open(feesComponent)
        expectClean(screen, "fees")
        findNamed(shown(screen, "operatorChips"), "choiceChip1").clicked()
        findNamed(shown(screen, "kindChoice"), "segment1").clicked()
        const field = shown(screen, "feeAmountField")
        field.forceActiveFocus()
        typeText("30000")
        tryVerify(() => shown(screen, "planCard") !== null)
        const card = shown(screen, "planCard")
        verify(screen.calculator.split)
        // Same facts as the card: operator, total, split parts and savings.
        for (const part of [screen.calculator.operatorName, shown(screen, "planTotal").text,
                            shown(screen, "planOps").text, shown(screen, "planSavings").text])
            verify(card.Accessible.name.indexOf(part) >= 0 || card.Accessible.description.indexOf(part) >= 0,
                   part + " in " + card.Accessible.name + " / " + card.Accessible.description)
        expectClean(screen, "fees with a plan")
    }

    function test_feesTabOrderFollowsTheScreen() {
        const screen = open(feesComponent)
        findNamed(shown(screen, "kindChoice"), "segment1").clicked()
        const steps = tabOrder(screen, findNamed(shown(screen, "operatorChips"), "choiceChip0"), 12)
        // Reading order: the operators, the kind, the target, then the amount.
        compareOrder(steps, ["choiceChip0", "choiceChip1", "choiceChip2", "kindChoice", "targetChoice", "feeAmountField"])
    }

    function test_tariffsAndTheirEditor() {
        const stack = open(stackComponent)
        stack.push(tariffsComponent, {}, StackView.Immediate)
        const list = stack.currentItem
        tryVerify(() => shown(list, "operatorRow") !== null)
        waitForRendering(list)
        expectClean(list, "tariffs")
        // The menu opens from the keyboard, names its item and closes on Escape.
        shown(list, "tariffsMenuButton").forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Return)
        waitOpened("resetTariffsItem")
        expectClean(overlay, "tariffs menu")
        keyClick(Qt.Key_Escape)
        tryVerify(() => inOverlay("resetTariffsItem") === null, 3000, "Escape closes the menu")
        const row = shown(list, "operatorRow")
        row.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Return)
        tryVerify(() => stack.currentItem && stack.currentItem.objectName === "tariffEditor", 3000,
                  "Enter opens the operator")
        waitForRendering(stack.currentItem)
        expectClean(stack.currentItem, "tariff editor")
        // Space toggles the switch.
        const official = shown(stack.currentItem, "officialSwitch")
        const was = official.checked
        official.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Space)
        compare(official.checked, !was)
        compare(stack.currentItem.official, !was)
        const bracket = shown(stack.currentItem, "bracketRow")
        verify(bracket)
        bracket.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Return)
        waitOpened("bracketFee")
        expectClean(overlay, "bracket dialog")
        keyClick(Qt.Key_Escape)
        tryVerify(() => inOverlay("bracketFee") === null, 3000, "Escape closes the bracket dialog")
    }

    // ---- Tasks.

    function test_tasksAndTheirEditor() {
        const list = open(tasksComponent)
        tryVerify(() => shown(list, "taskCard") !== null, 5000)
        expectClean(list, "tasks")
        const editor = open(taskEditorComponent, { routeQuery: { id: "t1" } })
        tryVerify(() => editor.editor.found, 5000)
        waitForRendering(editor)
        expectClean(editor, "task editor")
        setEditMode(false)
        waitForRendering(editor)
        expectClean(editor, "task editor, normal mode")
    }

    function test_taskEditorSavesWithCtrlS() {
        const editor = open(taskEditorComponent, { routeQuery: { id: "t1" } })
        tryVerify(() => editor.editor.found, 5000)
        const saved = createTemporaryObject(signalSpyComponent, testCase, { target: editor.editor, signalName: "saved" })
        const title = shown(editor, "taskTitleField")
        title.forceActiveFocus()
        keyClick(Qt.Key_End)
        typeText("!")
        keySequence("Ctrl+S")
        // At once, not after the half-second pause.
        tryCompare(saved, "count", 1, 400)
        verify(testFiles.read(ws + "/.clipboard/tasks/t1.json").indexOf("Prepare the market!") >= 0)
    }

    function test_checklistItemTogglesWithSpace() {
        setEditMode(false)
        const editor = open(taskEditorComponent, { routeQuery: { id: "t1" } })
        tryVerify(() => editor.editor.found, 5000)
        const box = shown(editor, "itemCheck")
        const was = box.checked
        box.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Space)
        tryCompare(box, "checked", !was)
        keyClick(Qt.Key_Space)
        tryCompare(box, "checked", was)
    }

    // ---- Reseller.

    function test_resellerScreens() {
        expectClean(open(resellerLoginComponent), "professional access")
        expectClean(open(resellerHomeComponent), "reseller home")
    }

    // ---- The library, shell and settings screens.

    function test_libraryAndShellScreens_data() {
        return [
            { tag: "home", component: homeComponent },
            { tag: "browse", component: browseComponent, props: { routeQuery: { path: testDir + "/accessibility" } } },
            { tag: "note", component: noteComponent, props: { routeQuery: { path: testDir + "/accessibility/brief.md" } } },
            { tag: "table", component: tableComponent, props: { routeQuery: { path: testDir + "/accessibility/prices.json" } } },
            { tag: "preview", component: previewComponent, props: { routeQuery: { path: testDir + "/accessibility/photo.png" } } },
            { tag: "search", component: searchComponent },
            { tag: "favorites", component: favoritesComponent },
            { tag: "trash", component: trashComponent },
            { tag: "menu", component: menuComponent },
            { tag: "about", component: aboutComponent },
            { tag: "settings", component: settingsComponent },
            { tag: "fileBrowser", component: fileBrowserComponent, props: { initialDirectory: testDir + "/accessibility" } },
        ]
    }
    function test_libraryAndShellScreens(data) {
        const screen = open(data.component, data.props)
        wait(200)
        expectClean(screen, data.tag)
    }
}
