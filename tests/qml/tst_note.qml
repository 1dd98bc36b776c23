import QtQuick
import QtQuick.Controls
import QtTest
import Tolvane

TestCase {
    id: testCase
    name: "Note"
    when: windowShown
    visible: true
    width: 1280
    height: 720

    readonly property string ws: testDir + "/note_ws"
    readonly property Item overlay: Overlay.overlay

    Component { id: noteComponent; NoteScreen {} }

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
    function typeText(text) { for (const ch of text) keyClick(ch) }
    // A click within the double-click interval of the previous one is a double click, which
    // buttons do not report as a click: the toolbar's buttons are pressed after a pause.
    function tap(item) {
        wait(420)
        mouseClick(item)
    }
    function allNamed(item, name, out) {
        if (!item) return out
        if (item.objectName === name && item.visible && out.indexOf(item) < 0) out.push(item)
        const kids = item.children || []
        for (let i = 0; i < kids.length; ++i) allNamed(kids[i], name, out)
        if (item.contentItem && item.contentItem !== item) allNamed(item.contentItem, name, out)
        return out
    }

    function initTestCase() {
        verify(testFiles.mkdir(ws))
        App.workspace.chooseRoot(ws)
        tryCompare(App.workspace, "root", ws)
    }
    function init() {
        App.settings.changeLanguage("en")
        App.settings.clearNoteSeparator()
        App.router.go("/")
    }
    function cleanup() {
        tryVerify(() => inOverlay("dialogActions") === null, 3000, "dialogs gone")
    }

    function openNote(query) {
        const screen = createTemporaryObject(noteComponent, testCase, { width: 1280, height: 720, routeQuery: query })
        verify(screen)
        return screen
    }

    function test_newNoteIsTypedFormattedAndSaved() {
        App.router.push(App.router.newNoteRoute(ws))
        const screen = openNote({ dir: ws })
        compare(findNamed(screen, "noteBar").title, "New note")
        verify(shown(screen, "titleField"))
        const content = findNamed(screen, "contentArea")

        // The title field takes the focus once the screen is shown.
        tryVerify(() => findNamed(screen, "titleField").editor.activeFocus, 2000)
        findNamed(screen, "titleField").text = "Courses"
        content.forceActiveFocus()
        // A numbered list from the toolbar, continued by Enter.
        tap(shown(screen, "format_numbers"))
        compare(content.text, "  1. ")
        content.cursorPosition = content.text.length
        typeText("Milk")
        keyClick(Qt.Key_Return)
        compare(content.text, "  1. Milk\n  2. ")
        // Enter on the empty item ends the list.
        keyClick(Qt.Key_Return)
        compare(content.text, "  1. Milk\n")

        // Bold for what is typed next.
        tap(shown(screen, "format_bold"))
        verify(shown(screen, "format_bold").active)
        typeText("Ab")
        compare(content.text, "  1. Milk\n\u{1D400}\u{1D41B}")

        mouseClick(shown(screen, "saveButton"))
        // The name is claimed before the text is written: wait for the text, not the name.
        tryVerify(() => testFiles.exists(ws + "/Courses.md")
                  && testFiles.read(ws + "/Courses.md") === "  1. Milk\n\u{1D400}\u{1D41B}", 3000)
        // The screen closed.
        tryCompare(App.router, "path", "/")
    }

    function test_existingNoteShowsPiecesAndCopiesThem() {
        verify(testFiles.write(ws + "/promo.md", "First piece\n\nSecond piece\n\n![pic](.attachments/pic.png)\n"))
        verify(testFiles.writeImage(ws + "/.attachments/pic.png"))
        const screen = openNote({ path: ws + "/promo.md" })
        tryVerify(() => allNamed(screen, "notePiece", []).length === 2, 3000)
        compare(findNamed(screen, "noteBar").title, "promo")
        compare(shown(screen, "noteHeading").text, "promo")
        verify(shown(screen, "attachmentStrip"))
        verify(!shown(screen, "titleField"))

        testFiles.clearClipboard()
        mouseClick(allNamed(screen, "copyPiece", [])[1])
        tryVerify(() => testFiles.clipboardText() === "Second piece", 3000)

        // The whole note with its image: text, HTML and the image itself.
        testFiles.clearClipboard()
        mouseClick(shown(screen, "moreButton"))
        tryVerify(() => inOverlay("menuCopyWithMedia") !== null, 2000)
        verify(inOverlay("menuCopyWithMedia").enabled)
        mouseClick(inOverlay("menuCopyWithMedia"))
        tryVerify(() => testFiles.clipboardFormats().indexOf("image/png") >= 0, 3000,
                  "formats: " + testFiles.clipboardFormats())
        const formats = testFiles.clipboardFormats()
        verify(formats.indexOf("text/plain") >= 0, formats)
        verify(formats.indexOf("text/html") >= 0, formats)
        verify(testFiles.clipboardSize("image/png") > 0)
        compare(testFiles.clipboardText(), "First piece\n\nSecond piece")
    }

    function test_editingRenamesAndTheSeparatorApplies() {
        verify(testFiles.write(ws + "/draft.md", "one --- two"))
        App.router.push(App.router.noteRoute(ws + "/draft.md"))
        const screen = openNote({ path: ws + "/draft.md" })
        tryVerify(() => allNamed(screen, "notePiece", []).length === 1, 3000)

        // The global separator splits when the note has none.
        App.settings.changeNoteSeparator("---")
        tryVerify(() => allNamed(screen, "notePiece", []).length === 2, 3000)

        mouseClick(shown(screen, "editButton"))
        verify(shown(screen, "titleField"))
        compare(findNamed(screen, "noteBar").title, "Edit note")
        compare(findNamed(screen, "contentArea").text, "one --- two")
        findNamed(screen, "titleField").text = "final"
        mouseClick(shown(screen, "saveButton"))
        tryVerify(() => testFiles.exists(ws + "/final.md"), 3000)
        verify(!testFiles.exists(ws + "/draft.md"))
        tryCompare(App.router, "path", "/")
    }

    // The real field's own undo stack: styled typing and list continuation edit the document in
    // place, so Ctrl+Z gives back exactly what the user saw before, caret included.
    function test_undoAndRedoFollowTypingStylesAndLists() {
        verify(testFiles.write(ws + "/undo.md", "Note"))
        const screen = openNote({ path: ws + "/undo.md" })
        tryVerify(() => allNamed(screen, "notePiece", []).length === 1, 3000)
        mouseClick(shown(screen, "editButton"))
        // Edit mode first focuses the title.
        tryVerify(() => findNamed(screen, "titleField").editor.activeFocus, 2000)
        const content = findNamed(screen, "contentArea")
        compare(content.text, "Note")
        content.forceActiveFocus()
        content.cursorPosition = 4

        // A bold run typed after plain text: one step, like plain typing.
        tap(shown(screen, "format_bold"))
        typeText("Ab")
        compare(content.text, "Note\u{1D400}\u{1D41B}")
        keyClick(Qt.Key_Z, Qt.ControlModifier)
        compare(content.text, "Note")
        compare(content.cursorPosition, 4)
        keyClick(Qt.Key_Y, Qt.ControlModifier)
        compare(content.text, "Note\u{1D400}\u{1D41B}")
        compare(content.cursorPosition, 8)
        keyClick(Qt.Key_Z, Qt.ControlModifier)
        keyClick(Qt.Key_Z, Qt.ControlModifier | Qt.ShiftModifier)
        compare(content.text, "Note\u{1D400}\u{1D41B}")
        tap(shown(screen, "format_bold"))

        // Enter on a list item: undo takes back the line feed and the marker together, and redo
        // puts both back without continuing the list a second time.
        content.text = "  1. Milk"
        content.forceActiveFocus()
        content.cursorPosition = 9
        keyClick(Qt.Key_Return)
        compare(content.text, "  1. Milk\n  2. ")
        compare(content.cursorPosition, 15)
        keyClick(Qt.Key_Z, Qt.ControlModifier)
        compare(content.text, "  1. Milk")
        compare(content.cursorPosition, 9)
        keyClick(Qt.Key_Y, Qt.ControlModifier)
        compare(content.text, "  1. Milk\n  2. ")
        typeText("Eggs")
        compare(content.text, "  1. Milk\n  2. Eggs")

        // A toolbar change is a step of its own.
        content.select(5, 9)
        tap(shown(screen, "format_italic"))
        compare(content.text, "  1. \u{1D440}\u{1D456}\u{1D459}\u{1D458}\n  2. Eggs")
        keyClick(Qt.Key_Z, Qt.ControlModifier)
        compare(content.text, "  1. Milk\n  2. Eggs")
    }

    // Ctrl+S saves what was typed (written on disk, the editor back in view mode); the save
    // button shows the key.
    function test_ctrlSSavesTheNote() {
        verify(testFiles.write(ws + "/keys.md", "Start"))
        const screen = openNote({ path: ws + "/keys.md" })
        tryVerify(() => allNamed(screen, "notePiece", []).length === 1, 3000)
        mouseClick(shown(screen, "editButton"))
        tryVerify(() => findNamed(screen, "titleField").editor.activeFocus, 2000)
        compare(shown(screen, "saveBarButton").ToolTip.text, "Save (Ctrl+S)")
        const content = findNamed(screen, "contentArea")
        content.forceActiveFocus()
        content.cursorPosition = content.text.length
        typeText(" typed")
        keySequence(StandardKey.Save)
        tryVerify(() => testFiles.read(ws + "/keys.md") === "Start typed", 3000, "written on disk")
        tryVerify(() => !screen.editing, 3000, "back in view mode")
        // Not in view mode: nothing to save, nothing written.
        verify(testFiles.write(ws + "/keys.md", "Outside"))
        keySequence(StandardKey.Save)
        wait(200)
        compare(testFiles.read(ws + "/keys.md"), "Outside")
    }

    function test_boldAndItalicKeysStyleWhatIsTypedNext() {
        App.router.push(App.router.newNoteRoute(ws))
        const screen = openNote({ dir: ws })
        tryVerify(() => findNamed(screen, "titleField").editor.activeFocus, 2000)
        const content = findNamed(screen, "contentArea")
        content.forceActiveFocus()
        compare(shown(screen, "format_bold").ToolTip.text, "Bold (Ctrl+B)")
        keySequence(StandardKey.Bold)
        verify(shown(screen, "format_bold").active)
        typeText("A")
        keySequence(StandardKey.Bold)
        keySequence(StandardKey.Italic)
        typeText("b")
        compare(content.text, "\u{1D400}\u{1D44F}")
    }

    function test_ctrlNStartsANoteInTheSameFolder_data() {
        return [
            { tag: "from a note", query: () => ({ path: ws + "/Sub/inner.md" }), dir: () => ws + "/Sub" },
            { tag: "from a new note", query: () => ({ dir: ws }), dir: () => ws },
        ]
    }
    function test_ctrlNStartsANoteInTheSameFolder(data) {
        verify(testFiles.write(ws + "/Sub/inner.md", "x"))
        openNote(data.query())
        keySequence(StandardKey.New)
        compare(App.router.path, "/note")
        compare(App.router.query.dir, data.dir())
        compare(App.router.query.path, undefined)
    }

    // Beside the styled copy: the same text with the styled letters folded back.
    function test_copyAsPlainTextFoldsTheStyledLetters() {
        verify(testFiles.write(ws + "/styled.md", "Prix \u{1D40F}\u{1D42B}\u{1D428}\u{1D426}\u{1D428} \u{1D452}\u0301\u{1D461}\u{1D452}\u0301"))
        const screen = openNote({ path: ws + "/styled.md" })
        tryVerify(() => allNamed(screen, "notePiece", []).length === 1, 3000)
        testFiles.clearClipboard()
        mouseClick(shown(screen, "moreButton"))
        tryVerify(() => inOverlay("menuCopyPlain") !== null, 2000)
        const item = inOverlay("menuCopyPlain")
        compare(item.text, "Copy as plain text")
        verify(inOverlay("menuCopyNote"), "the styled copy stays")
        mouseClick(item)
        tryVerify(() => testFiles.clipboardText().length > 0, 3000)
        compare(testFiles.clipboardText(), "Prix Promo \u00E9t\u00E9")
    }

    function test_theCaretStaysInViewAtTheEndOfALongNote() {
        let lines = ""
        for (let i = 1; i <= 120; ++i) lines += "Line " + i + "\n"
        verify(testFiles.write(ws + "/lines.md", lines + "End"))
        const screen = openNote({ path: ws + "/lines.md" })
        tryVerify(() => allNamed(screen, "notePiece", []).length === 1, 3000)
        mouseClick(shown(screen, "editButton"))
        // Edit mode first focuses the title.
        tryVerify(() => findNamed(screen, "titleField").editor.activeFocus, 2000)
        const content = findNamed(screen, "contentArea")
        const scroller = findNamed(screen, "noteScroller")
        content.forceActiveFocus()
        content.cursorPosition = content.text.length
        keyClick(Qt.Key_Return)
        typeText("more")
        tryVerify(() => {
            const caret = content.mapToItem(scroller.contentItem, content.cursorRectangle.x, content.cursorRectangle.y)
            return caret.y >= scroller.contentY && caret.y + content.cursorRectangle.height <= scroller.contentY + scroller.height
        }, 2000, "caret in view")
        verify(scroller.contentY > 0)
    }

    function test_emptyNoteIsRefused() {
        const screen = openNote({ dir: ws })
        const spy = createTemporaryObject(signalSpy, testCase, { target: screen.editor, signalName: "message" })
        mouseClick(shown(screen, "saveButton"))
        tryCompare(spy, "count", 1)
        compare(spy.signalArguments[0][0], "The note cannot be empty.")
    }

    // A note in its own folder with two pictures and a video between them, in that order.
    function writeMediaNote(name, body) {
        const dir = ws + "/" + name
        verify(testFiles.writeImage(dir + "/.attachments/a.png"))
        verify(testFiles.write(dir + "/.attachments/clip.mp4", "not decoded"))
        verify(testFiles.writeImage(dir + "/.attachments/b.png"))
        verify(testFiles.write(dir + "/" + name + ".md", body + "\n\n![a](.attachments/a.png)\n"
                               + "[clip](.attachments/clip.mp4)\n![b](.attachments/b.png)\n"))
        return dir
    }
    function openMenuItem(screen, name) {
        mouseClick(shown(screen, "moreButton"))
        tryVerify(() => inOverlay(name) !== null, 2000)
        return inOverlay(name)
    }

    function test_previewShowsTheActiveAttachmentsAndRenderedText_data() {
        return [
            // The rendered text, not the typed one: blank pieces go, single blank lines join.
            { tag: "all", name: "all", body: "First\n \nSecond\n\n\n", select: [],
              media: ["a.png", "clip.mp4", "b.png"], text: "First\n\nSecond" },
            // Selected ones only, in the note's order whatever the selection's.
            { tag: "selected", name: "selected", body: "Hi", select: ["b.png", "a.png"],
              media: ["a.png", "b.png"], text: "Hi" },
            { tag: "no text", name: "notext", body: "", select: [],
              media: ["a.png", "clip.mp4", "b.png"], text: "" }
        ]
    }
    function test_previewShowsTheActiveAttachmentsAndRenderedText(data) {
        const dir = writeMediaNote(data.name, data.body)
        const screen = openNote({ path: dir + "/" + data.name + ".md" })
        tryCompare(screen.editor, "links", ["![a](.attachments/a.png)", "[clip](.attachments/clip.mp4)",
                                            "![b](.attachments/b.png)"], 3000)
        for (const file of data.select) screen.editor.toggleAttachmentSelected(dir + "/.attachments/" + file)

        const item = openMenuItem(screen, "menuPreview")
        verify(item.enabled)
        mouseClick(item)
        const preview = screen.chatPreview
        tryCompare(preview, "opened", true)
        compare(preview.width, 460)
        verify(preview.height <= 640, preview.height)

        const bubbles = allNamed(preview.contentItem, "chatMedia", [])
        compare(bubbles.map(b => b.path), data.media.map(file => dir + "/.attachments/" + file))
        for (const bubble of bubbles) {
            // A video is its camera icon; pictures decode.
            const video = bubble.path.endsWith(".mp4")
            compare(bubble.thumbnail, !video, bubble.path)
            compare(bubble.glyph, video ? "videocam" : "image")
            if (!video) tryVerify(() => bubble.decoded, 3000, bubble.path)
        }
        compare(findNamed(preview.contentItem, "chatTextBubble", false).visible, data.text !== "")
        compare(findNamed(preview.contentItem, "chatText", false).text, data.text)
        verify(shown(preview.contentItem, "chatSent"))

        keyClick(Qt.Key_Escape)
        tryCompare(preview, "opened", false)
    }

    function test_previewNeedsANonEmptyNote() {
        const screen = openNote({ dir: ws })
        verify(!openMenuItem(screen, "menuPreview").enabled)
        keyClick(Qt.Key_Escape)
        tryVerify(() => inOverlay("menuPreview") === null, 2000)
        const content = findNamed(screen, "contentArea")
        content.forceActiveFocus()
        typeText("Hey")
        verify(openMenuItem(screen, "menuPreview").enabled)
        mouseClick(inOverlay("menuPreview"))
        tryCompare(screen.chatPreview, "opened", true)
        compare(allNamed(screen.chatPreview.contentItem, "chatMedia", []).length, 0)
        compare(findNamed(screen.chatPreview.contentItem, "chatText", false).text, "Hey")
        mouseClick(findNamed(screen.chatPreview.contentItem, "chatPreviewClose", true))
        tryCompare(screen.chatPreview, "opened", false)
    }

    function test_tappingATileOpensItOrTogglesItsSelection() {
        const dir = writeMediaNote("tiles", "Tiles")
        const image = dir + "/.attachments/a.png"
        const video = dir + "/.attachments/clip.mp4"
        App.router.push(App.router.noteRoute(dir + "/tiles.md"))
        const screen = openNote({ path: dir + "/tiles.md" })
        const strip = findNamed(screen, "attachmentStrip")
        tryVerify(() => strip.visible && strip.itemAtIndex(1) !== null, 3000)
        const imageTile = findNamed(strip.itemAtIndex(0), "attachmentFrame")
        const videoTile = findNamed(strip.itemAtIndex(1), "attachmentFrame")
        const viewer = screen.imageViewer

        // Nothing selected: the picture opens in the viewer, whose copy copies it like the tile's.
        mouseClick(imageTile)
        tryCompare(viewer, "opened", true)
        compare(viewer.path, image)
        testFiles.clearClipboard()
        mouseClick(findNamed(viewer.contentItem, "imageViewerCopy", true))
        tryCompare(viewer, "opened", false)
        tryVerify(() => testFiles.clipboardFormats().indexOf("image/png") >= 0, 3000,
                  "formats: " + testFiles.clipboardFormats())
        // The video plays in the preview screen.
        tap(videoTile)
        tryCompare(App.router, "path", "/preview")
        compare(App.router.query.path, video)
        verify(App.router.pop())

        // Once something is selected (Ctrl+Space from the keyboard), a tap toggles.
        imageTile.forceActiveFocus()
        keyClick(Qt.Key_Space, Qt.ControlModifier)
        compare(screen.editor.selectedCount, 1)
        tap(videoTile)
        compare(screen.editor.selectedCount, 2)
        tap(imageTile)
        tap(videoTile)
        compare(screen.editor.selectedCount, 0)
        compare(App.router.path, "/note")
        verify(!viewer.opened)

        // The Open button opens even while selecting.
        screen.editor.toggleAttachmentSelected(video)
        mouseClick(findNamed(strip.itemAtIndex(0), "attachmentOpen", true))
        tryCompare(viewer, "opened", true)
        compare(screen.editor.selectedCount, 1)
        keyClick(Qt.Key_Escape)
        tryCompare(viewer, "opened", false)

        // Enter and Space on the focused tile open it once nothing is selected.
        screen.editor.clearAttachmentSelection()
        for (const key of [Qt.Key_Return, Qt.Key_Space]) {
            imageTile.forceActiveFocus()
            keyClick(key)
            tryCompare(viewer, "opened", true)
            keyClick(Qt.Key_Escape)
            tryCompare(viewer, "opened", false)
        }
        compare(screen.editor.selectedCount, 0)
    }

    Component { id: viewerComponent; ImageViewerDialog {} }

    function test_theViewerCopyClosesThenCallsBack() {
        verify(testFiles.writeImage(ws + "/viewer/shot.png"))
        const viewer = createTemporaryObject(viewerComponent, testCase)
        const calls = []
        viewer.show(ws + "/viewer/shot.png", () => calls.push(viewer.opened))
        tryCompare(viewer, "opened", true)
        compare(viewer.width, testCase.width)
        compare(viewer.height, testCase.height)
        compare(findNamed(viewer.contentItem, "imageViewerTitle").text, "shot.png")
        // The keyboard zooms.
        const picture = findNamed(viewer.contentItem, "imageViewerImage")
        tryVerify(() => picture.ready, 3000)
        keyClick(Qt.Key_Equal, Qt.ControlModifier)
        verify(picture.zoomed)
        keyClick(Qt.Key_0, Qt.ControlModifier)
        verify(!picture.zoomed)
        // Escape closes without copying.
        keyClick(Qt.Key_Escape)
        tryCompare(viewer, "opened", false)
        compare(calls.length, 0)

        viewer.show(ws + "/viewer/shot.png", () => calls.push(viewer.opened))
        tryCompare(viewer, "opened", true)
        mouseClick(findNamed(viewer.contentItem, "imageViewerCopy", true))
        // Called once, and only after the viewer closed.
        compare(calls, [false])
        tryCompare(viewer, "visible", false)
    }

    Component { id: signalSpy; SignalSpy {} }
}
