import QtQuick
import QtQuick.Controls
import QtQml.Models
import QtTest
import Tolvane

TestCase {
    id: testCase
    name: "Components"
    when: windowShown
    visible: true
    width: 800
    height: 600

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
    function inOverlay(name) { return findNamed(testCase.Overlay.overlay, name) }
    function openDialogs() {
        const kids = testCase.Overlay.overlay.children
        let n = 0
        for (let i = 0; i < kids.length; ++i) if (kids[i].visible && kids[i].objectName !== "") ++n
        return n
    }
    // Resolves the promise into a holder the test can poll.
    function track(promise) {
        const box = { settled: false, value: "unset" }
        promise.then((v) => { box.settled = true; box.value = v })
        return box
    }
    function waitOpened(name) {
        tryVerify(() => inOverlay(name) !== null && inOverlay(name).visible, 2000, name + " shown")
        const item = inOverlay(name)
        waitForRendering(item)
        return item
    }
    function tapOutside() { mouseClick(testCase, 4, 4) }
    function typeText(text) { for (const ch of text) keyClick(ch) }

    function cleanup() {
        // Let closing dialogs finish and be destroyed before the next case.
        tryVerify(() => inOverlay("dialogActions") === null, 3000, "dialogs gone")
    }

    // --- dialogs ------------------------------------------------------------------------

    function test_confirmDialog_data() {
        return [
            { tag: "outside tap", action: "outside", expected: false },
            { tag: "escape", action: "escape", expected: false },
            { tag: "cancel", action: "cancelButton", expected: false },
            { tag: "confirm", action: "deleteNow", expected: true },
            { tag: "enter", action: "enter", expected: true },
            { tag: "enter on focused cancel", action: "tabEnter", expected: false },
            { tag: "space on focused cancel", action: "tabSpace", expected: false },
        ]
    }
    function test_confirmDialog(data) {
        const box = track(Dialogs.showConfirmDialog(testCase, "Cancel", "Delete", "Delete it?",
                                                    { message: "It goes to the trash.", confirmKey: "deleteNow" }))
        const confirm = waitOpened("deleteNow")
        compare(inOverlay("dialogTitle").text, "Delete it?")
        compare(inOverlay("dialogMessage").text, "It goes to the trash.")
        verify(!box.settled)
        if (data.action === "outside") tapOutside()
        else if (data.action === "escape") keyClick(Qt.Key_Escape)
        else if (data.action === "enter") keyClick(Qt.Key_Return)
        else if (data.action.startsWith("tab")) {
            keyClick(Qt.Key_Tab)
            tryVerify(() => inOverlay("cancelButton").activeFocus, 2000, "Tab reaches cancel first")
            verify(findNamed(inOverlay("cancelButton"), "focusRing").visible, "ring on keyboard focus")
            keyClick(data.action === "tabEnter" ? Qt.Key_Return : Qt.Key_Space)
        }
        else mouseClick(inOverlay(data.action))
        tryVerify(() => box.settled, 3000)
        compare(box.value, data.expected)
    }

    Component {
        id: returnFocusButton
        AppButton { objectName: "opener"; text: "Open" }
    }

    // Closing a dialog gives the keyboard focus back to where it was, so the path goes on.
    function test_dialogGivesFocusBack() {
        const opener = createTemporaryObject(returnFocusButton, testCase)
        opener.forceActiveFocus(Qt.TabFocusReason)
        verify(opener.visualFocus)
        const box = track(Dialogs.showConfirmDialog(testCase, "Cancel", "OK", "Sure?"))
        waitOpened("confirmButton")
        verify(!opener.activeFocus)
        keyClick(Qt.Key_Escape)
        tryVerify(() => box.settled, 3000)
        tryVerify(() => opener.activeFocus, 2000, "focus back on the opener")
    }

    Component {
        id: iconButtonComponent
        Row {
            AppIconButton { objectName: "withTip"; glyph: "search"; tip: "Search"; shortcutText: "Ctrl+F" }
            AppIconButton { objectName: "plainTip"; glyph: "bin"; ToolTip.text: "Delete" }
        }
    }

    // An icon-only button is named by its tooltip; the shortcut is shown, not announced as the name;
    // the ring shows on keyboard focus only.
    function test_iconButtonNameTooltipAndRing() {
        const row = createTemporaryObject(iconButtonComponent, testCase)
        const withTip = findNamed(row, "withTip")
        const plain = findNamed(row, "plainTip")
        compare(withTip.ToolTip.text, "Search (Ctrl+F)")
        compare(withTip.Accessible.name, "Search")
        compare(plain.Accessible.name, "Delete")
        const ring = findNamed(withTip, "focusRing")
        mouseClick(withTip)
        verify(withTip.activeFocus && !ring.visible, "no ring after a click")
        plain.forceActiveFocus(Qt.TabFocusReason)
        withTip.forceActiveFocus(Qt.TabFocusReason)
        verify(ring.visible, "ring on keyboard focus")
        verify(withTip.ToolTip.visible, "tooltip shown on keyboard focus")
    }

    function test_confirmButtonColours() {
        for (const destructive of [false, true]) {
            const box = track(Dialogs.showConfirmDialog(testCase, "No", "Yes", "Sure?", { destructive: destructive }))
            const confirm = waitOpened("confirmButton")
            compare(confirm.fillColor, destructive ? AppTheme.error : AppTheme.primary)
            compare(confirm.labelColor, destructive ? AppTheme.onError : AppTheme.onPrimary)
            verify(!findNamed(inOverlay("dialogActions"), "dialogMessage"))
            verify(!inOverlay("dialogMessage").visible)
            mouseClick(confirm)
            tryVerify(() => box.settled, 3000)
            compare(box.value, true)
            cleanup()
        }
    }

    function test_textPromptReturnsTextAsTyped_data() {
        return [
            { tag: "enter", submit: "enter", expected: "Notes  2024 " },
            { tag: "confirm button", submit: "confirmButton", expected: "Notes  2024 " },
            { tag: "cancel", submit: "cancelButton", expected: undefined },
            { tag: "outside tap", submit: "outside", expected: undefined },
        ]
    }
    function test_textPromptReturnsTextAsTyped(data) {
        const box = track(Dialogs.showTextPromptDialog(testCase, "Cancel", "Create", "Folder name",
                                                       "New folder", { initialValue: "Notes" }))
        const field = waitOpened("promptField")
        compare(field.text, "Notes")
        tryVerify(() => field.activeFocus, 2000, "field focused at once")
        keyClick(Qt.Key_End)
        keyClick(Qt.Key_Space)
        keyClick(Qt.Key_Space)
        typeText("2024 ")
        compare(field.text, "Notes  2024 ")
        if (data.submit === "enter") keyClick(Qt.Key_Return)
        else if (data.submit === "outside") tapOutside()
        else mouseClick(inOverlay(data.submit))
        tryVerify(() => box.settled, 3000)
        compare(box.value, data.expected)
    }

    Component {
        id: wideActionsDialog
        AppDialog {
            title: "Choose"
            actions: [
                AppButton { objectName: "a1"; kind: "text"; text: "A rather long first action label" },
                AppButton { objectName: "a2"; kind: "text"; text: "A second, equally long action" },
                AppButton { objectName: "a3"; text: "Third action here" }
            ]
        }
    }
    Component {
        id: tallDialog
        AppDialog {
            id: tall
            title: "Tall"
            Repeater {
                model: 40
                Label { text: "Line " + index }
            }
            actions: [ AppButton { objectName: "ok"; text: "OK"; onClicked: tall.done(7) } ]
        }
    }

    function test_dialogFrameSizesAndWrapsActions() {
        const box = track(Dialogs.showAppDialog(testCase, wideActionsDialog, {}))
        const a1 = waitOpened("a1"), a2 = inOverlay("a2"), a3 = inOverlay("a3")
        const dialog = a1.parent.parent.parent
        // 800 px window: between the 480 minimum and the 560 maximum.
        verify(dialog.width >= 480 && dialog.width <= 560, dialog.width)
        const actions = inOverlay("dialogActions")
        // Three long labels cannot share one line: later lines start below, 4 px apart,
        // every line ends at the right edge, and the order is kept.
        verify(a2.y > a1.y || a3.y > a2.y)
        const lines = [a1, a2, a3].map((b) => b.y).filter((y, i, all) => all.indexOf(y) === i).sort((p, q) => p - q)
        verify(lines.length >= 2)
        fuzzyCompare(lines[1] - lines[0], 40 + 4, 0.5)
        fuzzyCompare(a3.x + a3.width, actions.width, 0.5)
        for (const b of [a1, a2, a3]) {
            const sameLine = [a1, a2, a3].filter((o) => o.y === b.y)
            const last = sameLine[sameLine.length - 1]
            fuzzyCompare(last.x + last.width, actions.width, 0.5)
        }
        tapOutside()
        tryVerify(() => box.settled, 3000)
        compare(box.value, undefined)
    }

    function test_tallContentScrollsInsideTheWindow() {
        const box = track(Dialogs.showAppDialog(testCase, tallDialog, {}))
        const ok = waitOpened("ok")
        const scroller = inOverlay("dialogScroller")
        verify(scroller.contentHeight > scroller.height)
        verify(scroller.interactive)
        const dialog = ok.parent.parent.parent
        verify(dialog.height <= testCase.height - 2 * 24 + 0.5, dialog.height)
        mouseClick(ok)
        tryVerify(() => box.settled, 3000)
        compare(box.value, 7)
    }

    // --- inputs -------------------------------------------------------------------------

    Component { id: amountComponent; AppAmountField { width: 300; label: "Amount" } }

    function test_amountFieldGroupsAsYouType() {
        const field = createTemporaryObject(amountComponent, testCase)
        const edits = []
        field.edited.connect((t) => edits.push(t))
        field.forceActiveFocus()
        typeText("1234567")
        compare(field.text, "1 234 567")
        compare(field.cursorPosition, 9)
        compare(field.value, 1234567)
        compare(edits[edits.length - 1], "1 234 567")
        // Delete the 4: the cursor stays right after the 3.
        field.setCursor(5)
        keyClick(Qt.Key_Backspace)
        compare(field.text, "123 567")
        compare(field.cursorPosition, 3)
        typeText("9")
        compare(field.text, "1 239 567")
        compare(field.cursorPosition, 5)
        compare(findNamed(field, "fieldSuffix").text, "Ar")

        field.text = ""
        typeText("abc")
        compare(field.text, "")
        compare(field.value, undefined)
    }

    Component { id: textComponent; AppTextField { width: 300; label: "Name"; helperText: "Shown to others" } }

    function test_textFieldBorderAndHelperFollowState() {
        const field = createTemporaryObject(textComponent, testCase)
        const boxItem = findNamed(field, "fieldBox")
        const helper = findNamed(field, "fieldHelper")
        compare(boxItem.border.width, 0)
        compare(helper.text, "Shown to others")
        field.forceActiveFocus()
        verify(boxItem.border.width > 0)
        compare(boxItem.border.color, AppTheme.primary)
        field.errorText = "Required"
        compare(boxItem.border.color, AppTheme.error)
        compare(helper.text, "Required")
        compare(helper.color, AppTheme.error)
        field.focus = false
        testCase.forceActiveFocus()
        verify(boxItem.border.width > 0, "the error border stays at rest")
    }

    Component { id: multiComponent; AppTextField { width: 300; maxLines: 4; minLines: 2 } }

    Component { id: undoFieldComponent; AppTextField { width: 300; label: "Name" } }

    // Undo and both redo keys, in one line and in several.
    function test_textFieldsUndoAndRedo_data() {
        return [
            { tag: "one line, Ctrl+Y", maxLines: 1, redo: () => keyClick(Qt.Key_Y, Qt.ControlModifier) },
            { tag: "one line, Ctrl+Shift+Z", maxLines: 1, redo: () => keyClick(Qt.Key_Z, Qt.ControlModifier | Qt.ShiftModifier) },
            { tag: "multi-line, Ctrl+Y", maxLines: 4, redo: () => keyClick(Qt.Key_Y, Qt.ControlModifier) },
            { tag: "multi-line, Ctrl+Shift+Z", maxLines: 4, redo: () => keyClick(Qt.Key_Z, Qt.ControlModifier | Qt.ShiftModifier) },
        ]
    }
    function test_textFieldsUndoAndRedo(data) {
        const field = createTemporaryObject(undoFieldComponent, testCase, { maxLines: data.maxLines })
        field.forceActiveFocus()
        tryVerify(() => field.activeFocus && testCase.Window.activeFocusItem !== field)
        // The text control itself carries the label for screen readers.
        compare(testCase.Window.activeFocusItem.Accessible.name, "Name")
        typeText("abc")
        compare(field.text, "abc")
        keySequence(StandardKey.Undo)
        compare(field.text, "")
        data.redo()
        compare(field.text, "abc")
    }

    function test_multiLineFieldGrowsUpToMaxLines() {
        const field = createTemporaryObject(multiComponent, testCase)
        const box = findNamed(field, "fieldBox")
        const submitted = []
        field.submitted.connect((t) => submitted.push(t))
        const h0 = box.height
        field.forceActiveFocus()
        typeText("a")
        keyClick(Qt.Key_Return)
        typeText("b")
        keyClick(Qt.Key_Return)
        typeText("c")
        compare(field.text, "a\nb\nc")
        compare(submitted.length, 0)
        // Layouts settle on the next polish.
        tryVerify(() => box.height > h0, 1000, "grows past two lines: " + box.height)
        const h3 = box.height
        for (let i = 0; i < 6; ++i) { keyClick(Qt.Key_Return); typeText("x") }
        // Limited to four lines; the rest scrolls.
        tryVerify(() => box.height > h3, 1000)
        wait(50)
        const h9 = box.height
        verify(h9 < h3 * 1.5, h9 + " vs " + h3)
        keyClick(Qt.Key_Return)
        typeText("y")
        wait(50)
        compare(box.height, h9)
    }

    Component {
        id: chipsComponent
        AppChoiceChips {
            width: 220
            options: [
                { value: "all", label: "All" },
                { value: "orange", label: "Orange Money" },
                { value: "mvola", label: "MVola" },
                { value: "airtel", label: "Airtel Money" },
            ]
            currentValue: "mvola"
        }
    }

    function test_choiceChipsSelectAndWrap() {
        const chips = createTemporaryObject(chipsComponent, testCase)
        const reported = []
        chips.activated.connect((v) => reported.push(v))
        const c = [0, 1, 2, 3].map((i) => findNamed(chips, "choiceChip" + i))
        tryVerify(() => c[1].x > 0)
        compare(c.map((x) => x.selected), [false, false, true, false])
        // Same line: 8 px apart; next line: 4 px below.
        fuzzyCompare(c[1].x, c[0].x + c[0].width + 8, 0.5)
        const wrapped = c.find((x) => x.y > 0)
        verify(wrapped !== undefined)
        fuzzyCompare(wrapped.y, 32 + 4, 0.5)
        compare(wrapped.x, 0)
        verify(chips.height >= 2 * 32 + 4)

        mouseClick(c[3])
        compare(reported, ["airtel"])
        chips.currentValue = "airtel"
        compare(c.map((x) => x.selected), [false, false, false, true])
    }

    function test_choiceChipsKeepTheirPlaceWhenSelected() {
        const chips = createTemporaryObject(chipsComponent, testCase, { width: 800 })
        const c = [0, 1, 2, 3].map((i) => findNamed(chips, "choiceChip" + i))
        tryVerify(() => c[3].x > 0)
        const geometry = () => c.map((x) => [x.x, x.y, x.width, x.height].join(","))
        const before = geometry()
        for (const value of ["all", "orange", "airtel", "none"]) {
            chips.currentValue = value
            compare(geometry(), before, "selected " + value)
        }
    }

    Component {
        id: segmentsComponent
        AppSegmentedButton {
            options: [{ value: 0, label: "In" }, { value: 1, label: "Outgoing payment" }]
            currentValue: 0
        }
    }

    function test_segmentedButtonKeepsItsWidthWhenSelectionMoves() {
        const seg = createTemporaryObject(segmentsComponent, testCase)
        tryVerify(() => seg.implicitWidth > 0)
        const width0 = seg.implicitWidth
        seg.currentValue = 1
        compare(seg.implicitWidth, width0)
        // The label still fits beside the check mark.
        const label = findNamed(findNamed(seg, "segment1").contentItem, "segmentLabel")
        compare(label.width, label.implicitWidth)
    }

    // --- themed popups --------------------------------------------------------------------

    function setDark(dark) {
        AppTheme.dark = dark
        // The switch fades over 200 ms.
        tryVerify(() => (AppTheme.background.hslLightness < 0.5) === dark, 2000)
        wait(300)
    }

    Component {
        id: comboComponent
        AppComboBox {
            width: 200
            model: ["One", "Two", "A rather longer third entry than the field is wide"]
            currentIndex: 1
        }
    }

    function test_comboBoxListFollowsTheTheme_data() {
        return [{ tag: "light", dark: false }, { tag: "dark", dark: true }]
    }
    function test_comboBoxListFollowsTheTheme(data) {
        setDark(data.dark)
        const box = createTemporaryObject(comboComponent, testCase)
        compare(findNamed(box, "comboBackground").color, AppTheme.surfaceContainerHighest)
        compare(findNamed(box, "comboText").color, AppTheme.onSurface)
        compare(findNamed(box, "comboText").text, "Two")
        box.popup.open()
        tryVerify(() => box.popup.opened, 2000)
        const list = box.popup.contentItem
        tryVerify(() => list.count === 3)
        const background = box.popup.background
        compare(background.color, AppTheme.surfaceContainer)
        // Text and list stand apart in either brightness.
        verify(Math.abs(AppTheme.onSurface.hslLightness - background.color.hslLightness) > 0.5)
        for (let i = 0; i < 3; ++i) {
            const entry = list.itemAtIndex(i)
            compare(entry.contentItem.color, i === 1 ? AppTheme.primary : AppTheme.onSurface, "entry " + i)
        }
        // As wide as the longest entry, within the window.
        const longest = list.itemAtIndex(2).contentItem
        verify(box.popup.width > box.width)
        verify(longest.implicitWidth <= longest.width, longest.implicitWidth + " > " + longest.width)
        verify(box.popup.width <= testCase.width - 16)
        box.popup.close()
        tryVerify(() => !box.popup.visible, 2000)
        setDark(false)
    }

    Component {
        id: menuComponent
        Item {
            property alias menu: themedMenu
            property alias longItem: longItem
            ThemedMenu {
                id: themedMenu
                MenuItem { text: "Open" }
                MenuItem { id: longItem; text: "Adikao ny naoty + media miaraka amin'ny rakitra rehetra" }
            }
        }
    }

    function test_menuIsAsWideAsItsLongestItemWithinTheWindow() {
        for (const dark of [false, true]) {
            setDark(dark)
            const holder = createTemporaryObject(menuComponent, testCase)
            holder.menu.open()
            tryVerify(() => holder.menu.opened, 2000)
            compare(holder.menu.background.color, AppTheme.surfaceContainer)
            verify(holder.menu.width >= holder.longItem.implicitWidth + holder.menu.leftPadding
                   + holder.menu.rightPadding, holder.menu.width)
            compare(holder.longItem.width, holder.menu.availableWidth)
            verify(holder.longItem.width >= holder.longItem.implicitWidth)
            // Longer than the window: as wide as the window allows.
            holder.longItem.text = "Avereno ny sarany ".repeat(12)
            tryCompare(holder.menu, "width", testCase.width - 2 * holder.menu.margins)
            holder.menu.close()
            tryVerify(() => !holder.menu.visible, 2000)
        }
        setDark(false)
    }

    // --- paging -------------------------------------------------------------------------

    Component {
        id: pagesComponent
        OnePageScroll {
            width: 400
            height: 300
            model: 6
            delegate: Rectangle {
                width: ListView.view.width
                height: ListView.view.height
                color: index % 2 ? "#dde" : "#edd"
            }
        }
    }

    // Drags from x0 to x1 in `steps` moves `msPerStep` apart (event time).
    function swipe(item, x0, x1, steps, msPerStep) {
        const y = item.height / 2
        mousePress(item, x0, y)
        for (let i = 1; i <= steps; ++i)
            mouseMove(item, x0 + (x1 - x0) * i / steps, y, msPerStep)
        mouseRelease(item, x1, y, Qt.LeftButton, Qt.NoModifier, msPerStep)
    }

    function test_oneGestureMovesOnePageAtMost_data() {
        return [
            { tag: "fast fling across three pages", from: 390, to: -800, steps: 12, ms: 1, expected: 3 },
            { tag: "fast fling back across pages", from: 10, to: 1200, steps: 12, ms: 1, expected: 1 },
            { tag: "short fast flick", from: 300, to: 220, steps: 4, ms: 5, expected: 3 },
            { tag: "slow short drag springs back", from: 300, to: 220, steps: 8, ms: 400, expected: 2 },
            { tag: "slow drag past half a page", from: 380, to: 100, steps: 14, ms: 200, expected: 3 },
        ]
    }
    function test_oneGestureMovesOnePageAtMost(data) {
        const view = createTemporaryObject(pagesComponent, testCase)
        view.jumpTo(2)
        compare(view.pagePosition, 2)
        let maxSeen = 2, minSeen = 2
        view.contentXChanged.connect(() => {
            maxSeen = Math.max(maxSeen, view.pagePosition)
            minSeen = Math.min(minSeen, view.pagePosition)
        })
        swipe(view, data.from, data.to, data.steps, data.ms)
        tryVerify(() => !view.gestureActive && Math.abs(view.pagePosition - data.expected) < 1e-6, 3000,
                  "settled on " + data.expected + ", at " + view.pagePosition)
        compare(view.settledPage, data.expected)
        verify(maxSeen <= 3 + 1e-6 && minSeen >= 1 - 1e-6, "never beyond one page: " + minSeen + ".." + maxSeen)
    }

    function test_pagingStopsAtTheEnds() {
        const view = createTemporaryObject(pagesComponent, testCase)
        view.jumpTo(5)
        swipe(view, 390, 10, 6, 1)
        tryVerify(() => !view.gestureActive)
        wait(400)
        compare(view.pagePosition, 5)
        view.jumpTo(0)
        swipe(view, 10, 390, 6, 1)
        wait(400)
        compare(view.pagePosition, 0)
    }

    Component {
        id: tabViewComponent
        AppTabBarView {
            width: 400
            height: 300
            tabs: ["One", "Two", "Three", "Four"]
            Rectangle { color: "#fee" }
            Rectangle { color: "#efe" }
            Rectangle { color: "#eef" }
            Rectangle { color: "#ffe" }
        }
    }

    function test_tabViewFollowsSwipesAndTaps() {
        const view = createTemporaryObject(tabViewComponent, testCase)
        const pages = findNamed(view, "tabPages")
        compare(pages.count, 4)
        compare(view.currentIndex, 0)
        // The indicator follows the drag, then the tab is selected when the swipe ends.
        const y = pages.height / 2
        mousePress(pages, 300, y)
        for (let i = 1; i <= 10; ++i) mouseMove(pages, 300 - 10 * i, y, 50)
        verify(view.indicatorPosition > 0.1 && view.indicatorPosition < 0.5, view.indicatorPosition)
        compare(view.currentIndex, 0)
        mouseRelease(pages, 200, y, Qt.LeftButton, Qt.NoModifier, 1)
        compare(view.currentIndex, 1)
        tryCompare(pages, "pagePosition", 1)
        tryCompare(view, "indicatorPosition", 1)

        // A tap animates there with swipe tracking suspended until it arrives.
        mouseClick(findNamed(view, "tab3"))
        compare(view.currentIndex, 3)
        verify(!pages.tracking)
        // It moves there rather than jumping (a fixed wait here failed on a busy machine).
        verify(pages.pagePosition < 3, pages.pagePosition)
        tryCompare(pages, "pagePosition", 3)
        tryVerify(() => pages.tracking)

        // Rebuilding the tabs keeps the page.
        view.tabs = ["Un", "Deux", "Trois", "Quatre"]
        compare(view.currentIndex, 3)
        compare(pages.pagePosition, 3)
        compare(findNamed(view, "tab3").text, "Quatre")
    }

    // --- rounded corners ----------------------------------------------------------------

    Component {
        id: cornersComponent
        Rectangle {
            width: 64
            height: 48
            color: "#ff0000"
            RoundedCorners { anchors.fill: parent; radius: 16; color: "#0000ff"; bottomLeft: false }
        }
    }

    // The picture's own corner pixels are covered; inside the curve, and at a square corner,
    // the picture shows.
    function test_roundedCornersCoverThePictureOutsideTheCurve() {
        const item = createTemporaryObject(cornersComponent, testCase)
        waitForRendering(item)
        const image = grabImage(item)
        for (const [x, y] of [[0, 0], [63, 0], [63, 47], [1, 1], [2, 0]])
            compare(String(image.pixel(x, y)), "#0000ff", "corner pixel " + x + "," + y)
        for (const [x, y] of [[0, 47], [32, 24], [24, 0], [0, 24], [8, 8]])
            compare(String(image.pixel(x, y)), "#ff0000", "inside " + x + "," + y)
    }

    // --- empty state --------------------------------------------------------------------

    Component { id: emptyComponent; EmptyState { width: 400; height: 300; glyph: "folder"; title: "Empty folder" } }

    function test_emptyStateShowsMessageOnlyWhenGiven() {
        const empty = createTemporaryObject(emptyComponent, testCase)
        const icon = findNamed(empty, "emptyStateIcon")
        compare(icon.width, 56)
        compare(icon.color, AppTheme.primary)
        fuzzyCompare(icon.opacity, 0.7, 1e-6)
        verify(!findNamed(empty, "emptyStateMessage").visible)
        empty.message = "Create a folder."
        verify(findNamed(empty, "emptyStateMessage").visible)
    }
}
