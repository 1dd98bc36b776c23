import QtQuick
import QtQuick.Controls
import QtTest
import Tolvane

TestCase {
    id: testCase
    name: "Tasks"
    when: windowShown
    visible: true
    width: 1000
    height: 720

    readonly property string ws: testDir + "/tasks_ws"

    Component { id: listComponent; TasksScreen {} }
    Component { id: editorComponent; TaskEditorScreen {} }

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
    function typeText(text) { for (const ch of text) keyClick(ch) }

    function initTestCase() {
        verify(testFiles.mkdir(ws))
    }
    function init() {
        App.settings.changeLanguage("en")
        if (App.editMode.enabled) App.editMode.toggle()
    }

    function test_1_withoutWorkspaceTheListAsksForOne() {
        const screen = createTemporaryObject(listComponent, testCase, { width: 1000, height: 720 })
        const empty = shown(screen, "tasksEmpty")
        verify(empty)
        compare(findNamed(empty, "emptyStateTitle").text, App.strings.needWorkspace)
        verify(!shown(screen, "newTaskButton"))
    }

    function test_2_aTaskIsCreatedEditedTickedAndSaved() {
        App.workspace.chooseRoot(ws)
        tryCompare(App.workspace, "root", ws)
        let list = createTemporaryObject(listComponent, testCase, { width: 1000, height: 720 })
        tryVerify(() => shown(list, "tasksEmpty") && findNamed(shown(list, "tasksEmpty"), "emptyStateTitle").text === "No tasks yet")
        verify(!shown(list, "newTaskButton"))
        App.editMode.toggle()
        const created = createTemporaryObject(signalSpyComponent, testCase, { target: list.model, signalName: "created" })
        mouseClick(shown(list, "newTaskButton"))
        tryCompare(created, "count", 1)
        const id = created.signalArguments[0][0]
        compare(App.router.path, "/task/edit")

        const editor = createTemporaryObject(editorComponent, testCase, { width: 1000, height: 720, routeQuery: { id: id } })
        tryVerify(() => editor.editor.found, 3000)
        editor.editor.saveDelay = 100
        const title = shown(editor, "taskTitleField")
        mouseClick(title)
        typeText("Livraison")
        mouseClick(shown(editor, "addChecklist"))
        tryVerify(() => shown(editor, "checklistItem") !== null)
        const item = shown(editor, "itemText")
        // Apart enough not to make a double click with the previous one.
        wait(400)
        mouseClick(item)
        typeText("Savon")
        mouseClick(shown(editor, "addItem"))
        tryCompare(editor.editor, "totalItems", 2)
        verify(shown(editor, "taskEditorProgress"))

        // Out of edit mode the fields are read-only but items can still be ticked.
        App.editMode.toggle()
        verify(shown(editor, "itemText").readOnly)
        verify(!shown(editor, "addChecklist"))
        const saved = createTemporaryObject(signalSpyComponent, testCase, { target: editor.editor, signalName: "saved" })
        wait(400)
        mouseClick(allNamed(editor, "itemCheck", [])[0])
        tryCompare(editor.editor, "doneItems", 1)
        tryVerify(() => saved.count > 0, 3000)
        const file = ws + "/.clipboard/tasks/" + id + ".json"
        // The tick's own save, which may follow one still pending from the typing.
        tryVerify(() => JSON.parse(testFiles.read(file)).blocks[0].items[0].done === true, 3000)
        const stored = JSON.parse(testFiles.read(file))
        compare(stored.title, "Livraison")
        compare(stored.blocks[0].type, "checklist")
        compare(stored.blocks[0].items[0].text, "Savon")
        compare(stored.blocks[0].items[0].done, true)
        compare(stored.blocks[0].items.length, 2)

        // The list shows the progress once reloaded.
        editor.destroy()
        list.model.reload()
        tryVerify(() => shown(list, "taskCount") !== null, 3000)
        compare(shown(list, "taskCount").text, "1/2")
        compare(shown(list, "taskTitle").text, "Livraison")
    }

    function test_3_leavingWithinTheDelayStillSaves() {
        const list = createTemporaryObject(listComponent, testCase, { width: 1000, height: 720 })
        tryVerify(() => list.model.count > 0, 3000)
        const id = list.model.data(list.model.index(0, 0), 256)
        const editor = createTemporaryObject(editorComponent, testCase, { width: 1000, height: 720, routeQuery: { id: id } })
        tryVerify(() => editor.editor.found, 3000)
        editor.editor.saveDelay = 60000
        editor.editor.setTitle("Changed at once")
        editor.destroy()
        tryVerify(() => JSON.parse(testFiles.read(ws + "/.clipboard/tasks/" + id + ".json")).title === "Changed at once", 3000)
    }

    // Going back pops the editor; the list below reloads when it is activated again, and used to
    // read the tasks before the editor's closing save.
    function test_3b_goingBackShowsWhatTheEditorSaved() {
        const stack = createTemporaryObject(stackComponent, testCase, { width: 1000, height: 720 })
        stack.push(listComponent, {}, StackView.Immediate)
        const list = stack.currentItem
        tryVerify(() => list.model.count > 0, 3000)
        const id = list.model.data(list.model.index(0, 0), 256)
        stack.push(editorComponent, { routeQuery: { id: id } }, StackView.Immediate)
        const editor = stack.currentItem
        tryVerify(() => editor.editor.found, 3000)
        editor.editor.saveDelay = 60000
        editor.editor.setTitle("Changed before going back")
        stack.pop()
        tryVerify(() => shown(list, "taskTitle") !== null && shown(list, "taskTitle").text === "Changed before going back", 3000)
    }

    function test_4_deleteAsksFirst() {
        App.editMode.toggle()
        const list = createTemporaryObject(listComponent, testCase, { width: 1000, height: 720 })
        tryVerify(() => list.model.count === 1, 3000)
        mouseClick(shown(list, "deleteTask"))
        tryVerify(() => findNamed(testCase.Overlay.overlay, "confirmButton", true) !== null, 2000)
        compare(findNamed(testCase.Overlay.overlay, "dialogTitle", true).text, "Delete this task?")
        mouseClick(findNamed(testCase.Overlay.overlay, "confirmButton", true))
        tryCompare(list.model, "count", 0, 3000)
    }

    // Typing right after "Add item" goes into the new item, in edit mode.
    function test_5_aNewItemTakesTheTyping() {
        App.editMode.toggle()
        const list = createTemporaryObject(listComponent, testCase, { width: 1000, height: 720 })
        const created = createTemporaryObject(signalSpyComponent, testCase, { target: list.model, signalName: "created" })
        list.model.createTask()
        tryCompare(created, "count", 1)
        const id = created.signalArguments[0][0]
        const editor = createTemporaryObject(editorComponent, testCase, { width: 1000, height: 720, routeQuery: { id: id } })
        tryVerify(() => editor.editor.found, 3000)
        mouseClick(shown(editor, "addChecklist"))
        tryVerify(() => shown(editor, "addItem") !== null)
        for (const text of ["Riz", "Huile"]) {
            wait(400)
            mouseClick(shown(editor, "addItem"))
            typeText(text)
        }
        const items = editor.editor.blocks[0].items
        compare(items.map(item => item.text), ["", "Riz", "Huile"])
        const fields = allNamed(editor, "itemText", [])
        compare(fields.length, 3)
        verify(fields[2].activeFocus)
        compare(fields[2].text, "Huile")
    }

    Component { id: signalSpyComponent; SignalSpy {} }
    Component { id: stackComponent; StackView {} }
}
