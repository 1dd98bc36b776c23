import QtQuick
import QtQuick.Controls
import QtTest
import Tolvane

TestCase {
    id: testCase
    name: "Sharing"
    when: windowShown
    visible: true
    width: 1000
    height: 700

    readonly property string dir: testDir + "/sharing"
    readonly property Item overlay: Overlay.overlay
    // Our own sheet, as the flow shows it outside tests.
    property var defaultSheet: null
    // What the faked share sheet was handed, and what it answers.
    property var calls: []
    property string answer: "success"
    // Every snack in order; "-" marks a clearing.
    property var said: []

    Item { id: source; x: 30; y: 40; width: 48; height: 48 }
    Component { id: browseComponent; BrowseScreen {} }
    Component { id: homeLibrary; LibraryHome {} }
    Component { id: noteComponent; NoteScreen {} }
    BrowseModel { id: picks; library: App.library }
    Connections {
        target: Ui
        function onSnackRequested(text) { testCase.said = testCase.said.concat([text]) }
        function onSnacksCleared() { testCase.said = testCase.said.concat(["-"]) }
    }

    function findNamed(item, name) {
        if (!item) return null
        if (item.objectName === name && item.visible) return item
        const kids = item.children || []
        for (let i = 0; i < kids.length; ++i) {
            const found = findNamed(kids[i], name)
            if (found) return found
        }
        return null
    }
    function inOverlay(name) { return findNamed(overlay, name) }
    function waitShown(name) {
        tryVerify(() => inOverlay(name) !== null, 3000, name + " shown")
        const item = inOverlay(name)
        waitForRendering(item)
        return item
    }
    function fakeSheet(context, files, text, title) {
        calls = calls.concat([{ names: files.map(f => f.name + " " + f.mimeType), text: text, title: title }])
        if (answer === "throw") return Promise.reject(new Error("no sheet"))
        return Promise.resolve(answer)
    }
    // Shares and waits until the flow is over.
    function share(paths, text) {
        Sharing.shareWithFeedback(source, paths, text)
        tryCompare(Sharing, "busy", false)
    }
    function p(name) { return dir + "/" + name }

    function initTestCase() {
        defaultSheet = Sharing.flow().showSheet
        verify(testFiles.writeImage(p("a.png")))
        verify(testFiles.writeImage(p("b.jpg")))
        verify(testFiles.write(p("clip.mp4"), "not really a video"))
        verify(testFiles.write(p("doc.pdf"), "%PDF"))
        verify(testFiles.write(p("words.md"), "Plain words"))
        verify(testFiles.write(p("blank.md"), ""))
        App.workspace.chooseRoot(dir)
        tryCompare(App.workspace, "root", dir)
    }
    function init() {
        App.settings.changeLanguage("en")
        tryCompare(App.strings, "share", "Share")
        Sharing.flow().showSheet = fakeSheet
        calls = []
        said = []
        answer = "success"
    }
    function cleanup() {
        Sharing.flow().showSheet = defaultSheet
        tryVerify(() => inOverlay("dialogActions") === null && inOverlay("shareOnlyImages") === null, 3000,
                  "dialogs gone")
        tryCompare(Sharing, "busy", false)
    }

    function test_outcomeMessages_data() {
        return [
            { tag: "text alone, shared", paths: [], text: "Hello", answer: "success",
              handed: [], said: [] },
            { tag: "a missing image skipped", paths: ["a.png", "gone.png"], text: "", answer: "success",
              handed: ["a.png image/png"], said: ["-", "Some media are no longer available and were skipped."] },
            { tag: "sheet dismissed", paths: ["b.jpg"], text: "t", answer: "dismissed",
              handed: ["b.jpg image/jpeg"], said: ["-", "Sharing cancelled."] },
            { tag: "an empty note", paths: [], text: "  \n", answer: "success",
              handed: null, said: ["-", "Add some text or at least one media before sharing."] },
            { tag: "only a deleted attachment, with a text", paths: ["gone.jpg"], text: "caption", answer: "success",
              handed: null, said: ["-", "No valid file was found to share."] },
            { tag: "a pdf is no media", paths: ["doc.pdf"], text: "", answer: "success",
              handed: null, said: ["-", "No valid file was found to share."] },
            { tag: "the sheet cannot be shown", paths: ["a.png"], text: "", answer: "throw",
              handed: ["a.png image/png"], said: ["-", "Could not open sharing. Try again."] },
        ]
    }
    function test_outcomeMessages(data) {
        answer = data.answer
        share(data.paths.map(p), data.text)
        compare(said, data.said)
        if (data.handed === null) {
            compare(calls.length, 0)
        } else {
            compare(calls.length, 1)
            compare(calls[0].names, data.handed)
            compare(calls[0].text, data.text)
            compare(calls[0].title, "Share")
        }
    }

    function test_mixedMediaChoice_data() {
        return [
            { tag: "images", button: "shareOnlyImages", handed: ["a.png image/png", "b.jpg image/jpeg"],
              said: ["-", "Images and videos will be shared separately, as you chose.",
                     "-", "Some media are no longer available and were skipped."] },
            { tag: "videos", button: "shareOnlyVideos", handed: ["clip.mp4 video/mp4"],
              said: ["-", "Images and videos will be shared separately, as you chose.",
                     "-", "Some media are no longer available and were skipped."] },
            { tag: "cancel", button: "shareMixedCancel", handed: null, said: ["-", "Sharing cancelled."] },
            { tag: "escape", button: "", handed: null, said: ["-", "Sharing cancelled."] },
        ]
    }
    function test_mixedMediaChoice(data) {
        // The missing file is skipped by the first check; the second share adds it to its own count.
        Sharing.shareWithFeedback(source, [p("a.png"), p("clip.mp4"), p("gone.jpg"), p("b.jpg")], "caption")
        const images = waitShown("shareOnlyImages")
        verify(Sharing.busy)
        verify(inOverlay("shareOnlyVideos"))
        compare(inOverlay("shareMixedExplanation").text,
                "Some apps do not properly support sharing images and videos together with a text.")
        tryVerify(() => images.activeFocus, 3000, "the first choice has the keyboard focus")
        if (data.button) mouseClick(inOverlay(data.button))
        else keyClick(Qt.Key_Escape)
        tryCompare(Sharing, "busy", false)
        compare(said, data.said)
        if (data.handed === null) {
            compare(calls.length, 0)
        } else {
            compare(calls.length, 1)
            compare(calls[0].names, data.handed)
            compare(calls[0].text, "caption")
        }
    }

    function test_mixedWithoutSkipSaysOnlyThatTheyGoSeparately() {
        Sharing.shareWithFeedback(source, [p("a.png"), p("b.jpg"), p("clip.mp4")], "caption")
        const images = waitShown("shareOnlyImages")
        tryVerify(() => images.activeFocus, 3000, "the first choice has the keyboard focus")
        keyClick(Qt.Key_Return)
        tryCompare(Sharing, "busy", false)
        compare(calls.length, 1)
        compare(calls[0].names, ["a.png image/png", "b.jpg image/jpeg"])
        compare(said, ["-", "Images and videos will be shared separately, as you chose."])
    }

    function test_ownSheetListsWhatGoesAndClosesOnEscape() {
        Sharing.flow().showSheet = defaultSheet
        Sharing.shareWithFeedback(source, [p("a.png"), p("b.jpg")], "Line one\nLine two")
        const copy = waitShown("shareCopy")
        verify(inOverlay("shareOpenFolder"))
        verify(inOverlay("shareOpenDefault"))
        compare(inOverlay("dialogTitle").text, "Share")
        compare(inOverlay("shareText").text, "Line one\nLine two")
        compare(collect(overlay, "shareFile").map(row => row.children[1].text), ["a.png", "b.jpg"])
        tryVerify(() => copy.activeFocus, 3000, "copying has the keyboard focus")
        keyClick(Qt.Key_Escape)
        tryCompare(Sharing, "busy", false)
        compare(said, ["-", "Sharing cancelled."])
    }

    function test_ownSheetCopiesTextAndFiles() {
        Sharing.flow().showSheet = defaultSheet
        testFiles.clearClipboard()
        Sharing.shareWithFeedback(source, [p("a.png")], "Caption")
        const copy = waitShown("shareCopy")
        mouseClick(copy)
        tryCompare(Sharing, "busy", false)
        compare(said, [])
        verify(testFiles.clipboardFormats().indexOf("image/png") >= 0, testFiles.clipboardFormats())
        compare(testFiles.clipboardText(), "Caption")
    }

    function test_ownSheetWithTextAloneOffersOnlyCopying() {
        Sharing.flow().showSheet = defaultSheet
        Sharing.shareWithFeedback(source, [], "Just words")
        waitShown("shareCopy")
        compare(inOverlay("shareOpenFolder"), null)
        compare(inOverlay("shareOpenDefault"), null)
        mouseClick(inOverlay("shareClose"))
        tryCompare(Sharing, "busy", false)
        compare(said, ["-", "Sharing cancelled."])
    }

    function test_browseSelectionSharesOnlyImages() {
        const screen = createTemporaryObject(browseComponent, testCase,
                                             { width: 1000, height: 700, routeQuery: { path: dir } })
        const left = name => findNamed(screen, name).mapToItem(screen, 0, 0).x
        // Between "Select all" and "Move", also once the selection grows.
        const inOrder = () => findNamed(screen, "shareSelectionButton") !== null
                              && left("selectAllButton") < left("shareSelectionButton")
                              && left("shareSelectionButton") < left("moveSelectionButton")
                              && left("moveSelectionButton") < left("deleteSelectionButton")
        picks.toggleSelected(p("b.jpg"))
        tryVerify(inOrder, 3000, "action order")
        waitForRendering(screen)
        picks.toggleSelected(p("a.png"))
        waitForRendering(screen)
        tryVerify(inOrder, 3000, "action order with two")
        const share = findNamed(screen, "shareSelectionButton")
        mouseClick(share)
        tryCompare(Sharing, "busy", false)
        compare(calls.length, 1)
        compare(calls[0].names.slice().sort(), ["a.png image/png", "b.jpg image/jpeg"])
        compare(calls[0].text, "")

        picks.toggleSelected(p("words.md"))
        tryVerify(() => findNamed(screen, "shareSelectionButton") === null, 3000, "not for a note")
        picks.clearSelection()
    }

    // As many selection actions as ordinary ones: the bar still lays them out side by side.
    function test_selectionActionsTakeTheirOwnPlaces() {
        const view = createTemporaryObject(homeLibrary, testCase, { width: 1000, height: 700 })
        tryVerify(() => view.contentShown, 3000, "listed")
        waitForRendering(view)
        picks.toggleSelected(p("a.png"))
        const left = name => findNamed(view, name).mapToItem(view, 0, 0).x
        tryVerify(() => findNamed(view, "deleteSelectionButton") !== null
                        && left("selectAllButton") < left("shareSelectionButton")
                        && left("shareSelectionButton") < left("moveSelectionButton")
                        && left("moveSelectionButton") < left("deleteSelectionButton"), 3000, "apart")
        picks.clearSelection()
    }

    function test_noteSharesItsRenderedText() {
        const blank = createTemporaryObject(noteComponent, testCase,
                                            { width: 1000, height: 700, routeQuery: { path: p("blank.md") } })
        tryCompare(blank.editor, "loading", false)
        const disabled = findNamed(blank, "shareButton")
        verify(!disabled.enabled)

        const note = createTemporaryObject(noteComponent, testCase,
                                           { width: 1000, height: 700, routeQuery: { path: p("words.md") } })
        tryVerify(() => note.content === "Plain words", 3000, "loaded")
        const share = findNamed(note, "shareButton")
        tryVerify(() => share.enabled, 3000, "share enabled")
        answer = "dismissed"
        mouseClick(share)
        verify(!share.enabled)
        tryCompare(Sharing, "busy", false)
        verify(share.enabled)
        compare(calls.length, 1)
        compare(calls[0].names, [])
        compare(calls[0].text, "Plain words")
        compare(said, ["-", "Sharing cancelled."])
    }

    function collect(item, name) {
        let found = item.objectName === name && item.visible ? [item] : []
        const kids = item.children || []
        for (let i = 0; i < kids.length; ++i)
            found = found.concat(collect(kids[i], name))
        return found
    }
}
