import QtQuick
import QtQuick.Controls
import QtTest
import Tolvane

TestCase {
    id: testCase
    name: "AssistantChat"
    when: windowShown
    visible: true
    width: 1000
    height: 760

    readonly property string ws: testDir + "/assistantchat"

    Component {
        id: richComponent
        RichMessage { width: 600 }
    }
    Component {
        id: rowComponent
        ChatRow {
            width: 600
            index: 0
            kind: "tool"
            text: "Création"
            toolName: "create_note"
            argsSummary: "\"Clients\", \"brief\""
            detail: "create_note(folder: \"Clients\")"
            summary: ""
            status: "done"
            streaming: false
            elapsedMs: 1500
            duration: "1.5 s"
            options: []
            answer: ""
            attachments: []
        }
    }
    Component {
        id: screenComponent
        AssistantScreen { width: 1000; height: 760; routePath: "/assistant" }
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

    function initTestCase() {
        verify(testFiles.write(ws + "/Clients/Ana/brief.md", "# Brief"))
        App.workspace.chooseRoot(ws)
        tryCompare(App.workspace, "root", ws)
        App.settings.changeLanguage("en")
    }

    Component {
        id: buttonComponent
        Button { text: "Before" }
    }
    Component {
        id: answerComponent
        AssistantMessage { width: 600; text: "Bonjour **Ana**"; streaming: false }
    }
    // Without a long press, Tab reaches an answer and Ctrl+C copies its raw text.
    function test_answerCopiedFromTheKeyboard() {
        const before = createTemporaryObject(buttonComponent, testCase)
        const answer = createTemporaryObject(answerComponent, testCase, { y: 60 })
        before.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Tab)
        verify(answer.activeFocus, "Tab reaches the answer")
        verify(findNamed(answer, "focusRing").visible)
        testFiles.clearClipboard()
        keySequence(StandardKey.Copy)
        tryVerify(() => testFiles.clipboardText() === "Bonjour **Ana**", 3000)
    }

    // The Menu key lists the copy and each link and chip of the answer; a chip's item opens from it.
    function test_answerLinksFromTheKeyboard() {
        const answer = createTemporaryObject(answerComponent, testCase,
                                             { text: "Voir [[Clients/Ana/brief.md]] ou https://example.org/prix" })
        tryVerify(() => findNamed(answer, "prose") !== null)
        answer.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Menu)
        let menu = null
        for (let i = 0; i < answer.data.length; ++i)
            if (answer.data[i].objectName === "answerActions") menu = answer.data[i]
        verify(menu !== null)
        tryVerify(() => menu.opened)
        compare(menu.count, 3)
        compare(menu.itemAt(0).text, "Copy")
        compare(menu.itemAt(1).text, "Open brief.md")
        compare(menu.itemAt(2).text, "Open https://example.org/prix")
        keyClick(Qt.Key_Escape)
        tryVerify(() => !menu.visible)
        answer.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_F10, Qt.ShiftModifier)
        tryVerify(() => menu.opened)
        // The chip's existence is probed on a worker.
        tryVerify(() => findNamed(answer, "answerBody").blocks.chip("chip:0").exists === true)
        menu.itemAt(1).triggered()
        tryCompare(App.router, "path", "/note")
        App.router.go("/")
    }

    function test_streamingCodeBlockCaret() {
        const rich = createTemporaryObject(richComponent, testCase,
                                           { text: "Voici :\n\n```js\nlet x = 1", streaming: true })
        tryVerify(() => findNamed(rich, "codeText") !== null)
        tryCompare(findNamed(rich, "codeText"), "text", "let x = 1▍")
        rich.text = "Voici :\n\n```js\nlet x = 1\n```\nFin"
        tryCompare(findNamed(rich, "codeText"), "text", "let x = 1")
        rich.streaming = false
        tryVerify(() => !findNamed(rich, "streamCaret").visible)
    }

    function test_pathChips() {
        const rich = createTemporaryObject(richComponent, testCase,
                                           { text: "Voir [[Clients/Ana/brief.md]] et [[Clients/gone.md]]" })
        tryVerify(() => rich.blocks.chip("chip:1").known === true)
        const present = rich.blocks.chip("chip:0")
        verify(present.exists)
        compare(present.path, ws + "/Clients/Ana/brief.md")
        const prose = findNamed(rich, "prose")
        verify(prose.text.indexOf("brief.md") >= 0)
        verify(prose.text.indexOf("link_off") >= 0, "a missing item's chip is marked")

        let snack = ""
        const connection = (text) => { snack = text }
        Ui.snackRequested.connect(connection)
        rich.openChip("chip:1")
        Ui.snackRequested.disconnect(connection)
        compare(snack, App.strings.itemNotFound)
    }

    function test_toolRows_data() {
        return [
            { tag: "created", status: "done", summary: "Created : Clients/brief.md", shown: "Created : Clients/brief.md  ·  1.5 s" },
            { tag: "failed", status: "failed", summary: "Fichier introuvable", shown: "Fichier introuvable  ·  1.5 s" },
            { tag: "denied", status: "denied", summary: "Denied", shown: "Denied" },
            { tag: "running", status: "running", summary: "", shown: "…" },
        ]
    }
    function test_toolRows(data) {
        const row = createTemporaryObject(rowComponent, testCase, { status: data.status, summary: data.summary })
        const line = findNamed(row, "toolSummary")
        verify(line)
        compare(line.text, data.shown)
        compare(line.color === AppTheme.error, data.status === "failed")
    }

    function test_askUserRowTakesNoSpaceAndTheCardShowsTheChoice() {
        const ask = createTemporaryObject(rowComponent, testCase, { toolName: "ask_user" })
        compare(ask.implicitHeight, 0)
        const card = createTemporaryObject(rowComponent, testCase,
            { kind: "question", toolName: "", text: "Où enregistrer ?", options: ["Copie", "Remplacer"],
              streaming: true })
        tryVerify(() => findNamed(card, "option_Copie") !== null)
        verify(findNamed(card, "option_Copie").enabled)
        card.streaming = false
        card.answer = "Copie"
        tryVerify(() => findNamed(card, "chosen_Copie") !== null)
        verify(findNamed(card, "option_Remplacer") !== null)
        verify(!findNamed(card, "option_Remplacer").enabled)
        verify(!findNamed(card, "typedAnswer").visible)
        card.answer = "Ailleurs"
        tryVerify(() => findNamed(card, "typedAnswer").visible)
        compare(findNamed(card, "typedAnswer").text, "↳ Ailleurs")
    }

    function test_screenPagesFollowTheLocation() {
        App.router.go("/assistant")
        const screen = createTemporaryObject(screenComponent, testCase)
        screen.routePath = Qt.binding(() => App.router.path)
        const chat = findNamed(screen, "assistantChatPage")
        verify(chat)
        // Unconfigured: the header and the welcome panel offer to connect an AI.
        compare(findNamed(screen, "modelLabel").text, App.strings.assistantConnect)
        verify(findNamed(screen, "connectButton").visible)
        verify(!findNamed(screen, "suggestions").visible)
        compare(findNamed(screen, "composerInput").placeholderText, App.strings.assistantHint)

        mouseClick(findNamed(screen, "tab_Blanqo"))
        tryCompare(App.router, "path", "/blanqo")
        tryCompare(screen.pager, "pagePosition", 1)
        tryVerify(() => findNamed(screen, "cleanerPage") !== null)
        App.router.go("/assistant")
        tryCompare(screen.pager, "pagePosition", 0)
        verify(findNamed(screen, "assistantChatPage") === chat, "the chat page stayed alive")
    }

    function test_dropAddsEachFileOnce() {
        const screen = createTemporaryObject(screenComponent, testCase)
        const chat = findNamed(screen, "assistantChatPage")
        const url = "file://" + ws + "/Clients/Ana/brief.md"
        chat.attachments.addUrls([url])
        chat.attachments.addUrls([url])
        compare(chat.attachments.count, 1)
        tryVerify(() => findNamed(screen, "attachmentTile") !== null)
    }
}
