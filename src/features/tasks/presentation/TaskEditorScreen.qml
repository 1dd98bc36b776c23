import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tolvane

// "/task/edit?id=…": one task's title, text blocks and checklists, saved half a second after
// each change and at once when the screen closes. Texts are editable in edit mode only; items
// can be ticked in both modes.
AppPage {
    id: page
    objectName: "taskEditorScreen"
    readonly property alias editor: taskEditor
    readonly property bool editing: App.editMode.enabled
    // The item just added: its field takes the focus once the rebuilt list shows it, so that
    // typing right after "Add item" goes into it.
    property string focusItemId

    function goBack() {
        taskEditor.close()
        if (!App.router.pop())
            App.router.go("/task")
    }

    TaskEditor {
        id: taskEditor
        tasks: App.tasks
        taskId: page.routeQuery.id || ""
        onSaveFailed: { Ui.clearSnacks(); Ui.showSnack(App.strings.genericError) }
        onLoadFailed: { Ui.clearSnacks(); Ui.showSnack(App.strings.genericError) }
    }
    Component.onCompleted: taskEditor.load()

    Shortcut {
        sequences: [StandardKey.Save]
        enabled: page.visible && taskEditor.found
        onActivated: taskEditor.saveNow()
    }
    Keys.onReturnPressed: event => ButtonKeys.press(event, Window.activeFocusItem)
    Keys.onEnterPressed: event => ButtonKeys.press(event, Window.activeFocusItem)
    // Saved as the page starts leaving (an immediate pop skips Deactivating), before the list
    // below shows again and reloads.
    StackView.onStatusChanged: if (StackView.status === StackView.Deactivating
                                   || StackView.status === StackView.Inactive) taskEditor.close()
    Component.onDestruction: taskEditor.close()

    header: ColumnLayout {
        spacing: 0
        AppBar {
            Layout.fillWidth: true
            title: taskEditor.found || taskEditor.loading ? App.strings.tasks : ""
            showBack: true
            onBackClicked: page.goBack()
            EditModeButton { visible: taskEditor.found || taskEditor.loading }
        }
        ProgressBar {
            objectName: "taskEditorProgress"
            Layout.fillWidth: true
            Layout.preferredHeight: 4
            visible: taskEditor.found && taskEditor.totalItems > 0
            value: taskEditor.totalItems > 0 ? taskEditor.doneItems / taskEditor.totalItems : 0
        }
    }

    BusyIndicator {
        anchors.centerIn: parent
        visible: taskEditor.loading
        running: visible
    }
    Label {
        objectName: "taskNotFound"
        anchors.centerIn: parent
        visible: !taskEditor.loading && !taskEditor.found
        text: App.strings.noTasks
        color: AppTheme.onSurfaceVariant
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        visible: taskEditor.found
        contentWidth: width
        contentHeight: body.implicitHeight + 32
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: body
            width: Math.min(760, scroller.width - 32)
            x: (scroller.width - width) / 2
            y: 16
            spacing: 12

            AppTextField {
                id: titleField
                objectName: "taskTitleField"
                Layout.fillWidth: true
                readOnly: !page.editing
                hint: App.strings.noteTitle
                fontPixelSize: 24
                fontWeight: AppTheme.titleWeight
                onEdited: text => taskEditor.setTitle(text)
                Connections {
                    target: taskEditor
                    function onStateChanged() { if (titleField.text !== taskEditor.title) titleField.text = taskEditor.title }
                }
            }

            Repeater {
                model: taskEditor.blocks
                delegate: AppCard {
                    id: blockCard
                    required property var modelData
                    readonly property string blockId: modelData.id
                    readonly property bool checklist: modelData.kind === "checklist"
                    objectName: checklist ? "checklistBlock" : "textBlock"
                    Layout.fillWidth: true
                    padding: 12
                    ColumnLayout {
                        anchors.fill: parent
                        spacing: 4
                        RowLayout {
                            Layout.fillWidth: true
                            AppTextField {
                                objectName: blockCard.checklist ? "checklistTitle" : "blockText"
                                Layout.fillWidth: true
                                readOnly: !page.editing
                                hint: blockCard.checklist ? App.strings.checklistTitleHint : App.strings.textHint
                                text: blockCard.modelData.text
                                fontPixelSize: blockCard.checklist ? 17 : 15
                                fontWeight: blockCard.checklist ? AppTheme.titleWeight : Font.Normal
                                dense: blockCard.checklist
                                // Grows with its text; two lines at least for a text block.
                                maxLines: 0
                                minLines: blockCard.checklist ? 1 : 2
                                onEdited: text => taskEditor.setBlockText(blockCard.blockId, text)
                            }
                            AppBarAction {
                                objectName: "deleteBlock"
                                visible: page.editing
                                Layout.alignment: Qt.AlignTop
                                glyph: "close"
                                tip: App.strings.deleteBlock
                                icon.color: AppTheme.onSurfaceVariant
                                onClicked: taskEditor.removeBlock(blockCard.blockId)
                            }
                        }
                        Repeater {
                            model: blockCard.checklist ? blockCard.modelData.items : []
                            delegate: RowLayout {
                                id: itemRow
                                required property var modelData
                                objectName: "checklistItem"
                                Layout.fillWidth: true
                                spacing: 4
                                CheckBox {
                                    id: tick
                                    objectName: "itemCheck"
                                    // Named by its item, or as an item while it has no text.
                                    Accessible.name: itemRow.modelData.text.length > 0 ? itemRow.modelData.text
                                                                                       : App.strings.checklistItemHint
                                    checked: itemRow.modelData.done
                                    onToggled: taskEditor.setItemDone(blockCard.blockId, itemRow.modelData.id, checked)
                                }
                                AppTextField {
                                    id: itemField
                                    objectName: "itemText"
                                    Layout.fillWidth: true
                                    dense: true
                                    readOnly: !page.editing
                                    hint: App.strings.checklistItemHint
                                    text: itemRow.modelData.text
                                    strikeout: tick.checked
                                    opacity: tick.checked ? 0.6 : 1
                                    onEdited: text => taskEditor.setItemText(blockCard.blockId, itemRow.modelData.id, text)
                                    function takeFocus() {
                                        if (page.focusItemId === "" || page.focusItemId !== itemRow.modelData.id) return
                                        page.focusItemId = ""
                                        forceActiveFocus()
                                    }
                                    // The list may be rebuilt before or after the id is known.
                                    Component.onCompleted: takeFocus()
                                    Connections {
                                        target: page
                                        function onFocusItemIdChanged() { itemField.takeFocus() }
                                    }
                                }
                                AppBarAction {
                                    objectName: "removeItem"
                                    visible: page.editing
                                    glyph: "close"
                                    tip: App.strings.removeItem
                                    icon.color: AppTheme.onSurfaceVariant
                                    icon.width: 18
                                    icon.height: 18
                                    onClicked: taskEditor.removeItem(blockCard.blockId, itemRow.modelData.id)
                                }
                            }
                        }
                        AppButton {
                            objectName: "addItem"
                            visible: page.editing && blockCard.checklist
                            kind: "text"
                            text: App.strings.addItem
                            onClicked: page.focusItemId = taskEditor.addItem(blockCard.blockId)
                        }
                    }
                }
            }

            Flow {
                visible: page.editing
                Layout.fillWidth: true
                spacing: 8
                AppButton {
                    objectName: "addTextBlock"
                    kind: "outlined"
                    text: App.strings.addTextBlock
                    onClicked: taskEditor.addTextBlock()
                }
                AppButton {
                    objectName: "addChecklist"
                    kind: "outlined"
                    text: App.strings.addChecklist
                    onClicked: taskEditor.addChecklist()
                }
            }
        }
    }
}
